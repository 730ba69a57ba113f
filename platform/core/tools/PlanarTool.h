#pragma once

#include "core/tools/PointTool.h"

namespace Velmo {

/// A tool whose points all lie in one plane. A first point inside a face settles the plane. One on an edge or a corner
/// leaves it open until the second, and meanwhile the plane follows the pointer to whichever face it is over.
class PlanarTool : public PointTool {
protected:
    void Survey(Gryph::Surroundings& surroundings) override;
    Gryph::SnapRequest GetSnapRequest() const override;
};

} // namespace Velmo
