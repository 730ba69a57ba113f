/*
 * Runs the window's open, save, export, drop and recent-file commands on files in a temporary
 * folder, then checks the title, the balloons, the recent list and the files on disk. The answers
 * to dialogs are queued before the command that opens them, because the command does not return
 * until they are closed. In the titles checked here a trailing asterisk means unsaved changes, so
 * one comparison tells both which document is open and whether it was touched. Paths under /proc
 * stand for places where no file can be created.
 */
#include "core/app/Testing.h"
#include "core/autosave/AutoSave.h"
#include "core/commands/CommandNames.h"
#include "core/files/Files.h"
#include "core/images/ImageManager.h"
#include "core/system/FileSystem.h"
#include "core/system/SafeFile.h"
#include "testing/WindowFixture.h"
#include "ui/account/SignInManager.h"
#include "ui/mainwindow/CommandNames.h"
#include "ui/mainwindow/DocumentState.h"
#include "ui/mainwindow/FileMenu.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/scripting/ScriptEngineHost.h"

#include <QTimer>

using namespace Velmo;
using namespace testing;

namespace {

class Documents : public WindowFixture {
protected:
    /// Writes a box to a file and starts a new sketch.
    std::string MakeFile(const std::string& name) {
        // The box gives the file some content. The check below is an EXPECT because an ASSERT can
        // only be used in a function that returns void.
        AddBox();
        EXPECT_TRUE(SaveFile(TempPath(name)));
        // Leaves an unchanged, untitled sketch behind. Without it a second call would write the
        // first call's box into its file as well, and the next open would meet unsaved changes.
        NewFile(true);
        return TempPath(name);
    }

    // Entries made here differ in the name alone, and the recent list shows them as "Hub/Project/"
    // followed by that name.
    static RecentFile CloudEntry(const std::string& name) {
        Tarsis::FileInfo file;
        file.name = name;
        file.storageId = "storage";
        return {{"h", "Hub"}, {"p", "Project"}, file};
    }

    // The content is a real sketch whatever the name, so a false result comes from the name under
    // test. As a side effect, MakeFile replaces the current sketch with a new one.
    bool OpenFromCloud(const std::string& name) {
        return Menu().OpenCloudDocument(CloudEntry(name), *FileSystem::ReadFile(MakeFile("download.vmd")));
    }

    // Reads the stored list afresh instead of the menu's entries, with the newest first.
    static std::vector<std::string> RecentPaths() {
        std::vector<std::string> paths;
        for (const RecentFile& file : ReadRecentFiles())
            paths.push_back(file.path);
        return paths;
    }

    // Plays a drag as two events. The button and the modifiers travel on the enter event only,
    // while the drop carries none, so the window has to remember from the enter whether to open,
    // import or ignore.
    void Drop(const std::vector<std::string>& paths, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {}) {
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        // Both events keep just a pointer to this data, so it has to live until the second one has
        // been delivered.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter({1, 1}, Qt::CopyAction, &data, button, modifiers);
        QCoreApplication::sendEvent(window.get(), &enter);
        QDropEvent drop({1, 1}, Qt::CopyAction, &data, {}, {});
        QCoreApplication::sendEvent(window.get(), &drop);
        // Delivers whatever the drop has queued, so that the caller can check the outcome straight
        // away.
        QCoreApplication::sendPostedEvents();
    }

    FileMenu& Menu() { return *window->GetControls().fileMenu; }
};

// "house" is completed to house.vmd, which exists, so the question comes and "No" leads back to
// the file dialog. There "house.txt" becomes house.txt.vmd: an extension of another type is kept
// as part of the name.
TEST_F(Documents, SaveAsCompletesTheNameAndAsksBeforeReplacingThatFile) {
    const std::string existing = MakeFile("house.vmd");
    const auto before = FileSystem::ReadFile(existing);
    // Makes the sketch differ from the saved one, so that writing over house.vmd would change its
    // bytes.
    AddBox({0, 0, 0}, {1, 2, 3});

    ExpectFileDialog(TempPath("house"));
    ExpectQuestion("house.vmd already exists", "No");
    ExpectFileDialog(TempPath("house.txt"));
    Run(kFileSaveLocally);

    EXPECT_EQ(FileSystem::ReadFile(existing), before);
    EXPECT_THAT(Title(), EndsWith("house.txt.vmd"));
    // The saved file must also carry a preview of 200 by 150. An absent or unreadable picture
    // gives an empty QImage, whose size fails the same comparison.
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString([&] {
                  const std::vector<char> png = LoadPreviewImage(TempPath("house.txt.vmd"));
                  return std::string(png.begin(), png.end());
              }()))
                  .size(),
              QSize(200, 150));
}

