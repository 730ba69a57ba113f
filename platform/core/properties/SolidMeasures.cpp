/*
 * Adds up length, area, volume, area by level and material over a list of solids, in runs that end
 * when a deadline has passed. MeasureUntil goes on from the index where the last call stopped, and
 * Describe turns the sums so far into the fields of a record. The index only fits the list it was
 * counted on, so the two change together.
 */
#include "core/properties/SolidMeasures.h"

#include "core/units/StringConversion.h"
#include "gryph/Materials.h"

#include <numeric>

namespace Velmo {
namespace {

/// Solids measured between two looks at the clock; a box takes a few microseconds.
constexpr std::size_t kBetweenLooks = 64;

} // namespace

SolidMeasures::SolidMeasures(Gryph::GroupInstancePaths solids)
    : SolidMeasures(std::make_shared<const Gryph::GroupInstancePaths>(std::move(solids))) {}

SolidMeasures::SolidMeasures(std::shared_ptr<const Gryph::GroupInstancePaths> solids) : solids(std::move(solids)) {}

bool SolidMeasures::MeasureUntil(Clock::time_point deadline) {
    while (!IsDone()) {
        // At least one run is measured before the clock is read, so a deadline already passed
        // still brings progress: 300 solids take five such calls, the last with 44.
        const std::size_t end = std::min(solids->size(), next + kBetweenLooks);
        for (; next < end; ++next) {
            const Gryph::GroupInstancePath& path = (*solids)[next];
            const Gryph::ObjectHistoryID object = path.GetFinalObjectHistoryID();
            const Gryph::Transf3d toWorld = path.GetFinalHistoryTransform();
            Gryph::Measurement one;
            Gryph::ReadOrDefault(Gryph::APIMeasureReadOnly(object.history, object.object, one, toWorld));
            // One open solid makes the whole total open, and Describe then gives no volume.
            total = {total.length + one.length, total.area + one.area, total.volume + one.volume,
                     total.closed && one.closed};
            meter.AddAssignedAreas(object, toWorld, areas);
            Gryph::ObjectID material = Gryph::INVALID_ID;
            Gryph::ReadOrDefault(Gryph::APIGetObjectMaterialReadOnly(object.history, object.object, material));
            // INVALID_ID counts as a value here: a bare solid followed by a brick one gives
            // multiple materials, while materialFound becomes the brick.
            multipleMaterials = multipleMaterials || firstMaterial.value_or(material) != material;
            firstMaterial = firstMaterial.value_or(material);
            if (materialFound == Gryph::INVALID_ID)
                materialFound = material;
        }
        if (Clock::now() >= deadline)
            break;
    }
    return IsDone();
}

void SolidMeasures::Describe(SelectedProperties& record) const {
    using namespace StringConversion;
    record.surfaceAreaText = AreaValueToString(total.area);
    record.volume.reset();
    record.volumeText.clear();
    if (total.closed) {
        record.volume = total.volume;
        record.volumeText = VolumeValueToString(total.volume);
    }
    const double byLevels = std::accumulate(areas.begin(), areas.end(), 0.0,
                                            [](double sum, const auto& entry) { return sum + entry.second; });
    record.areaText = AreaValueToString(byLevels);
    record.materialId = materialFound;
    record.multipleMaterials = multipleMaterials;
}

} // namespace Velmo
