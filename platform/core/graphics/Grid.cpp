#include "core/cameras/Cameras.h"
#include "core/document/Model.h"
#include "core/graphics/Graphics.h"

namespace Velmo::Graphics {
namespace {

/// The grid is the finest that has at most this many cells over the height of the picture.
constexpr double kMostCells = 140;

/// The minor and the major spacing. Each step is the major spacing of the one before.
std::pair<double, double> GetGridScales() {
    const double least = Cameras::GetCamera().ViewHeight() / kMostCells;
    const bool imperial = Model::IsImperialUnitType(Model::GetUnitTypeCurrent());
    constexpr double kInch = 1 / kInchesPerFoot;
    if (imperial && least <= kInch)
        return least <= kInch / 8 ? std::pair(kInch / 8, kInch) : std::pair(kInch, 1.0);
    const double unit = imperial ? 1 : 0.001 / kMetersPerFoot;
    const double minor = unit * std::pow(10, std::max(0.0, std::ceil(std::log10(least / unit))));
    return {minor, 10 * minor};
}

} // namespace

double GetGridMinorScale() {
    return GetGridScales().first;
}

double GetGridMajorScale() {
    return GetGridScales().second;
}

} // namespace Velmo::Graphics
