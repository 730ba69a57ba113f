/*
 * Tests exporting from the dialogs down to the files on disk, with a real window and with ffprobe
 * and ffmpeg as judges of the videos. The video tests build a small animation with MakeAnimation,
 * and most record it through Record, which waits for the end, before they look at the file, the
 * balloons and the window. Answers to dialogs are registered before the command that opens them,
 * since that command does not return to the test in between.
 */
#include "core/cameras/Cameras.h"
#include "core/graphics/Graphics.h"
#include "core/scenes/Playback.h"
#include "core/selection/Selection.h"
#include "core/system/FileSystem.h"
#include "gryph/Module.h"
#include "testing/WindowFixture.h"
#include "ui/export/ExportDialog.h"
#include "ui/export/ExportMovie.h"
#include "ui/export/PictureOptionsPanels.h"
#include "ui/export/QtExportFileDialog.h"

#include <QTest>

using namespace Velmo;
using testing::HasSubstr;

namespace {

// Returns what an ffmpeg tool prints for the input. The options are split at each space, so no
// single option may contain one.
QByteArray Output(const QString& program, const std::string& input, const QString& options) {
    QProcess process;
    process.start(program, QStringList{"-v", "error", "-i", QString::fromStdString(input)} + options.split(' '));
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
}

/// The mean difference of the colour channels, from 0 to 255.
double Difference(const QImage& first, const QImage& second) {
    const QImage a = first.convertToFormat(QImage::Format_RGB32), b = second.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    // Runs over all four bytes of a pixel but divides by three: the unused byte is 255 in both
    // images and adds nothing. A difference of 6 in red alone thus gives 2. Both images must have
    // the same size, as b is read at a's offsets.
    for (qsizetype i = 0; i < a.sizeInBytes(); ++i)
        sum += std::abs(a.constBits()[i] - b.constBits()[i]);
    return sum / (3.0 * a.width() * a.height());
}

// Null if no row has this label, which is how a test sees that a format is not offered.
QListWidgetItem* Row(QDialog& dialog, const QString& label) {
    return dialog.findChild<QListWidget*>()->findItems(label, Qt::MatchExactly).value(0);
}

// The row is selected first, so that the clicks act on the chosen format. Buttons are clicked in
// the order in which the dialog holds them, not in that of the list.
void Choose(QDialog& dialog, const QString& row, const QStringList& buttons = {}) {
    dialog.findChild<QListWidget*>()->setCurrentItem(Row(dialog, row));
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (buttons.contains(button->text()))
            button->click();
}

class Export : public WindowFixture {
protected:
    /// A four-second animation around a box, at 5 frames a second and an odd size.
    static Files::WmvExportOptions MakeAnimation() {
        AddBox();
        Files::WmvExportOptions options;
        options.animationName = Scenes::AddSceneAnimation().second;
        // The probes expect 320: the recording rounds an odd width up, as video with halved chroma
        // planes needs even sides.
        options.width = 319;
        options.height = 240;
        // Four seconds at this rate make the 20 frames that the probes expect.
        options.framesPerSecond = 5;
        // A new scene takes the camera as it stands, so the animation starts from x = -20 and ends
        // at x = 30.
        for (const double x : {-20, 30}) {
            Cameras::SetCamera({{x, -25, 8}, {5, 5, 5}});
            Scenes::AddNewSceneToAnimation(options.animationName);
        }
        return options;
    }

    static void Record(const Files::WmvExportOptions& options, const std::string& path) {
        ExportMovie::Record(options, path);
        // A timeout fails the test but returns only from this function; the caller goes on.
        ASSERT_TRUE(WaitFor([] { return !Scenes::IsPresenting(); }, std::chrono::minutes(5)));
    }

