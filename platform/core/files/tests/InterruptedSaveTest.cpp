#include "core/files/FileFormat.h"
#include "core/files/Files.h"
#include "core/system/FileSystem.h"
#include "gryph/model/Model.h"
#include "gryph/model/Transaction.h"
#include "testing/ModelFixture.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <random>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Velmo;

/// A save that is cut short, by the end of the process or of the disk, leaves the file as it was or as it was to
/// become, whole.
class InterruptedSaveTest : public ModelFixture {
protected:
    InterruptedSaveTest() {
        for (int i = 0; i < 300; ++i)
            AddCube(1, 2 * i);
        EXPECT_TRUE(SaveFile(sketch));
    }

    /// The number of objects in the saved sketch; fails the test when the file is not a whole sketch.
    std::size_t SavedObjects() const {
        std::size_t count = 0;
        const Gryph::Result read =
            Gryph::Attempt([&] { count = Files::FindFormat("vmd")->read({sketch}).model->Root().Elements().size(); });
        EXPECT_TRUE(read) << read.GetErrorString();
        return count;
    }

    /// Removes the drafts that a cut-short save leaves beside the file, and counts them.
    int RemoveDrafts() const {
        int drafts = 0;
        for (const auto& entry : std::filesystem::directory_iterator(FileSystem::GetParentFolder(sketch)))
            if (entry.path().filename().string().starts_with(".velmo-"))
                drafts += std::filesystem::remove(entry.path());
        return drafts;
    }

    const std::string sketch = TempPath("interrupted.vmd");
};

TEST_F(InterruptedSaveTest, KillingTheProcessDuringSavesLeavesAWholeFile) {
    std::mt19937 random(20);
    std::uniform_int_distribution<int> delay(0, 20000);
    const std::size_t before = SavedObjects();
    int interrupted = 0;
    for (int kill = 0; kill < 200; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            // Each save holds one more cube than the last, so a file is either the one before or the one after.
            try {
                for (bool first = true;; first = false) {
                    AddCube(1, 0, root);
                    if (SaveFile(sketch) && first && write(ready[1], "s", 1) != 1)
                        break;
                }
            } catch (...) {
            }
            _exit(1);
        }
        close(ready[1]);
        char signal = 0;
        ASSERT_EQ(read(ready[0], &signal, 1), 1) << "the saver has not saved";
        close(ready[0]);
        usleep(delay(random));
        ASSERT_EQ(::kill(saver, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(saver, &status, 0), saver);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::size_t objects = SavedObjects();
        ASSERT_GT(objects, before) << "after kill " << kill;
        interrupted += RemoveDrafts();
    }
    // Otherwise every kill fell between two saves, and the test proved nothing.
    EXPECT_GT(interrupted, 0);
}

TEST_F(InterruptedSaveTest, ASaveThatFillsTheDiskLeavesTheOldFileAndTheSketchUnsaved) {
    const std::string old = FileSystem::ReadFile(sketch).value_or("");
    for (int i = 0; i < 300; ++i)
        AddCube(1, 2 * i, root);

    // Files may grow no larger than half the old one: writing beyond fails as on a full disk.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit full{old.size() / 2, limit.rlim_max};
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    notifications.clear();
    const bool saved = SaveFile(sketch);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_THAT(notifications[0], testing::HasSubstr("Unable to save interrupted.vmd."));
    EXPECT_EQ(FileSystem::ReadFile(sketch), old);
    EXPECT_EQ(RemoveDrafts(), 0);
    EXPECT_TRUE(Model::IsModified());

    EXPECT_TRUE(SaveFile(sketch));
    EXPECT_EQ(SavedObjects(), 600u);
}
