#include "core/ipc/CmdProcessor.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <poll.h>
#include <sys/socket.h>

#include <optional>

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

} // namespace

TEST(CmdProcessor, APeerThatDoesNotReadItsAnswersHoldsUpNoOtherAndIsCutOffPastTheBound) {
    // The handler answers on the serving thread, as a refusal is answered: a megabyte for each line that asks.
    const QTemporaryDir folder;
    const std::string name = "answers";
    const std::string megabyte(1 << 20, 'a');
    CmdProcessorPool pool(
        name,
        [&](json command, IIPC* peer) {
            if (peer && command.is_object())
                peer->Write(command.contains("large") ? megabyte : "small");
        },
        "test", folder.path().toStdString() + "/");
    ASSERT_TRUE(pool.Start());
    const auto ask = [&](int lines, const std::string& what) {
        Descriptor peer = Connect(name, folder.path().toStdString() + "/");
        for (int line = 0; line < lines; ++line)
            EXPECT_TRUE(SendLine(peer, "{\"" + what + "\": true}"));
        return peer;
    };

    const Descriptor slow = ask(8, "large");
    const Descriptor other = ask(1, "small");
    shutdown(other.Get(), SHUT_WR);
    EXPECT_EQ(ReadToEnd(other), "small\n") << "answered while the slow peer has taken nothing";
    shutdown(slow.Get(), SHUT_WR);
    std::string all;
    for (int line = 0; line < 8; ++line)
        all += megabyte + "\n";
    EXPECT_TRUE(ReadToEnd(slow) == all) << "every answer whole, in order";

    const Descriptor stalled = ask(80, "large");
    const Descriptor later = ask(1, "small");
    shutdown(later.Get(), SHUT_WR);
    EXPECT_EQ(ReadToEnd(later), "small\n");
    const std::optional<std::string> taken = ReadToEnd(stalled);
    ASSERT_TRUE(taken) << "its answers end";
    EXPECT_LT(taken->size(), std::size_t(64 << 20)) << "what waited for it was let go";
}
