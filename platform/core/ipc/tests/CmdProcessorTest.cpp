#include "core/ipc/CmdProcessor.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <QTemporaryDir>

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

using namespace Velmo::IPC;

namespace {

/// What comes until the peer's end; nothing when nothing more comes for a minute before it.
std::optional<std::string> ReadToEnd(const Descriptor& socket) {
    std::string text;
    char buffer[64 << 10];
    for (pollfd wait{.fd = socket.Get(), .events = POLLIN}; poll(&wait, 1, 60000) > 0;) {
        const ssize_t count = read(socket.Get(), buffer, sizeof buffer);
        if (count <= 0)
            return text;
        text.append(buffer, std::size_t(count));
    }
    return std::nullopt;
}

/// Exactly so many bytes, or fewer when the peer ends or nothing comes for a minute.
std::string ReadBytes(const Descriptor& socket, std::size_t size) {
    std::string text(size, '\0');
    std::size_t taken = 0;
    for (pollfd wait{.fd = socket.Get(), .events = POLLIN}; taken < size && poll(&wait, 1, 60000) > 0;) {
        const ssize_t count = read(socket.Get(), text.data() + taken, size - taken);
        if (count <= 0)
            break;
        taken += std::size_t(count);
    }
    text.resize(taken);
    return text;
}

/// The bytes the heap holds for the program, in every arena and in blocks of their own.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

/// A pool whose handler answers on the serving thread, as a refusal is answered: a megabyte for each line that asks
/// for "large", a short line for any other.
class AnsweringPool : public testing::Test {
protected:
    const QTemporaryDir folder;
    const std::string name = "answers";
    const std::string megabyte = std::string(1 << 20, 'a');
    CmdProcessorPool pool{name,
                          [this](json command, IIPC* peer) {
                              if (peer && command.is_object())
                                  peer->Write(command.contains("large") ? megabyte : "small");
                          },
                          "test", folder.path().toStdString() + "/"};

    void SetUp() override { ASSERT_TRUE(pool.Start()); }

    /// A peer that has sent so many lines.
    Descriptor Ask(int lines, const std::string& what) {
        Descriptor peer = Connect(name, folder.path().toStdString() + "/");
        for (int line = 0; line < lines; ++line)
            EXPECT_TRUE(SendLine(peer, "{\"" + what + "\": true}"));
        return peer;
    }
};

} // namespace

TEST_F(AnsweringPool, APeerThatDoesNotReadItsAnswersHoldsUpNoOtherAndIsCutOffPastTheBound) {
    const Descriptor slow = Ask(8, "large");
    const Descriptor other = Ask(1, "small");
    shutdown(other.Get(), SHUT_WR);
    EXPECT_EQ(ReadToEnd(other), "small\n") << "answered while the slow peer has taken nothing";
    shutdown(slow.Get(), SHUT_WR);
    std::string all;
    for (int line = 0; line < 8; ++line)
        all += megabyte + "\n";
    EXPECT_TRUE(ReadToEnd(slow) == all) << "every answer whole, in order";

    const Descriptor stalled = Ask(80, "large");
    const Descriptor later = Ask(1, "small");
    shutdown(later.Get(), SHUT_WR);
    EXPECT_EQ(ReadToEnd(later), "small\n");
    const std::optional<std::string> taken = ReadToEnd(stalled);
    ASSERT_TRUE(taken) << "its answers end";
    EXPECT_LT(taken->size(), std::size_t(64 << 20)) << "what waited for it was let go";
}

TEST_F(AnsweringPool, APeerThatHasTakenALargeAnswerLeavesNoRoomForItHeld) {
    const Descriptor peer = Ask(1, "small");
    ASSERT_EQ(ReadBytes(peer, 6), "small\n");
    const std::size_t before = HeapInUse();

    // Eight answers wait at once, far beyond what the socket's buffer takes, before the peer reads any.
    for (int line = 0; line < 8; ++line)
        ASSERT_TRUE(SendLine(peer, R"({"large": true})"));
    {
        std::string all;
        for (int line = 0; line < 8; ++line)
            all += megabyte + "\n";
        ASSERT_TRUE(ReadBytes(peer, all.size()) == all);
    }
    // Its answer is written after the last send of the large ones has finished.
    ASSERT_TRUE(SendLine(peer, R"({"small": true})"));
    ASSERT_EQ(ReadBytes(peer, 6), "small\n");

    EXPECT_LT(HeapInUse(), before + (1 << 20)) << "the eight megabytes' room is given back while the peer stays";
}

TEST_F(AnsweringPool, StoppingWaitsOnlyBrieflyForAPeerThatDoesNotRead) {
    const Descriptor stalled = Ask(8, "large");
    // Answered once the serving thread has read it, after the stalled peer's lines, whose answers lie far beyond the
    // socket's buffer.
    const Descriptor probe = Ask(1, "small");
    shutdown(probe.Get(), SHUT_WR);
    ASSERT_EQ(ReadToEnd(probe), "small\n");

    const auto start = std::chrono::steady_clock::now();
    pool.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "a blocking send waits 10 s";
    const std::optional<std::string> taken = ReadToEnd(stalled);
    ASSERT_TRUE(taken) << "its answers end";
    EXPECT_LT(taken->size(), 8 * megabyte.size());
}

TEST(CmdProcessorPool, APeerThatHasEndedIsLetGoOnceWhoeverHeldItToAnswerIsDone) {
    // The handler keeps the first peer to answer it later, when the second asks. By then the serving thread has seen
    // the first one end, while it was still held.
    const QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/";
    std::shared_ptr<IIPC> held;
    CmdProcessorPool pool(
        "held",
        [&](json command, IIPC* peer) {
            if (!peer || !command.is_object())
                return;
            if (command.contains("hold"))
                held = peer->shared_from_this();
            else if (held)
                std::exchange(held, nullptr)->Write("late");
        },
        "test", path);
    ASSERT_TRUE(pool.Start());
    const Descriptor first = Connect("held", path);
    ASSERT_TRUE(SendLine(first, R"({"hold": true})"));
    shutdown(first.Get(), SHUT_WR);
    const Descriptor second = Connect("held", path);
    ASSERT_TRUE(SendLine(second, R"({"answer": true})"));
    EXPECT_EQ(ReadToEnd(first), "late\n") << "the answer, then the end, and not a connection kept open for good";
}
