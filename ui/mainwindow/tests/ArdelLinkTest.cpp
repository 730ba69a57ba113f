#include "core/app/Statistics.h"
#include "core/ardel/Ardel.h"
#include "core/ipc/WebSocketPipe.h"
#include "core/system/FileSystem.h"
#include "testing/WindowFixture.h"
#include "ui/mainwindow/WindowControls.h"

using namespace Velmo;
using namespace testing;
using Ardel::ImportFromArdelType;

namespace {

class ArdelLink : public WindowFixture {
protected:
    ~ArdelLink() override { Ardel::SetImportFromArdelType(ImportFromArdelType::None); }

    QAction& SendToArdel() const { return *window->GetControls().sendToArdel; }
};

} // namespace

TEST_F(ArdelLink, TheActionFollowsTheLinksStateAndAnyStateButLinkedEndsTheMode) {
    Ardel::SetImportFromArdelType(ImportFromArdelType::NewLink);
    EXPECT_FALSE(SendToArdel().isVisible());
    kArdelConnectionChange.Broadcast(IPC::WebSocketPipe::kLinked);
    EXPECT_FALSE(SendToArdel().isVisible()) << "the change is queued";
    QCoreApplication::processEvents();
    EXPECT_TRUE(SendToArdel().isVisible());
    EXPECT_TRUE(SendToArdel().isEnabled());
    EXPECT_EQ(Ardel::GetImportFromArdelType(), ImportFromArdelType::NewLink);

    kArdelConnectionChange.Broadcast(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(SendToArdel().isVisible());
    EXPECT_FALSE(SendToArdel().isEnabled());
    EXPECT_EQ(Ardel::GetImportFromArdelType(), ImportFromArdelType::None);
}

TEST_F(ArdelLink, ASaveInALinkingModeMakesTheSketchTheLinkedOneAndReHomingItAsksFirst) {
    AddBox();
    Ardel::SetImportFromArdelType(ImportFromArdelType::Context);
    ExpectFileDialog(TempPath("context.vmd"));
    window->Save();
    EXPECT_EQ(Ardel::GetImportFromArdelType(), ImportFromArdelType::Context);

    Ardel::SetImportFromArdelType(ImportFromArdelType::NewLink);
    ExpectFileDialog(TempPath("sketch.vmd"));
    window->SaveAs(); // without a question before the sketch is linked
    EXPECT_EQ(Ardel::GetImportFromArdelType(), ImportFromArdelType::EditingLink);
    // No Ardel has connected to hear of it.
    EXPECT_THAT(BalloonTexts(), HasSubstr("Ardel is not connected"));

    ExpectQuestion("If you Save As", "Cancel");
    window->SaveAs();
    ExpectQuestion("If you Save As", "Continue");
    ExpectFileDialog(TempPath("elsewhere.vmd"));
    window->SaveAs();
    EXPECT_TRUE(FileSystem::FileExists(TempPath("elsewhere.vmd")));
    ExpectFileDialog(TempPath("copy.vmd"));
    window->SaveCopyAs(); // a copy leaves the link alone

    ExpectQuestion("If you open another sketch", "Cancel");
    window->Open();
    Ardel::SetImportFromArdelType(ImportFromArdelType::Context);
    ExpectFileDialog("");
    window->Open();
}

TEST_F(ArdelLink, ClosingTheWindowEndsARunningLinkAndCountsIt) {
    static constexpr int kLinkClosedEvent = 110;
    const auto count = [] { return Statistics::GetUsage()[kLinkClosedEvent].count; };
    const std::uint64_t before = count();
    ASSERT_NE(IPC::WebSocketPipe::Instance()->Start(0), 0);
    Restart();
    EXPECT_EQ(count(), before + 1);
    EXPECT_FALSE(IPC::WebSocketPipe::Instance()->Stop()) << "the link was running still";
    Restart();
    EXPECT_EQ(count(), before + 1);
}
