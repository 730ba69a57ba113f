#pragma once

#include "core/files/FileFormat.h"

#include <string>

namespace Velmo::Files {

/// The formats that go through the scene library: KMX read and written, and COLLADA written. The library and what it
/// brings along lie in a module of their own (gryph/Module.h), which the first such file loads, so that a run that
/// reads and writes none of them never maps them. `Kmx.h` and `Dae.h` reach it.
class SceneFormats {
public:
    virtual Document::Content ReadKmx(const ReadRequest& request) const = 0;
    virtual void WriteKmx(const WriteRequest& request) const = 0;
    virtual std::string MakeKmxBinary(const WriteRequest& request) const = 0;
    virtual void WriteDae(const WriteRequest& request) const = 0;

protected:
    ~SceneFormats() = default;
};

/// The module's library and the function of it that returns its `SceneFormats`.
inline constexpr char kSceneModuleFile[] = "libVelmoScenes.so";
inline constexpr char kSceneModuleEntry[] = "VelmoSceneFormats";

} // namespace Velmo::Files
