/*
 * Keeps the project's target and site areas as text attributes on the root history and derives the
 * floor area ratio from them. Both setters go through WriteArea, which rejects bad values, skips
 * unchanged ones and broadcasts after a successful undo step. A change of unit is passed on as the
 * same message while the area is initialized.
 */
#include "core/properties/ProjectProperties.h"

#include "core/app/Area.h"
#include "core/document/Model.h"
#include "core/levels/Levels.h"
#include "core/messages/MessageListener.h"
#include "core/system/Numbers.h"
#include "core/undo/UndoStep.h"
#include "gryph/Utils.h"
#include "lingvel/I18N.h"

#include <cmath>
#include <optional>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kProjectPropertiesChanged);

namespace {

// String attributes of the root history.
constexpr char kTargetAreaKey[] = "Velmo::Project::TargetArea";
constexpr char kSiteAreaKey[] = "Velmo::Project::SiteArea";

std::optional<MessageListener> unitListener;

// A missing attribute and text that does not parse both read as 0, so callers cannot tell an unset
// area from a zero one.
double ReadArea(const char* key) {
    const auto text = Gryph::Utils::GetStringAttributeForObject(Model::GetHistoryID(), Gryph::INVALID_ID, key);
    return Numbers::Parse(text.value_or("")).value_or(0);
}

bool WriteArea(const char* key, double area, const std::string& stateName) {
    // NaN needs the finite check, because NaN < 0 is false.
    if (!std::isfinite(area) || area < 0)
        return false;
    // Setting 0 where nothing is stored also ends here, with success but no attribute written.
    if (area == ReadArea(key))
        return true;
    const bool written = UndoManagement::InUndoStep(stateName, [&] {
        Gryph::Require(Gryph::Utils::SetOrCreateStringAttributeForObject(
            Model::GetHistoryID(), Gryph::INVALID_ID, key, Numbers::Format(area), Gryph::CopyBehavior::DoNotCopy));
    });
    if (written)
        kProjectPropertiesChanged.Broadcast();
    return written;
}

} // namespace

double GetProjectTargetArea() {
    return ReadArea(kTargetAreaKey);
}

double GetProjectSiteArea() {
    return ReadArea(kSiteAreaKey);
}

bool SetProjectTargetArea(double area) {
    return WriteArea(kTargetAreaKey, area, Tr("Set Target Area"));
}

bool SetProjectSiteArea(double area) {
    return WriteArea(kSiteAreaKey, area, Tr("Set Site Area"));
}

double GetFloorAreaRatio() {
    const double site = GetProjectSiteArea();
    // A gross area of 30000 on a site of 20000 gives 1.5. The test also keeps an unset site area
    // from dividing by zero.
    return site > 0 ? Levels::GetGrossArea() / site : 0;
}

Area GetPropertiesArea() {
    return {.name = "properties",
            .initialize =
                [] { unitListener.emplace().On(kUnitTypeChanged, [] { kProjectPropertiesChanged.Broadcast(); }); },
            .terminate = [] { unitListener.reset(); }};
}

} // namespace Velmo
