/*
 * Reads, checks and edits the levels stored in a history, and tells listeners when those of the
 * root differ from what they last heard. Queries read the model anew through ReadLevels, so the
 * only state kept here is the announced table. Edits run inside undo steps and report success as a
 * bool, while the IsValid functions check typed text beforehand and explain a refusal. Edits do
 * not broadcast themselves: the message follows from the model change, which is how undo is
 * covered as well.
 */
#include "core/levels/Levels.h"

#include "core/app/Area.h"
#include "core/undo/UndoStep.h"
#include "core/units/StringConversion.h"
#include "gryph/Levels.h"
#include "gryph/ObjectData.h"
#include "gryph/Objects.h"
#include "gryph/model/Model.h"
#include "lingvel/I18N.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kLevelManagerChanged);

void to_json(json& j, const LevelData& level) {
    j = {{"id", Gryph::IdToJson(level.id)}, {"name", level.name}, {"elevation", level.elevation}, {"area", level.area}};
}

namespace Levels {

namespace {

using Gryph::INVALID_ID;
using Gryph::Require;
using UndoManagement::InUndoStep;

constexpr HistoryID kRoot = Gryph::Model::kRootHistory;
/// In feet; a metric sketch offers 3 m.
constexpr double kDefaultLevelHeight = 10;
// Kept untranslated, so that IsDefaultName can compare with the English form as well as the
// translated one.
constexpr const char* kDefaultName = TrNoop("Level %1");
/// Above or below the ground, as far as the model's coordinates reach.
constexpr double kMaxElevation = Gryph::kMaxCoordinate;

/// The stored levels of a history, oldest first.
using LevelTable = std::map<LevelID, Gryph::LevelData>;

/// The levels as listeners last heard of them.
LevelTable announced;

LevelTable ReadLevels(HistoryID history) {
    LevelTable levels;
    // An unknown history gives an empty table, which callers treat like a model without levels.
    if (const Gryph::History* table = Gryph::CurrentModel().Find(history))
        for (const LevelID level : table->AllOfType(Gryph::nObjectType::Level))
            levels[level] = table->DataOf<Gryph::LevelData>(level);
    return levels;
}

void AnnounceChanges(const Gryph::ModelChangeData& change) {
    if (change.history != kRoot || !change.HasDeltas())
        return;
    // Most edits in the root do not concern levels, so the tables are compared. The new one is
    // stored before the broadcast: a listener that changes the model in response is then compared
    // with the current state, and the same change is not announced twice.
    if (LevelTable levels = ReadLevels(kRoot); levels != announced) {
        announced = std::move(levels);
        kLevelManagerChanged.Broadcast();
    }
}

std::string DefaultName(std::size_t number) {
    return QTr(kDefaultName).arg(number).toStdString();
}

/// In English too, as a sketch may come from a colleague who works in it.
bool IsDefaultName(const std::string& name) {
    // Each run of digits becomes one placeholder: "Level 12" turns into "Level %1" and matches,
    // while "Level 2 3" turns into "Level %1 %1" and does not.
    const QString pattern = QString::fromStdString(name).replace(QRegularExpression("[0-9]+"), "%1");
    return pattern == kDefaultName || pattern == QTr(kDefaultName);
}

/// Whether a level other than `except` stands there.
bool IsElevationTaken(const LevelTable& levels, double elevation, LevelID except) {
    return std::ranges::any_of(levels, [&](const auto& level) {
        // Elevations within the tolerance count as the same. `except` lets a level keep or
        // slightly shift its own place; INVALID_ID is passed for a level that does not exist yet.
        return level.first != except && std::abs(level.second.elevation - elevation) <= Gryph::kTolerance;
    });
}

/// A name as it is kept: without the spaces around it, which would make two names look alike.
std::string Tidied(const std::string& name) {
    return QString::fromStdString(name).trimmed().toStdString();
}

// The comparison is exact, so `name` must already be tidied.
bool IsNameTaken(const LevelTable& levels, const std::string& name, LevelID except) {
    return std::ranges::any_of(levels,
                               [&](const auto& level) { return level.first != except && level.second.name == name; });
}

/// False for what is not a number, too.
bool IsElevationInReach(double elevation) {
    // Comparisons with NaN are false, so the test must stay in this form; asking whether the value
    // exceeds the limit and negating that would let NaN through.
    return std::abs(elevation) <= kMaxElevation;
}

QString FarthestElevation() {
    return QString::fromStdString(StringConversion::LinearValueToString(kMaxElevation, true));
}

/// Whether `count` levels `distance` apart above the highest stay within reach. A refusal says why.
bool FitAboveLevels(HistoryID history, std::uint64_t count, double distance, std::string& message) {
    // With the highest level at 20, a distance of 10 and a count of 3, the first new level stands
    // at 30 and the top one at 50. The maximum keeps a count of 0 from wrapping round in the
    // unsigned subtraction; it is checked like 1.
    const double top = GetElevationAboveLevels(history, distance) +
                       static_cast<double>(std::max<std::uint64_t>(count, 1) - 1) * distance;
    if (IsElevationInReach(top))
        return true;
    message = QTr("These levels would rise above %1, the highest elevation in a sketch.")
                  .arg(FarthestElevation())
                  .toStdString();
    return false;
}

// The model takes the whole record, so it is read, altered in one field and written back, which
// preserves the other fields. Nothing is checked here but that the calls succeed; names and
// elevations are the caller's concern.
template <class Value>
void SetField(HistoryID history, LevelID level, Value Gryph::LevelData::*field, Value value) {
    Gryph::LevelData data;
    Require(Gryph::APIGetLevelDataReadOnly(history, level, data));
    data.*field = std::move(value);
    Require(Gryph::APISetLevelData(history, level, data));
}

} // namespace

std::vector<LevelID> GetLevels(HistoryID history, bool byElevation) {
    const LevelTable levels = ReadLevels(history);
    std::vector<LevelID> ids;
    for (const auto& [id, level] : levels)
        ids.push_back(id);
    // Being stable, the sort keeps levels of equal elevation in the order of their ids.
    if (byElevation)
        std::ranges::stable_sort(ids, {}, [&](LevelID id) { return levels.at(id).elevation; });
    return ids;
}

std::vector<LevelData> GetLevelsData(HistoryID history, bool byElevation) {
    std::vector<LevelData> levels;
    for (const LevelID level : GetLevels(history, byElevation))
        levels.push_back(GetLevelData(history, level).second);
    return levels;
}

double GetMaxLevelElevation(HistoryID history) {
    const std::vector<LevelID> levels = GetLevels(history, true);
    return levels.empty() ? 0 : ReadLevels(history).at(levels.back()).elevation;
}

double GetDefaultLevelHeight() {
    return RoundDefaultLength(kDefaultLevelHeight);
}

double GetElevationAboveLevels(HistoryID history, double distance) {
    // The distance is ignored when there are no levels, so the first one stands at 0.
    return GetLevels(history, false).empty() ? 0 : GetMaxLevelElevation(history) + distance;
}

bool AddLevels(HistoryID history, int count, double elevation, double height, std::vector<LevelID>& ids) {
    // The test for less than 1 comes before the cast, so a negative count is not converted to a
    // huge unsigned one.
    if (history != kRoot || count < 1 || static_cast<std::uint64_t>(count) > kMaxLevelsToAdd)
        return false;
    LevelTable levels = ReadLevels(history);
    std::vector<LevelID> added;
    const bool done = InUndoStep(count == 1 ? Tr("Add Level") : Tr("Add Multiple Levels"), [&] {
        // Numbering starts after the present count and skips names in use: with three levels, one
        // of them called "Level 4", the first new one is "Level 5". The number carries on through
        // the loop, so later levels do not try the same names again.
        std::size_t number = levels.size();
        for (int i = 0; i < count; ++i) {
            Gryph::LevelData level{DefaultName(++number), elevation + i * height};
            while (IsNameTaken(levels, level.name, INVALID_ID))
                level.name = DefaultName(++number);
            // The table grows with the loop, so new levels are also checked against each other. A
            // height of 0 therefore fails at the second level.
            Require(IsElevationInReach(level.elevation) && !IsElevationTaken(levels, level.elevation, INVALID_ID),
                    "The elevation is not free.");
            Require(Gryph::APICreateLevel(history, level, added.emplace_back()));
            levels[added.back()] = level;
        }
    });
    // The caller's list is touched only after the whole step has succeeded, so it receives no ids
    // from a failed one.
    if (done)
        ids.insert(ids.end(), added.begin(), added.end());
    return done;
}

bool DeleteLevels(HistoryID history, const std::vector<LevelID>& levels) {
    const LevelTable existing = ReadLevels(history);
    // One unknown id refuses the whole request before an undo step is begun.
    return std::ranges::all_of(levels, [&](LevelID level) { return existing.contains(level); }) &&
           InUndoStep(Tr("Delete Level"), [&] { Require(Gryph::APIDeleteObjects(history, levels)); });
}

bool ChangeLevelName(HistoryID history, LevelID level, const std::string& name) {
    std::string refusal;
    if (!IsValidLevelName(history, level, name, refusal))
        return false;
    const std::string tidied = Tidied(name);
    // Giving a level the name it already has succeeds without leaving an undo step behind.
    return GetLevelData(history, level).second.name == tidied ||
           InUndoStep(Tr("Rename Level"), [&] { SetField(history, level, &Gryph::LevelData::name, tidied); });
}

bool ChangeLevelElevation(HistoryID history, LevelID level, double elevation) {
    // Both checks come before the undo step, so a refused elevation leaves no trace in the history
    // of edits.
    return IsElevationInReach(elevation) && !IsElevationTaken(ReadLevels(history), elevation, level) &&
           InUndoStep(Tr("Change Level Elevation"),
                      [&] { SetField(history, level, &Gryph::LevelData::elevation, elevation); });
}

void AutoRenameLevels(HistoryID history) {
    const LevelTable levels = ReadLevels(history);
    InUndoStep(Tr("Renumber Levels"), [&] {
        std::size_t number = 0;
        for (const LevelID level : GetLevels(history, true)) {
            // Levels with names of their own take up a number too. From the bottom, "Level 3",
            // "Mezzanine", "Level 1" become "Level 1", "Mezzanine", "Level 3". Two levels may
            // share a name midway, which is no obstacle because SetField does not compare names.
            ++number;
            if (IsDefaultName(levels.at(level).name))
                SetField(history, level, &Gryph::LevelData::name, DefaultName(number));
        }
    });
}

// The name is tidied before both tests, so one made of spaces counts as empty and " Roof "
// collides with "Roof". `message` is left alone if the name is accepted.
bool IsValidLevelName(HistoryID history, LevelID level, const std::string& name, std::string& message) {
    if (Tidied(name).empty())
        message = Tr("A level name cannot be empty.");
    else if (IsNameTaken(ReadLevels(history), Tidied(name), level))
        message = Tr("Another level already has that name.");
    else
        return true;
    return false;
}

std::pair<bool, double> IsValidLevelElevation(HistoryID history, LevelID level, const std::string& text,
                                              std::string& message) {
    const auto [parsed, elevation] = StringConversion::StringToLinearValue(text, false);
    // The order matters: the number means something only once the text has parsed, and the limit
    // is tested before the other levels are compared.
    if (!parsed)
        message = Tr("The elevation must be a length.");
    else if (!IsElevationInReach(elevation))
        message = QTr("A level can stand at most %1 above or below the ground.").arg(FarthestElevation()).toStdString();
    else if (IsElevationTaken(ReadLevels(history), elevation, level))
        message = Tr("Another level already has that elevation.");
    else
        return {true, elevation};
    return {false, 0};
}

std::pair<bool, std::uint64_t> IsValidNumberOfLevelsToAdd(HistoryID history, const std::string& text, double distance,
                                                          std::string& message) {
    const auto [parsed, count] = StringConversion::StringToInt(text);
    if (!parsed || count < 1 || static_cast<std::uint64_t>(count) > kMaxLevelsToAdd)
        message = QTr("The number of levels must be a whole number from 1 to %1.").arg(kMaxLevelsToAdd).toStdString();
    else if (FitAboveLevels(history, count, distance, message))
        return {true, count};
    return {false, 0};
}

std::pair<bool, double> IsValidLevelDeltaElevation(HistoryID history, const std::string& text, std::uint64_t count,
                                                   std::string& message) {
    const auto [parsed, distance] = StringConversion::StringToLinearValue(text, false);
    // Levels no farther apart than the tolerance would count as standing at the same elevation,
    // and AddLevels would refuse them.
    if (!parsed || distance <= Gryph::kTolerance)
        message = Tr("The distance between levels must be a length greater than zero.");
    else if (FitAboveLevels(history, count, distance, message))
        return {true, distance};
    return {false, 0};
}

Area GetArea() {
    // The reset records the present levels without a broadcast, so that later changes are compared
    // with this model and not with the one before.
    return {.name = "levels", .reset = [] { announced = ReadLevels(kRoot); }, .modelChanged = AnnounceChanges};
}

} // namespace Levels
} // namespace Velmo
