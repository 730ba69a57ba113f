/*
 * Tests when a backup is due, where it is written and which backups are left alone, using real
 * files in a temporary folder. The tests set file times by hand where the newer of two files
 * decides, since saves in quick succession could carry nearly the same time.
 */
#include "core/autosave/AutoSave.h"

#include "core/system/FileSystem.h"
#include "testing/ModelFixture.h"
#include "testing/TestApplication.h"

#include <atomic>
#include <filesystem>

using namespace Velmo;
using namespace std::chrono_literals;

class AutoSaveTest : public ModelFixture {
protected:
    const std::string document = TempPath("house.vmd");
    const std::string backup = TempPath("house.vmdb");
};

TEST_F(AutoSaveTest, TheBackupFollowsTheSketchAndLeavesItModified) {
    AddCube(1);
    // Changes alone do not make a backup due while auto-save is off.
    EXPECT_FALSE(AutoSave::Save(false));
    AutoSave::Enable();
    const std::string untitledFolder = AutoSave::GetConfig().directory;
    EXPECT_TRUE(AutoSave::Save(false));
    EXPECT_TRUE(Model::IsModified());
    EXPECT_FALSE(AutoSave::WillAutoSave());
    EXPECT_EQ(FileSystem::GetContentsOfDirectory(untitledFolder, "vmdb").size(), 1u);

    SaveFile(document, SaveOptions::All, {}, true);
    // The saved sketch needs no backup, so the untitled one is gone and nothing is due until the
    // next edit.
    EXPECT_TRUE(FileSystem::GetContentsOfDirectory(untitledFolder, "vmdb").empty());
    EXPECT_FALSE(AutoSave::Save(false));
    AddCube(2, 5);
    EXPECT_TRUE(AutoSave::Save(false));

    AutoSave::Cleanup(true);
    EXPECT_FALSE(FileSystem::FileExists(backup));
    // Without its backup the same revision is due again, although nothing was edited.
    EXPECT_TRUE(AutoSave::WillAutoSave());
}

TEST_F(AutoSaveTest, ABackupOfAnEarlierRunIsOfferedOnlyWhenNewerAndIsNeverCleanedUp) {
    SaveFile(document);
    AddCube(2);
    SaveFile(backup);
    const auto saved = std::filesystem::last_write_time(document);
    std::filesystem::last_write_time(backup, saved - 1min);
    EXPECT_EQ(AutoSave::GetExistingBackupFile(document), "");
    std::filesystem::last_write_time(backup, saved + 1min);
    EXPECT_EQ(AutoSave::GetExistingBackupFile(document), backup);
    // A backup's own path maps to itself, and no file is newer than itself.
    EXPECT_EQ(AutoSave::GetExistingBackupFile(backup), "");

    OpenFile(document);
    // This run wrote no backup, so even discarding changes must leave the file, which the next
    // open needs.
    AutoSave::Cleanup(true);
    ASSERT_TRUE(OpenFile(backup));
    EXPECT_EQ(Volume(), 8);
    // An opened backup counts as untitled, so the next auto-save goes to the user's folder and not
    // over it.
    EXPECT_TRUE(AutoSave::GetConfig().untitled);
}

TEST_F(AutoSaveTest, ANewerBackupOfAnEarlierRunIsNotWrittenOverUntilTheSketchIsSaved) {
    ASSERT_TRUE(SaveFile(document, SaveOptions::All, {}, true));
    AddCube(2);
    ASSERT_TRUE(SaveFile(backup));
    const auto now = std::filesystem::file_time_type::clock::now();
    // Both times lie in the past, the document's before the backup's, so that the save further
    // down makes the document the newer one.
    std::filesystem::last_write_time(document, now - 2min);
    std::filesystem::last_write_time(backup, now - 1min);
    const std::optional<std::string> recovered = FileSystem::ReadFile(backup);
    AutoSave::Enable();
    AddCube(1, 5);
    EXPECT_FALSE(AutoSave::Save(false));
    EXPECT_EQ(FileSystem::ReadFile(backup), recovered);

    // Saved, the sketch is newer than that backup, whose work the user has let go.
    ASSERT_TRUE(SaveFile(document, SaveOptions::All, {}, true));
    AddCube(1, 10);
    EXPECT_TRUE(AutoSave::Save(false));
    EXPECT_NE(FileSystem::ReadFile(backup), recovered);
}

TEST_F(AutoSaveTest, TheTimerCallsOnlyTheLatestCallbackAtTheNewInterval) {
    std::atomic<int> first = 0;
    std::atomic<int> second = 0;
    AutoSave::Enable();
    AutoSave::StartSignalThread([&] { ++first; });
    AutoSave::StartSignalThread([&] { ++second; });
    AutoSave::Config config = AutoSave::GetConfig();
    // Zero is raised to the shortest interval, so the callback comes after about a second.
    config.intervalMilliseconds = 0;
    AutoSave::SetConfig(config);
    EXPECT_TRUE(WaitFor([&] { return second > 0; }));
    // Disabling joins the timer thread, so no callback can touch the local counters once the test
    // returns.
    AutoSave::Disable();
    EXPECT_EQ(first, 0);
}
