#include "gryph/Module.h"

#include "gryph/Result.h"

#include <dlfcn.h>

namespace Gryph {
namespace {

std::mutex folderMutex;
std::filesystem::path folderForTests;

std::filesystem::path OwnFolder() {
    Dl_info info{};
    // Any function of this library tells where the library lies.
    if (!dladdr(reinterpret_cast<const void*>(&ModuleFolder), &info) || !info.dli_fname)
        throw Error("The folder of the program's libraries is not known.");
    // The path is as the loader found it, through a run path such as bin/../lib/velmo.
    std::error_code failed;
    const std::filesystem::path library = std::filesystem::canonical(info.dli_fname, failed);
    return (failed ? std::filesystem::absolute(info.dli_fname) : library).parent_path();
}

} // namespace

std::filesystem::path ModuleFolder() {
    {
        const std::lock_guard lock(folderMutex);
        if (!folderForTests.empty())
            return folderForTests;
    }
    static const std::filesystem::path own = OwnFolder();
    return own;
}

void SetModuleFolderForTests(std::filesystem::path folder) {
    const std::lock_guard lock(folderMutex);
    folderForTests = std::move(folder);
}

void* Module::Load() {
    const std::lock_guard lock(mutex);
    const std::filesystem::path from = ModuleFolder();
    if (interface && from == folder)
        return interface;
    const std::string path = from / file;
    // A module that was loaded before stays mapped, and loading it again only counts one more user.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw Error(dlerror());
    using Entry = void* (*)();
    const auto make = reinterpret_cast<Entry>(dlsym(library, entry));
    if (!make)
        throw Error(path + " has no function " + entry + ".");
    interface = make();
    folder = from;
    return interface;
}

} // namespace Gryph
