#pragma once

namespace Gryph {
class ScriptInstance;
}

namespace Velmo {

/// Binds Velmo.FileSystem. Plug-ins from the web call it too, so it neither reads nor deletes files.
void RegisterVelmoCoreFileSystemMethods(Gryph::ScriptInstance& instance);

} // namespace Velmo
