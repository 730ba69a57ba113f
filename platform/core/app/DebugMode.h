#pragma once

#include <string>
#include <utility>
#include <vector>

/// Named switches for features that are still being tried out. They are kept in the settings store.
namespace Velmo::DebugMode {

inline constexpr char kDebugModeEditCircleTool[] = "kDebugModeEditCircleTool";
inline constexpr char kDebugModeEditSplineTool[] = "kDebugModeEditSplineTool";
inline constexpr char kDebugModeLayerIncludeInArdel[] = "kDebugModeLayerIncludeInArdel";
inline constexpr char kDebugModeOpenARDFiles[] = "kDebugModeOpenARDFiles";

/// False for an unknown name.
bool GetMode(const std::string& name);
/// An unknown name is ignored.
void SetMode(const std::string& name, bool on);
/// (name, menu label) of the technology previews, or of the developers' modes.
std::vector<std::pair<std::string, std::string>> GetAllModes(bool techPreview);

} // namespace Velmo::DebugMode
