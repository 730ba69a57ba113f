/*
 * Builds the script function reference from the live script instance, checks it for a few known
 * entries, then compares it with docs/script-reference.md, so a changed script API fails here
 * until the document is written again.
 */
#include "ui/plugins/ScriptReference.h"
#include "testing/TestApplication.h"
#include "ui/plugins/ScriptQtAPI.h"
#include "ui/scripting/ScriptingStartup.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(ScriptReference, DescribesEveryRegisteredFunction) {
    EnsureScriptingInitialized(true);
    const std::string reference = DescribeScriptFunctions(*ScriptQtAPI::Instance()->GetScriptInstance());
    // The reference is already a string of its own, so scripting can end before the checks, even
    // if one fails.
    TerminateScripting();
    for (const char* entry : {"- `LoadPlugin(url, raisePanel = true)`", "- `RestoreAppData(key, defaultVal)`",
                              "- `APIAddBox(history, min, max", "## Velmo.PlugIn", "- `NewMessageListener()`"})
        EXPECT_NE(reference.find(entry), std::string::npos) << entry;

    QFile file(QString::fromStdString(SourcePath("docs/script-reference.md")));
    // With the variable set, the run replaces the document and returns before the comparison.
    if (qEnvironmentVariableIsSet("VELMO_WRITE_SCRIPT_REFERENCE")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(reference));
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), reference)
        << "docs/script-reference.md is out of date: run VELMO_WRITE_SCRIPT_REFERENCE=1 ctest -R ScriptReference";
}