    // Gives the codec, the sides and the number of frames, such as "h264,320,240,20". With
    // -count_frames the frames are really decoded and counted, so a wrong length in the header
    // would not pass.
    static std::string Probe(const std::string& path) {
        return Output("ffprobe", path,
                      "-count_frames -show_entries stream=codec_name,width,height,nb_read_frames -of csv=p=0")
            .trimmed()
            .toStdString();
    }
};

TEST_F(Export, TheDialogAnswersTheScopeAndOpensWhereItLeftOff) {
    Selection::SetSelections({{{Model::GetHistoryID(), AddBox()}}});
    {
        ExportDialog dialog(window.get(), false);
        EXPECT_EQ(Row(dialog, "Gryph"), nullptr);
        EXPECT_FALSE(Row(dialog, "As Video")->flags() & Qt::ItemIsEnabled);
        Choose(dialog, "VMD", {"All Objects", "With History"});
        EXPECT_EQ(dialog.GetSaveOption(), SaveOptions::AllWithHistory);
        // STL has no history to offer, so the scope chosen for VMD falls back to all objects.
        Choose(dialog, "STL");
        EXPECT_EQ(dialog.GetSaveOption(), SaveOptions::All);
        Choose(dialog, "STL", {"Selected Only"});
        EXPECT_EQ(dialog.GetSaveOption(), SaveOptions::SelectedOnly);
    }
    // The format is remembered for the next dialog, but the scope of selected objects cannot be
    // kept once nothing is selected.
    Selection::ClearSelections();
    ExportDialog next(window.get(), true);
    ExportPanel::Options options;
    EXPECT_EQ(next.GetExportOptions(options)->type, Files::Types::Stl);
    EXPECT_EQ(next.GetSaveOption(), SaveOptions::All);
    EXPECT_NE(Row(next, "Gryph"), nullptr);
}

TEST_F(Export, EveryFormatShowsWithoutScrolling) {
    // The developer's list is the longer one, with the Gryph row added.
    for (const bool developer : {false, true}) {
        ExportDialog dialog(window.get(), developer);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* list = dialog.findChild<QListWidget*>();
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        EXPECT_TRUE(list->viewport()->rect().contains(last)) << developer;
    }
}

TEST_F(Export, TheViewportPresetWithoutAViewOfAUsableSizeOffersTheStartSize) {
    NotifyScreenResize(1, 1);
    // Capturing starts before the panel is built, because its constructor already applies the
    // preset and logs the error.
    testing::internal::CaptureStderr();
    const ImageOptionsPanel panel;
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Error reading current screen width/height"));
    const auto sides = panel.findChildren<QSpinBox*>();
    ASSERT_EQ(sides.size(), 2);
    EXPECT_EQ(QSize(sides[0]->value(), sides[1]->value()), QSize(1024, 768));
}

TEST_F(Export, TheCommandWritesAnImageOfTheTypedSize) {
    ExpectDialog([](QDialog& dialog) {
        Choose(dialog, "As Image");
        // Only the page in front is searched, since the video page has spin boxes for its size as
        // well. They come as width, then height.
        const auto sides = dialog.findChild<QStackedWidget*>()->currentWidget()->findChildren<QSpinBox*>();
        sides[0]->setValue(200);
        sides[1]->setValue(100);
        dialog.accept();
    });
    // The name has no extension; the export adds .png.
    ExpectFileDialog(TempPath("view"));
    Run("File: Export Locally...");
    EXPECT_EQ(QImage(QString::fromStdString(TempPath("view.png"))).size(), QSize(200, 100));
}

TEST_F(Export, AVideoHasTheRightCodecAndLengthAndStartsUprightOnTheFirstScene) {
    Files::WmvExportOptions options = MakeAnimation();
    for (const auto& [name, expected] : {std::pair{"walk.mp4", "h264,320,240,20"}, {"walk.wmv", "wmv2,320,240,20"}}) {
        // No scene has this view, so finding it after the recording shows that it was restored.
        const Camera users{{3, -40, 12}, {0, 0, 4}};
        Cameras::SetCamera(users);
        Record(options, TempPath(name));
        EXPECT_EQ(Probe(TempPath(name)), expected);
        EXPECT_EQ(Cameras::GetCamera(), users) << "the view is the user's again";

        QImage still;
        // The camera of the first scene, for a still to compare with the first frame.
        Cameras::SetCamera({{-20, -25, 8}, {5, 5, 5}});
        window->GenerateImageAtResolution(320, 240, still);
        const QImage first = QImage::fromData(Output("ffmpeg", TempPath(name), "-frames:v 1 -c:v png -f image2pipe -"));
        ASSERT_EQ(first.size(), still.size());
        EXPECT_LT(Difference(first, still), 4);
        // A flipped picture with an even background could still come close to the still. The frame
        // turned upside down must therefore differ more than twice as much as the frame itself.
        EXPECT_GT(Difference(first.mirrored(), still), 2 * Difference(first, still));
        // Set after the first pass, so the MP4 is recorded without averaging and the WMV with it.
        options.averageFrames = true;
    }
}

TEST_F(Export, CancellingKeepsAShorterVideoAndFailingKeepsTheOldFile) {
    const Files::WmvExportOptions options = MakeAnimation();
    // The second name is refused as well, because "MP4" does not equal "mp4".
    for (const char* name : {"old.avi", "old.MP4"}) {
        std::ofstream(TempPath(name)) << "old";
        Record(options, TempPath(name));
        EXPECT_EQ(FileSystem::ReadFile(TempPath(name)), "old");
        EXPECT_THAT(BalloonTexts(), HasSubstr(std::string("Export video failed: ") + name + " names no video"));
    }

    MessageListener user;
    // Cancels from within the recording when frame 3 is announced; the file then keeps three
    // frames instead of 20.
    user.On(kScenesRecordFrame, [&](const std::pair<std::uint64_t, double>& frame) {
        if (frame.first == 3)
            window->findChild<QProgressDialog*>()->cancel();
    });
    Record(options, TempPath("short.mp4"));
    EXPECT_EQ(Probe(TempPath("short.mp4")), "h264,320,240,3");
    EXPECT_TRUE(window->findChild<QDockWidget*>("ScenesDock")->isEnabled());
}

TEST_F(Export, WithoutTheVideoModuleTheUserIsToldAndTheOldFileStays) {
    const Files::WmvExportOptions options = MakeAnimation();
    std::ofstream(TempPath("old.mp4")) << "old";
    Gryph::SetModuleFolderForTests(TempPath("no such folder"));
    Record(options, TempPath("old.mp4"));
    // Back to the usual folder, which the last recording of this test needs.
    Gryph::SetModuleFolderForTests({});
    EXPECT_THAT(BalloonTexts(), HasSubstr("Export video failed: the video encoder could not be loaded ("));
    EXPECT_THAT(BalloonTexts(), HasSubstr("no such folder/libVelmoVideo.so"));
    EXPECT_EQ(FileSystem::ReadFile(TempPath("old.mp4")), "old");
    // Only the old file is there: Open asks for the encoder before it creates a draft.
    EXPECT_EQ(FileSystem::GetContentsOfDirectory(TempPath("")).size(), 1U);
    EXPECT_TRUE(window->findChild<QDockWidget*>("ScenesDock")->isEnabled());

    // The next export looks for the module again.
    Record(options, TempPath("old.mp4"));
    EXPECT_EQ(Probe(TempPath("old.mp4")), "h264,320,240,20");
}

TEST_F(Export, ATypedExtensionIsKeptOrRefusedBeforeAnythingIsWritten) {
    Files::WmvExportOptions options = MakeAnimation();
    options.width = 160;
    options.height = 120;
    // The answers are given in this order: the .avi name is refused with a message, then the file
    // dialog returns and gets the .wmv name.
    ExpectFileDialog(TempPath("walk.avi"));
    ExpectQuestion("walk.avi cannot be written: a video is written as .mp4 or .wmv", "OK");
    ExpectFileDialog(TempPath("walk.wmv"));
    StartMovieExport(options);
    ASSERT_TRUE(WaitFor([] { return !Scenes::IsPresenting(); }, std::chrono::minutes(5)));
    EXPECT_THAT(Probe(TempPath("walk.wmv")), HasSubstr("wmv2,160,120"));
    EXPECT_EQ(FileSystem::GetContentsOfDirectory(TempPath("")).size(), 1U);
}

TEST_F(Export, TheWindowMayGoDuringARecording) {
    // Called directly, as the fixture's Record would wait for the end. The recording is still
    // running when the window goes.
    ExportMovie::Record(MakeAnimation(), TempPath("unfinished.mp4"));
    Restart();
    EXPECT_FALSE(Scenes::IsPresenting());
    // Neither a video nor its draft may be left behind.
    EXPECT_TRUE(FileSystem::GetContentsOfDirectory(TempPath("")).empty());
}

TEST(ExportFileDialog, OnlyNativeFormatsOfferTheHistory) {
    QtExportFileDialog dialog(nullptr, "model", "Sketch (*.vmd);;OBJ (*.obj)");
    auto* scope = dialog.findChild<QComboBox*>("scopeBox");
    // OBJ does not offer the history, so that choice falls back to All; the selected objects are
    // offered for both types, so that choice stays.
    for (const auto& [chosen, kept] : {std::pair{"All Objects With History", SaveOptions::All},
                                       {"Selected Objects Only", SaveOptions::SelectedOnly}}) {
        dialog.UpdateMethods("Sketch (*.vmd)");
        scope->setCurrentText(chosen);
        // Makes sure that the choice took hold, or the fallback to All below would prove nothing.
        EXPECT_NE(dialog.GetSaveOption(), SaveOptions::All);
        dialog.UpdateMethods("OBJ (*.obj)");
        EXPECT_EQ(dialog.GetSaveOption(), kept);
    }
}

} // namespace