// Opening model.obj titles the document model.vmd, and a file of that name, which has nothing to
// do with it, already lies in the same folder. Saving in place would overwrite it, so the first
// save has to ask.
TEST_F(Documents, TheFirstSaveOfAConvertedFileAsksForAName) {
    const std::string unrelated = MakeFile("model.vmd");
    const auto before = FileSystem::ReadFile(unrelated);
    ASSERT_TRUE(window->Open(MakeFile("model.obj")));
    EXPECT_THAT(Title(), HasSubstr("model.vmd"));
    // The list records the file that was opened, not the name the document took from it.
    EXPECT_THAT(RecentPaths(), ElementsAre(TempPath("model.obj")));

    ExpectFileDialog(TempPath("converted"));
    Run(kFileSaveLocally);
    EXPECT_EQ(FileSystem::ReadFile(unrelated), before);

    // No dialog is queued for this save: once the document has a name of its own, it is written
    // there.
    AddBox();
    Run(kFileSaveLocally);
    EXPECT_THAT(Title(), EndsWith("converted.vmd"));
}

// Three operations that must not move the document: writing a copy, a save that cannot write its
// file, and an open of a file that is not there.
TEST_F(Documents, ACopyAFailedSaveAndAFailedOpenLeaveTheDocumentAsItWas) {
    ASSERT_TRUE(window->Open(MakeFile("house.vmd")));
    AddBox();

    ExpectFileDialog(TempPath("copy.vmd"));
    window->SaveCopyAs();
    // Linux lets nobody create a file under /proc, not even root, so this save fails whatever
    // rights the tests run with.
    ExpectFileDialog("/proc/history.vmd");
    Run(kFileSaveLocallyWithHistory);
    EXPECT_FALSE(window->Open(TempPath("missing.vmd")));

    // The asterisk shows that the added box still counts as unsaved, since the copy did not save
    // house.vmd. The copy does enter the recent list, ahead of the document, but neither failure
    // does.
    EXPECT_THAT(Title(), EndsWith("house.vmd*"));
    EXPECT_EQ(GetCurrentFileName(), TempPath("house.vmd"));
    EXPECT_THAT(RecentPaths(), ElementsAre(TempPath("copy.vmd"), TempPath("house.vmd")));
}

TEST_F(Documents, TheBackupOfUnsavedWorkGoesOnlyWhenAnotherFileHasReplacedIt) {
    const std::string other = MakeFile("other.vmd");
    ASSERT_TRUE(window->Open(MakeFile("house.vmd")));
    AddBox({20, 0, 0}, {30, 10, 10});
    // Writes the backup beside the sketch, under its name with a "b" added: house.vmd gives
    // house.vmdb.
    ASSERT_TRUE(AutoSave::Save(true));
    const std::string backup = TempPath("house.vmdb");
    ASSERT_TRUE(FileSystem::FileExists(backup));
    // This file exists, so opening it fails on its contents and not for want of a file.
    const std::string damaged = TempPath("damaged.vmd");
    ASSERT_TRUE(FileSystem::WriteFileSafely(damaged, "not a sketch"));

    // The user agrees to lose the changes, and then cancels, or chooses a file that cannot be read.
    ExpectQuestion("unsaved changes", "Confirm and discard");
    ExpectFileDialog("");
    Run(UICommand::kFileOpenLocally);
    ExpectQuestion("unsaved changes", "Confirm and discard");
    ExpectFileDialog(damaged);
    Run(UICommand::kFileOpenLocally);
    EXPECT_THAT(BalloonTexts(), HasSubstr("Unable to open damaged.vmd"));
    // Agreeing to discard is not enough by itself: the changed sketch is still the open one, so
    // its backup is still needed.
    EXPECT_TRUE(FileSystem::FileExists(backup));
    EXPECT_THAT(Title(), EndsWith("house.vmd*"));

    // This time the chosen file loads, and with house.vmd's changes really gone its backup goes
    // too.
    ExpectQuestion("unsaved changes", "Confirm and discard");
    ExpectFileDialog(other);
    Run(UICommand::kFileOpenLocally);
    EXPECT_THAT(Title(), EndsWith("other.vmd"));
    EXPECT_FALSE(FileSystem::FileExists(backup));
}

