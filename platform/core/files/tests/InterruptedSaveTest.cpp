#include "core/files/FileFormat.h"
#include "core/files/Files.h"
#include "core/ipc/Pipe.h"
#include "core/system/FileSystem.h"
#include "gryph/model/Model.h"
#include "gryph/model/Transaction.h"
#include "testing/ModelFixture.h"

#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Velmo;

/// A save that is cut short, by the end of the process or of the disk, leaves the file as it was or as it was to
/// become, whole.
class InterruptedSaveTest : public ModelFixture {
protected:
    InterruptedSaveTest() {
        for (int i = 0; i < 50; ++i)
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

/// A child process that saves, and is killed when the test is done with it, however that ends.
struct Saver {
    pid_t pid;

    ~Saver() { Kill(); }

    /// Whether the kill ended it. Once it has, there is nothing left to kill.
    bool Kill() {
        int status = 0;
        const bool killed = pid > 0 && ::kill(pid, SIGKILL) == 0 && waitpid(pid, &status, 0) == pid;
        pid = 0;
        return killed && WIFSIGNALED(status);
    }
};

TEST_F(InterruptedSaveTest, KillingTheProcessDuringSavesLeavesAWholeFile) {
    // A kill follows the start of a save's draft by a random moment: during its writing, its flush or its renaming,
    // or after it.
    const IPC::Descriptor watch(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    const int drafts = watch.Get();
    ASSERT_GE(drafts, 0);
    ASSERT_GE(inotify_add_watch(drafts, FileSystem::GetParentFolder(sketch).c_str(), IN_CREATE), 0);
    /// Whether a draft has been made since the last call; waits up to a minute for one.
    const auto draftStarted = [drafts](bool wait) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(wait ? 1 : 0);
        alignas(inotify_event) char events[4096];
        bool started = false;
        for (pollfd request{drafts, POLLIN, 0}; !started && poll(&request, 1, wait ? 100 : 0) >= 0;) {
            for (ssize_t size = 0; (size = read(drafts, events, sizeof events)) > 0;)
                for (ssize_t at = 0; at < size;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                    started |= event->len > 0 && std::string_view(event->name).starts_with(".velmo-");
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            if (std::chrono::steady_clock::now() >= deadline)
                break;
        }
        return started;
    };
    std::mt19937 random(20);
    std::uniform_int_distribution<int> delay(0, 3000);
    const std::size_t before = SavedObjects();
    int interrupted = 0;
    for (int kill = 0; kill < 200; ++kill) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each save holds one more cube than the last, so a file is either the one before or the one after.
            try {
                for (;;) {
                    AddCube(1, 0, root);
                    SaveFile(sketch);
                }
            } catch (...) {
            }
            _exit(1);
        }
        Saver saver{pid};
        ASSERT_TRUE(draftStarted(true)) << "the saver has not saved";
        usleep(delay(random));
        ASSERT_TRUE(saver.Kill());

        ASSERT_GE(SavedObjects(), before) << "after kill " << kill;
        interrupted += RemoveDrafts();
        draftStarted(false); // forgets the drafts of this saver
    }
    // Otherwise every kill came after the save had finished, and the test proved nothing.
    EXPECT_GT(interrupted, 0);
}

TEST_F(InterruptedSaveTest, ASaveThatFillsTheDiskLeavesTheOldFileAndTheSketchUnsaved) {
    const std::string old = FileSystem::ReadFile(sketch).value_or("");
    for (int i = 50; i < 100; ++i)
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
    EXPECT_EQ(SavedObjects(), 100u);
}
