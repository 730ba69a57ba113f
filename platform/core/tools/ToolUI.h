#pragma once

#include <cstdint>
#include <string>

/// Starts the tools that need a value from a dialog or a panel. Lengths are feet.
namespace Velmo::ToolUI {

/// The most copies that an array makes.
inline constexpr int kMostArrayCopies = 10'000;

/// Starts a tool that asks for the distance or the angle, and then adds `copies` copies of the selection, from 1 to
/// `kMostArrayCopies`.
void CopyArray(int copies, bool totalLength, bool groupEachSolid, bool radial);

// These three work on the selection at once when it fits, and otherwise ask for one.
void BlendFacesOrEdges(double radius);
void ShellBodyOrFaces(double distance);
void OffsetBody(double distance);

/// Lets the user place one more instance of a group's history with the pointer. `name`, if any, names the instance.
void AddExistingAsset(uint64_t historyId, const std::string& name);

/// Lets the user move a group's instance, which has just been imported at the origin of `history`, with the pointer.
/// Until the click, or when another tool takes over, it stays at the origin.
void PlaceImportedGroup(uint64_t history, uint64_t instance);

} // namespace Velmo::ToolUI
