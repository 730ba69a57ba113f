/*
 * Keeps the sketch's unit and its two faceting values in one record in memory, which the Model
 * getters read and the Model setters change. A setter drops an unknown unit, clamps a faceting,
 * and marks the model modified just when the value differs. Saving turns the record into JSON.
 * Loading reads and checks the entry first and returns a function that puts the values in place,
 * so a bad entry fails before the record changes. Reset and that function write the record
 * directly, without the modified mark or the broadcast.
 */
#include "core/document/SketchSettings.h"

#include "core/app/Settings.h"
#include "core/commands/Commands.h"
#include "core/document/Faceting.h"
#include "core/document/Model.h"
#include "gryph/Result.h"
#include "gryph/journal/JournalCall.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kUnitTypeChanged);

namespace {

struct Values {
    UnitType unit = UnitType::ImperialFeetInches;
    double curveFaceting = Faceting::kDefault;
    double surfaceFaceting = Faceting::kDefault;
};
// The member names are the JSON keys, so renaming one changes the saved form. Reading needs all
// three: this form of the macro throws on a missing key.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Values, unit, curveFaceting, surfaceFaceting)

Values current;

constexpr std::pair<const char*, UnitType> kUnitCommands[] = {
    {kSetUnitTypeImperialFeetInches, UnitType::ImperialFeetInches},
    {kSetUnitTypeImperialInches, UnitType::ImperialInches},
    {kSetUnitTypeMetricMeter, UnitType::MetricMeter},
    {kSetUnitTypeMetricCentimeter, UnitType::MetricCentimeter},
    {kSetUnitTypeMetricMillimeter, UnitType::MetricMillimeter},
};

/// Whether the value was a new one.
template <class T>
bool Change(T& setting, T value) {
    // The exchange stores the value and yields the old one, so setting 6 over 6 returns false and
    // leaves the model unmarked.
    if (std::exchange(setting, value) == value)
        return false;
    Model::MarkModified();
    return true;
}

} // namespace

void SketchSettings::RegisterCommands() {
    for (const auto& command : kUnitCommands)
        Commands::Register(command.first, [unit = command.second] { Model::SetUnitTypeCurrent(unit); });
}

void SketchSettings::Reset() {
    current = {GetUnitTypeDefault(), GetCurveAccuracyOrCountDefault(), GetSurfaceAccuracyOrCountDefault()};
}

json SketchSettings::Save() {
    return current;
}

std::function<void()> SketchSettings::Load(const json& entry) {
    const auto values = entry.get<Values>();
    // An unknown unit is refused, while a faceting out of range is just clamped when the function
    // below runs.
    Gryph::Require(IsValidUnitType(values.unit), "The unit is unknown.");
    return [values] {
        current = {values.unit, Faceting::Clamp(values.curveFaceting), Faceting::Clamp(values.surfaceFaceting)};
    };
}

namespace Model {

UnitType GetUnitTypeCurrent() {
    return current.unit;
}

void SetUnitTypeCurrent(UnitType unit) {
    // Opened before the check, so a call with an unknown or unchanged unit reaches the journal
    // too.
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoCameraUpdated, "Velmo.Model.SetUnitTypeCurrent", unit);
    // The value is stored before the broadcast, so a listener that asks for the current unit gets
    // the new one.
    if (IsValidUnitType(unit) && Change(current.unit, unit))
        kUnitTypeChanged.Broadcast(unit);
}

bool IsImperialUnitType(UnitType unit) {
    return unit == UnitType::ImperialFeetInches || unit == UnitType::ImperialInches;
}

double GetCurveAccuracyOrCountCurrent() {
    return current.curveFaceting;
}

void SetCurveAccuracyOrCountCurrent(double value) {
    Change(current.curveFaceting, Faceting::Clamp(value));
}

double GetSurfaceAccuracyOrCountCurrent() {
    return current.surfaceFaceting;
}

void SetSurfaceAccuracyOrCountCurrent(double value) {
    Change(current.surfaceFaceting, Faceting::Clamp(value));
}

int GetCircleSideCount() {
    // The faceting counts sides per quarter: 6 gives 24. It may be a fraction, so the product is
    // rounded: 2.4 gives 9.6 and thus 10 sides, where a bare cast would give 9.
    return static_cast<int>(std::lround(current.curveFaceting * Faceting::kQuartersPerCircle));
}

} // namespace Model
} // namespace Velmo
