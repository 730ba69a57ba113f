#pragma once

#include "glint/AppContext.h"

namespace Velmo::Graphics {

/// The context that was given to Initialize3D or, until then and after Terminate, one that nobody renders.
GN::AppContext& GetContext();

inline GN::Scene& GetScene() {
    return GetContext().GetContext().GetScene();
}

} // namespace Velmo::Graphics
