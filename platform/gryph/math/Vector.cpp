#include "gryph/math/Vector.h"

#include <limits>

namespace Gryph {

UnitVector3d Vector3d::normalized() const {
    return *this;
}

UnitVector3d::UnitVector3d(const Vector3d& v) : UnitVector3d() {
    // What is already of unit length stays as it is, so that directions survive a round trip bit for bit.
    const double size = v.length();
    if (std::abs(size - 1) <= 2 * std::numeric_limits<double>::epsilon())
        Vector3d::operator=(v);
    else if (size != 0)
        Vector3d::operator=(v / size);
}

UnitVector3d UnitVector3d::perpendicular() const {
    return isParallelTo(kZ) ? UnitVector3d(kX - *this * x) : UnitVector3d(kZ.cross(*this));
}

} // namespace Gryph
