#pragma once

#include <functional>
#include <string>

class IScriptInstance;

/// Native add-ins: shared objects that export `RegisterAPIMethods(IScriptInstance*)` and add script functions with
/// it. The header gryph/scripting/IScriptInstance.h is installed for their authors.
namespace Velmo::AddIns {

inline constexpr char kRegisterEntry[] = "RegisterAPIMethods";

/// Where downloaded add-ins are kept: "AddIns" in the user's data folder. Made when missing.
std::string GetAddInFolder();

/// Writes the bytes to a temporary file in the folder and renames it to `fileName`, so that a library already loaded
/// from that name keeps its file. Answers the path, or "" when the name is no plain file name or writing fails.
std::string SaveAddInFile(const std::string& folder, const std::string& fileName, const std::string& bytes);

/// Loads the library for the life of the process. Empty when it cannot be loaded, after a notification, or when it
/// lacks the entry, silently.
std::function<void(IScriptInstance*)> LoadAddInLibrary(const std::string& path, const std::string& entryName);

/// Loads the add-in at `path` and lets it register its functions in the instance. False when there is no instance,
/// no file, or no library with the entry.
bool LoadAddInFile(const std::string& path, IScriptInstance* instance);

} // namespace Velmo::AddIns
