#pragma once

#include <filesystem>
#include <mutex>
#include <string>

namespace Gryph {

/// A part of the program that links a large library of its own. It is built as a library beside the program's
/// libraries and loaded the first time that it is used, so that a run that never uses it does not map the library.
/// Its file is looked for in `ModuleFolder()` alone, never on a search path, and it stays loaded for the run.
class Module {
public:
    /// `file` names the library, such as "libGryphEngine.so"; `entry` names its C function that takes nothing and
    /// returns the module's interface.
    Module(const char* file, const char* entry) : file(file), entry(entry) {}

    /// The module's interface, loaded on the first call. Throws `Error` with the loader's reason when it cannot be
    /// loaded; a later call tries again.
    template <class Interface>
    Interface& Get() {
        return *static_cast<Interface*>(Load());
    }

private:
    void* Load();

    const char* file;
    const char* entry;
    std::mutex mutex;
    void* interface = nullptr;
    /// The folder that `interface` came from.
    std::filesystem::path folder;
};

/// The folder that holds the program's own libraries, found from the path of the kernel's library as it was loaded.
std::filesystem::path ModuleFolder();

/// Makes modules be looked for in `folder` from now on, or in the program's folder again when it is empty. Lets tests
/// see what the user gets when a module is missing.
void SetModuleFolderForTests(std::filesystem::path folder);

} // namespace Gryph