TEST_F(Documents, ASaveAskedForDuringAnotherFileOperationIsRefused) {
    ASSERT_TRUE(window->Open(MakeFile("house.vmd")));
    // The callback runs while Save As still waits in its dialog, so the save inside it is a second
    // file operation within the first. Rejecting the dialog afterwards lets the outer command end.
    ExpectDialog([](QDialog& dialog) {
        Run(kFileSaveLocally);
        dialog.reject();
    });
    Run(UICommand::kFileSaveAsLocally);
    EXPECT_THAT(BalloonTexts(), HasSubstr("Another file is being opened or saved"));

    int saves = 0;
    MessageListener script;
    // Asks for a save from within the message that a save has completed. If that were accepted, it
    // would send the message again and the two would call each other without end; a count of 1
    // shows it was refused.
    script.On(kSaveCompleted, [&] {
        ++saves;
        Run(kFileSaveLocally);
    });
    Run(kFileSaveLocally);
    EXPECT_EQ(saves, 1);
}

TEST_F(Documents, AScriptsSaveAsTheDocumentIsTheWindowsToo) {
    // The path is pasted between single quotes in the script, so it must not contain one. The last
    // argument decides whether the file becomes the document or is merely a copy.
    const auto save = [](const std::string& path, bool asDocument) {
        return EvaluateScript("Velmo.SaveFile('" + path + "', 0, " + (asDocument ? "true)" : "false)"), "").toBool();
    };
    AddBox();
    // Saved as a copy, the sketch stays untitled and unsaved, and the recent list stays empty.
    ASSERT_TRUE(save(TempPath("copy.vmd"), false));
    EXPECT_THAT(Title(), EndsWith("Untitled.vmd*"));
    EXPECT_THAT(RecentPaths(), IsEmpty());

    ASSERT_TRUE(save(TempPath("scripted.vmd"), true));
    EXPECT_THAT(Title(), EndsWith("scripted.vmd"));
    EXPECT_THAT(RecentPaths(), ElementsAre(TempPath("scripted.vmd")));

    // The window saves there in place from now on, without asking for a name.
    AddBox({0, 0, 0}, {1, 2, 3});
    EXPECT_THAT(Title(), EndsWith("scripted.vmd*"));
    Run(kFileSaveLocally);
    EXPECT_THAT(Title(), EndsWith("scripted.vmd"));
    EXPECT_THAT(RecentPaths(), ElementsAre(TempPath("scripted.vmd")));
}

// The sketch made between BeginRun and EndRun belongs to the test run. Were the title still
// house.vmd afterwards, the next save would put that empty sketch in the user's file.
TEST_F(Documents, ASketchLeftByAScriptTestDoesNotBecomeTheUsersFile) {
    ASSERT_TRUE(window->Open(MakeFile("house.vmd")));
    Velmo::Testing::BeginRun();
    NewFile(true);
    Velmo::Testing::EndRun();
    EXPECT_THAT(Title(), EndsWith("Untitled.vmd"));
}

