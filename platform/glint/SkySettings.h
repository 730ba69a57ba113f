#pragma once

#include "glint/Color.h"

namespace GN {

/// The gradient behind the model, and the haze that fades distant things into it.
struct Sky {
    bool gradient = true; ///< Without it the background colour fills the view.
    bool fog = false;
    Color upper{0.62f, 0.76f, 0.9f};
    Color horizon{0.93f, 0.96f, 0.99f};
    Color background{1, 1, 1};

    bool operator==(const Sky&) const = default;
};

} // namespace GN

/// The one sky under which every scene of the process is drawn.
class SkySettings {
public:
    static SkySettings& inst();

    bool UseFog() const { return sky.fog; }

    const GN::Sky& Get() const { return sky; }
    void Set(const GN::Sky& value) { sky = value; }

private:
    GN::Sky sky;
};
