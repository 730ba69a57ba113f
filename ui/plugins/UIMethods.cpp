#include "ui/plugins/UIMethods.h"

#include "gryph/scripting/ScriptInstance.h"
#include "ui/scripting/ScriptTestRunner.h"

#include <QCoreApplication>

void RegisterUIMethods(Gryph::ScriptInstance& instance) {
    instance.Bind("Velmo.GetApplicationPath", "", [] { return QCoreApplication::applicationDirPath().toStdString(); });
    instance.Bind("Velmo.Testing.UpdateUI", "bUpdate", SetUpdateUIDuringTests);
}