TEST_F(Documents, OnlyAnExportedSketchThatWorkedIsRecorded) {
    AddBox();
    // "box" has become box.vmd by the time the export fails, as the balloon shows.
    ExpectFileDialog("/proc/box");
    window->ExportModel(Files::VmdExportOptions(), SaveOptions::All, {});
    EXPECT_THAT(BalloonTexts(), HasSubstr("Unable to export box.vmd.<br>No file can be made in this folder."));
    ExpectFileDialog(TempPath("box"));
    window->ExportModel(Files::VmdExportOptions(), SaveOptions::All, {});
    const std::pair<const char*, std::shared_ptr<Files::FileOptions>> others[] = {
        {"box.obj", std::make_shared<Files::ObjExportOptions>()},
        {"box.kmx", std::make_shared<Files::KmxExportOptions>()}};
    // These two are written to disk but stay out of the recent list, which holds just the exported
    // sketch. None of the exports renames the document or clears its asterisk.
    for (const auto& [name, options] : others) {
        ExpectFileDialog(TempPath(name));
        window->ExportModel(*options, SaveOptions::All, {});
        EXPECT_TRUE(FileSystem::FileExists(TempPath(name))) << name;
    }
    EXPECT_THAT(RecentPaths(), ElementsAre(TempPath("box.vmd")));
    EXPECT_THAT(Title(), EndsWith("Untitled.vmd*"));

    ExpectFileDialog(TempPath("view.png"));
    window->ExportImageAdvanced(320, 200);
    EXPECT_EQ(QImage(TempPath("view.png").c_str()).size(), QSize(320, 200));

    // A million by a million pixels would take about 4 terabytes at four bytes each, so the size
    // is refused and no file appears. The next picture is small enough to render, and it is the
    // writing that fails.
    window->SaveViewImage(TempPath("huge.png"), {1000000, 1000000});
    EXPECT_FALSE(FileSystem::FileExists(TempPath("huge.png")));
    window->SaveViewImage("/proc/view.png", {32, 32});
    EXPECT_THAT(BalloonTexts(), AllOf(HasSubstr("cannot be rendered at this size"), HasSubstr("could not be saved")));
}

TEST_F(Documents, TheBackupLinkOpensTheBackupWhateverTheFileIsCalled) {
    // The quote in this name would end the link's address early if it went into the balloon's
    // markup as it stands. Encoded, the quote becomes %22, the space %20 and the equals sign %3D.
    const std::string path = MakeFile("a\" href=\"b.vmd");
    QFile file(QString::fromStdString(path));
    // The copy with the added "b" plays the backup. The file is opened after that because
    // setFileTime works on an open file only; moving its date back a day makes the backup the
    // newer of the two.
    ASSERT_TRUE(file.copy(file.fileName() + "b") && file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);

    ASSERT_TRUE(window->Open(path));
    ASSERT_THAT(BalloonTexts(), HasSubstr("a%22%20href%3D%22b.vmdb\">Open it"));
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->text().contains("Open it"))
            continue;
        // The offer waits for an answer.
        for (const QTimer* timer : label->parentWidget()->findChildren<QTimer*>())
            EXPECT_FALSE(timer->isActive());
        // The address sent here is not the one in the link, yet the backup has to open all the
        // same: the offer knows its own file and does not take it from the link.
        emit label->linkActivated("velmo://elsewhere");
    }
    // The recovered sketch is saved nowhere yet.
    EXPECT_TRUE(WaitFor([&] { return Title().ends_with("b.vmd (backup, read-only)*"); })) << Title();
    EXPECT_TRUE(FileSystem::FileExists(path + "b"));

    ExpectQuestion("unsaved changes", "Cancel");
    Run(kFileNew);
    EXPECT_THAT(Title(), EndsWith("(backup, read-only)*"));
    ExpectQuestion("unsaved changes", "Confirm and discard");
    Run(kFileNew);
    EXPECT_THAT(Title(), EndsWith("Untitled.vmd"));
}

TEST_F(Documents, TheOfferOfABackupGoesWhenAnotherSketchTakesItsFilesPlace) {
    const std::string path = MakeFile("house.vmd");
    const std::string other = MakeFile("other.vmd");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.copy(QString::fromStdString(path + "b")) && file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    // Each case gives a label for failures, the step that replaces the sketch, and whether the
    // offer should still be there after it.
    const struct {
        const char* replacement;
        std::function<void()> replace;
        bool offerStays;
    } cases[] = {
        {"another file", [&] { EXPECT_TRUE(window->Open(other)); }, false},
        {"a new sketch", [&] { Run(kFileNew); }, false},
        {"a file that a script opens", [&] { EXPECT_TRUE(OpenFile(other)); }, false},
        // A failed open leaves the sketch, and the offer of its backup, as they were.
        {"a file that cannot be opened", [&] { EXPECT_FALSE(window->Open(TempPath("missing.vmd"))); }, true},
    };
    for (const auto& [replacement, replace, offerStays] : cases) {
        // Each round opens house.vmd again and needs its offer back, so from the second round on
        // this also shows that the backup outlived the previous replacement.
        ASSERT_TRUE(window->Open(path));
        ASSERT_THAT(BalloonTexts(), HasSubstr("Open it")) << replacement;
        replace();
        EXPECT_EQ(BalloonTexts().find("Open it") != std::string::npos, offerStays) << replacement;
    }
}

