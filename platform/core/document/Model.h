#pragma once

#include "core/messages/Message.h"
#include "core/units/UnitType.h"
#include "gryph/ModelChangeData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmo {

/// Every change of the kernel's model: one for each history that an edit, an undo or a redo changed.
extern const Message<Gryph::ModelChangeData> kModelChanged;
/// The changes of one edit, undo or redo have all been told, those of an undo that rolled several histories once it
/// has rolled them all. What looks at the whole model after a change, such as a panel that shows the selection, looks
/// once here rather than once for each history told.
extern const Message<> kModelChangesTold;
/// Start-up, New or Open has put a model in place.
extern const Message<> kLoadComplete;
/// Model::IsModified() changed.
extern const Message<> kSceneModifiedStateChanged;
extern const Message<UnitType> kUnitTypeChanged;
/// The history with this id no longer exists.
extern const Message<std::uint64_t> kHistoryDeletedForModelTreeOnly;

/// The open sketch.
namespace Model {

/// The root history.
std::uint64_t GetHistoryID();

/// Whether the sketch differs from its file. Undoing back to the saved state clears it.
bool IsModified();
/// For a change outside the kernel, which makes no undo state. It is ignored while a sketch is being loaded.
void MarkModified();

/// A group's name; "Main Sketch" for the root, the name it bore for a group whose making is undone, and "Group <id>"
/// for a group that was never named.
std::string GetGroupHistoryName(std::uint64_t history);
bool SetGroupHistoryName(std::uint64_t history, const std::string& name);
/// Names a group that has just been made "Group <n>", <n> counting on from the highest such number among the model's
/// groups. Inside the edit that made it; every new group of the kernel's APICreateGroup comes here.
void NameNewGroup(std::uint64_t definition);
/// Names in the same way every group without a name that these elements of the history place, however deep, as an
/// import brings them.
void NameUnnamedGroups(std::uint64_t history, const std::vector<std::uint64_t>& elements);
/// Empty for an object that was never named.
std::string GetObjectName(std::uint64_t history, std::uint64_t object);
bool SetObjectName(std::uint64_t history, std::uint64_t object, const std::string& name);

UnitType GetUnitTypeCurrent();
void SetUnitTypeCurrent(UnitType unit);
bool IsImperialUnitType(UnitType unit);

/// Faceting values count the edges of a quarter circle; they are held to 0.75 to 25.
double GetCurveAccuracyOrCountCurrent();
void SetCurveAccuracyOrCountCurrent(double value);
double GetSurfaceAccuracyOrCountCurrent();
void SetSurfaceAccuracyOrCountCurrent(double value);
/// The edges of a full circle at the sketch's curve faceting.
int GetCircleSideCount();

} // namespace Model
} // namespace Velmo
