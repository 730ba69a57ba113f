/*
 * Binds auto-save functions for scripts under names that begin with "Velmo.AutoSave.", and lets
 * Config pass to and from them as JSON.
 */
#include "core/scripting/MethodSets.h"

#include "core/autosave/AutoSave.h"

namespace Velmo::AutoSave {
// Reading requires all five fields and throws if one is missing, so a script should change the
// result of GetConfig and pass it back whole. The macro must stand in Config's namespace for the
// JSON library to find its functions.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Config, directory, extension, intervalMilliseconds, fileName, untitled)
}

namespace Velmo::Scripting {

void RegisterVelmoCoreAutoSaveMethods(Gryph::ScriptInstance& instance) {
    using namespace AutoSave;
    instance.Bind("Velmo.AutoSave.GetConfig", "", GetConfig);
    instance.Bind("Velmo.AutoSave.GetDefaultConfig", "", GetDefaultConfig);
    instance.Bind("Velmo.AutoSave.SetConfig", "config", SetConfig);
    instance.Bind("Velmo.AutoSave.SetConfigFromPath", "path", SetConfigFromPath);
    instance.Bind("Velmo.AutoSave.Enable", "", Enable);
    instance.Bind("Velmo.AutoSave.Disable", "", Disable);
    instance.Bind("Velmo.AutoSave.IsEnabled", "", IsEnabled);
    instance.Bind("Velmo.AutoSave.WillAutoSave", "", WillAutoSave);
    instance.Bind("Velmo.AutoSave.Save", "force = false", Save);
    // Only broadcasts the request, so unlike Save it does not tell the script whether a file was
    // written.
    instance.Bind("Velmo.AutoSave.RequestAutoSave", "", [] { kAutoSaveRequested.Broadcast(); });
    instance.Bind("Velmo.AutoSave.GetExistingBackupFile", "path", GetExistingBackupFile);
    instance.Bind("Velmo.AutoSave.Cleanup", "discardChanges", Cleanup);
}

} // namespace Velmo::Scripting