TEST_F(Documents, ARecoveredBackupGoesOnceTheSketchIsSavedAndNotBefore) {
    const std::string path = MakeFile("house.vmd");
    const std::string backup = path + "b";
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.copy(QString::fromStdString(backup)) && file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    ASSERT_TRUE(window->Open(path));
    ASSERT_THAT(BalloonTexts(), HasSubstr("Open it"));
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().contains("Open it"))
            emit label->linkActivated(QString::fromStdString("velmo://" + backup));
    }
    // An ASSERT, because the saves below say nothing about recovered work unless the backup is the
    // open document.
    ASSERT_TRUE(WaitFor([&] { return Title().ends_with("house.vmd (backup, read-only)*"); })) << Title();

    // A save that fails, and the copy that Save a Copy As makes, leave the recovered work in the backup alone.
    ExpectFileDialog("/proc/house.vmd");
    Run(kFileSaveLocally);
    EXPECT_THAT(BalloonTexts(), HasSubstr("Unable to save house.vmd"));
    ExpectFileDialog(TempPath("copy.vmd"));
    window->SaveCopyAs();
    ASSERT_TRUE(FileSystem::FileExists(TempPath("copy.vmd")));
    EXPECT_TRUE(FileSystem::FileExists(backup));
    EXPECT_THAT(Title(), EndsWith("(backup, read-only)*"));

    // Once the work is stored under another name the backup has served its purpose and goes, while
    // house.vmd itself stays.
    ExpectFileDialog(TempPath("recovered.vmd"));
    Run(kFileSaveLocally);
    EXPECT_THAT(Title(), EndsWith("recovered.vmd"));
    EXPECT_FALSE(FileSystem::FileExists(backup));
    EXPECT_TRUE(FileSystem::FileExists(path));
}

