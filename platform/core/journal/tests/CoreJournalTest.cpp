#include "core/app/Settings.h"
#include "gryph/journal/Journal.h"
#include "testing/ToolFixture.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

using namespace Velmo;
using namespace User;
using testing::HasSubstr;
using testing::Not;

namespace {

/// Journals the root history of the sketch into a scratch file.
class CoreJournal : public ToolFixture {
protected:
    void Start(const std::vector<std::string>& types) {
        ASSERT_TRUE(Gryph::APIEnableJournalingTypes(types, false));
        ASSERT_TRUE(Gryph::APIEnableJournaling(Model::GetHistoryID(), path));
    }

    /// The written calls, each on a line of its own.
    std::string Stop() {
        EXPECT_TRUE(Gryph::APIDisableJournaling(nullptr));
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    void DrawRectangle() {
        Tools::StartTool(ToolType::Rectangle);
        Clicks({{0, 0, 0}, {8, 5, 0}});
        Escape();
    }

    QTemporaryDir folder;
    std::string path = folder.filePath("journal.js").toStdString();
};

TEST_F(CoreJournal, AToolsEditsAreWrittenWhenItsInputIsNot) {
    Start({"Gryph"});
    DrawRectangle();
    const std::string text = Stop();
    EXPECT_THAT(text, HasSubstr("    Gryph.APIAddPolyline(0, [[0.0,0.0,0.0],"));
    EXPECT_THAT(text, Not(HasSubstr("    Velmo.")));
}

TEST_F(CoreJournal, JournaledInputHidesTheEditsThatItCauses) {
    Start({"Gryph", "VelmoInputEvents", "VelmoStartTool"});
    DrawRectangle();
    const std::string text = Stop();
    EXPECT_THAT(text, HasSubstr("    Velmo.Tools.StartTool(" + std::to_string(int(ToolType::Rectangle)) + ");\n"));
    EXPECT_THAT(text, HasSubstr("    Velmo.Events.MouseDown(["));
    EXPECT_THAT(text, HasSubstr("    Velmo.Events.KeyDown("));
    EXPECT_THAT(text, Not(HasSubstr("Gryph.APIAddPolyline")));
}

TEST_F(CoreJournal, ASetterIsWrittenEvenWhenItChangesNothing) {
    Start({"VelmoCameraUpdated"});
    SetSnap(GetSnap());
    Graphics::UpdateCamera();
    AddBox();
    const std::string text = Stop();
    EXPECT_THAT(text, HasSubstr("    Velmo.SetSnap(" + std::string(GetSnap() ? "true" : "false") + ");\n"));
    EXPECT_THAT(text, HasSubstr("    Velmo.Cameras.SetCamera({"));
    EXPECT_THAT(text, Not(HasSubstr("Gryph.APIAddBox")));
}

} // namespace