TEST_F(Documents, ADropOpensTheFirstFileOrWithControlImportsAll) {
    const std::vector<std::string> files = {MakeFile("first.vmd"), MakeFile("second.vmd")};
    // A drop with the right button is ignored: the sketch stays untitled and unchanged.
    Drop(files, Qt::RightButton);
    EXPECT_THAT(Title(), EndsWith("Untitled.vmd"));

    // With Ctrl the files are added to the current sketch, which therefore counts as changed. That
    // is why the plain drops after it have to ask before they open first.vmd.
    Drop(files, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_THAT(Title(), EndsWith("Untitled.vmd*"));

    ExpectQuestion("unsaved changes", "Cancel");
    Drop(files, Qt::LeftButton);
    EXPECT_THAT(Title(), EndsWith("Untitled.vmd*"));

    ExpectQuestion("unsaved changes", "Confirm and discard");
    Drop(files, Qt::LeftButton);
    EXPECT_THAT(Title(), EndsWith("first.vmd"));
}

TEST_F(Documents, AFileThatCannotBeOpenedIsReportedWithoutFirstAskingToDiscardTheSketch) {
    AddBox();
    const std::string notes = TempPath("notes.txt");
    ASSERT_TRUE(FileSystem::WriteFileSafely(notes, "text"));
    // The box is unsaved, yet no question is queued: the type of the file is refused before the
    // user is asked to give anything up.
    Drop({notes}, Qt::LeftButton);
    EXPECT_THAT(BalloonTexts(), HasSubstr("cannot read this type of file"));

    Menu().AddRecentFile(RecentFile(TempPath("gone.vmd")));
    // The entry is found by the end of its text, because a number stands before the name.
    for (QAction* action : Menu().actions()) {
        if (action->text().endsWith("gone.vmd"))
            action->trigger();
    }
    EXPECT_THAT(BalloonTexts(), HasSubstr("does not exist"));
    EXPECT_THAT(Title(), EndsWith("Untitled.vmd*"));
}

TEST_F(Documents, APictureIsImportedAtItsScale) {
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The extension is in capitals on purpose: the import has to recognise it regardless of case.
    ASSERT_TRUE(picture.save(TempPath("plan.PNG").c_str(), "PNG"));
    ExpectFileDialog(TempPath("plan.PNG"));
    Run(UICommand::kFileImportLocally);
    // Dropped with Ctrl, as any other file to import.
    Drop({TempPath("plan.PNG")}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(BalloonTexts(), "");

    const auto images = ImageManager::GetAllImages(Model::GetHistoryID(), SortOrder::TopFirst);
    ASSERT_EQ(images.size(), 2u);
    for (const auto& image : images) {
        // Applied to a diagonal of 1 by 1, the placement gives the picture's width and height. The
        // 100 by 50 pixels come to 21.872 by 10.936, which is 0.21872 a pixel both ways.
        const Gryph::Vector3d diagonal = image.second.placement * Gryph::Vector3d{1, 1, 0};
        EXPECT_NEAR(diagonal.x, 21.872, 1e-3);
        EXPECT_NEAR(diagonal.y, 10.936, 1e-3);
    }
}

TEST_F(Documents, TheRecentFilesAreTheLastEightEachOnce) {
    // The ninth name pushes out "1". The second "5" then moves the existing entry to the front
    // instead of adding another, so the order is 5, R&D, 8, 7, 6, 4, 3, 2.
    for (const char* name : {"1", "2", "3", "4", "5", "6", "7", "8", "R&D", "5"})
        Menu().AddRecentFile(RecentFile(name));
    EXPECT_THAT(RecentPaths(), ElementsAre("5", "R&D", "8", "7", "6", "4", "3", "2"));
    // Qt takes a single ampersand in an entry's text as the mark of its access key, so the one in
    // the name has to be doubled.
    EXPECT_THAT(Menu().actions(), Contains(Property(&QAction::text, "&2 R&&D")));

    // The cloud entry takes the front and pushes out "2". The broadcast then removes it, and seven
    // remain because "2" does not come back.
    Menu().AddRecentFile(CloudEntry("tower.vmd"));
    kPelloraAuthenticationStatusChanged.Broadcast();
    EXPECT_THAT(RecentPaths(), ElementsAre("5", "R&D", "8", "7", "6", "4", "3"));
}

TEST_F(Documents, ACloudDocumentsNameCannotLeadOutOfTheTemporaryFolder) {
    const std::string victim = MakeFile("victim.vmd");
    // Joined to a folder as it stands, this name would climb to the root and come down again on
    // the victim's own path. Only its last part may count, as the title shows.
    ASSERT_TRUE(OpenFromCloud("../../../../../../.." + victim));
    EXPECT_TRUE(FileSystem::FileExists(victim));
    EXPECT_FALSE(FileSystem::FileExists(FileSystem::GetTemporaryFolder() + "victim.vmd"));
    EXPECT_THAT(Title(), EndsWith(" - Hub/Project/victim.vmd"));

    // Nothing that could name a file is left of "..", so the open reports failure.
    EXPECT_FALSE(OpenFromCloud(".."));
    EXPECT_THAT(BalloonTexts(), HasSubstr("could not be stored"));
}

TEST_F(Documents, ALocalFileNeverKeepsTheCloudRecordsOfTheLastDocument) {
    const std::string local = MakeFile("local.vmd");
    ASSERT_TRUE(OpenFromCloud("tower.vmd"));
    ASSERT_TRUE(window->Open(local));
    EXPECT_FALSE(window->GetDocument().file.IsCloudDocument());

    // An upload's end can be reported after the user has moved on to a local file. The report must
    // not tie that file to the cloud, so the list stays as the two opens left it.
    emit window->FinishedUploadProcessSignal(true, "local.obj", DepotraDocsActionType::Export);
    QCoreApplication::sendPostedEvents();
    EXPECT_THAT(RecentPaths(), ElementsAre(local, "Hub/Project/tower.vmd"));
}

} // namespace
