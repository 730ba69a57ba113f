/*
 * Checks the promises of the message bus and of posting to the GUI thread: one handler per
 * message, listeners that change during a broadcast, one delivery per listener, and the move from
 * a worker to the GUI thread. The tests share one message, kCounted, and each uses its own
 * listeners, which unsubscribe when they go out of scope.
 */
#include "core/messages/GuiThread.h"
#include "core/messages/MessageListener.h"
#include "testing/TestApplication.h"

#include <QObject>

#include <gtest/gtest.h>

#include <thread>

namespace Velmo {

// The macro takes the type from this declaration, and `extern` keeps a const object from being
// local to the file.
extern const Message<int> kCounted;
VELMO_DEFINE_MESSAGE(kCounted);

TEST(MessageBus, ASecondHandlerReplacesTheFirst) {
    std::vector<int> heard;
    MessageListener listener;
    // The -1 would show up in `heard` if this handler were still called.
    listener.On(kCounted, [&] { heard.push_back(-1); });
    listener.On(kCounted, [&](int count) { heard.push_back(count); });
    kCounted.Broadcast(7);
    EXPECT_EQ(heard, std::vector{7});
}

TEST(MessageBus, ListenersMayComeAndGoDuringABroadcast) {
    std::string heard;
    auto first = std::make_unique<MessageListener>();
    auto second = std::make_unique<MessageListener>();
    MessageListener late;
    // This handler destroys its own listener and the next one, then subscribes a third. The bus
    // calls a copy of the handler, so its captures still exist for the last line. `second` is
    // skipped because its entry is now null, and `late` is not in the list being delivered.
    first->On(kCounted, [&] {
        first.reset();
        second.reset();
        late.On(kCounted, [&] { heard += "late "; });
        heard += "first ";
    });
    second->On(kCounted, [&] { heard += "second "; });

    kCounted.Broadcast(1);
    EXPECT_EQ(heard, "first ");
    kCounted.Broadcast(2);
    EXPECT_EQ(heard, "first late ");
}

TEST(MessageBus, AListenerToEverythingHearsEachMessageOnceWithItsNameAndJson) {
    std::vector<std::string> heard;
    MessageListener listener;
    listener.allMessagesHandler = [&](const MessageStruct& message, const MessagePayloadStruct& payload) {
        heard.push_back(message.GetName() + message.PayloadToJson(payload).dump());
    };
    // The listener is subscribed three ways, to the message itself, to everything and by name, yet
    // must hear it once.
    listener.AddMessageHandler(kCounted, listener.allMessagesHandler);
    MessageBroadcaster::SubscribeToAllMessages(&listener);
    EXPECT_EQ(MessageBroadcaster::SubscribeToMessage(&listener, "kCounted"), &kCounted);
    EXPECT_EQ(MessageBroadcaster::SubscribeToMessage(&listener, "kUnknown"), nullptr);

    kCounted.Broadcast(3);
    // The name is followed by the payload's JSON, so 3 gives "kCounted3".
    EXPECT_EQ(heard, std::vector<std::string>{"kCounted3"});
}

TEST(MessageBus, ABroadcastFromAWorkerArrivesOnTheGuiThread) {
    std::optional<bool> onGuiThread;
    MessageListener listener;
    listener.On(kCounted, [&] { onGuiThread = IsGuiThread(); });
    std::thread([] { kCounted.Broadcast(1); }).join();
    // The worker has finished, but its message waits in the event loop, which runs only in the
    // WaitFor below.
    EXPECT_FALSE(onGuiThread.has_value());
    ASSERT_TRUE(WaitFor([&] { return onGuiThread.has_value(); }));
    EXPECT_TRUE(*onGuiThread);
}

TEST(GuiThread, CallsPostedFromAWorkerRunThereInTurnUnlessTheirReceiverHasGone) {
    std::vector<std::string> ran;
    const auto note = [&](const std::string& what) { ran.push_back(IsGuiThread() ? what : what + " off the thread"); };
    const auto kept = std::make_unique<QObject>();
    auto gone = std::make_unique<QObject>();
    std::thread([&] {
        PostToGuiThread([&] { note("first"); });
        PostToGuiThread(gone.get(), [&] { note("for the receiver that went"); });
        PostToGuiThread(kept.get(), [&] { note("for the receiver that stays"); });
        PostToGuiThread([&] { note("last"); });
    }).join();
    EXPECT_TRUE(ran.empty());
    // The receiver goes after its work was posted and before the event loop runs, so the check has
    // to happen when the work's turn comes.
    gone.reset();
    // Waiting for the last call is enough, since posted calls run in the order they were posted.
    ASSERT_TRUE(WaitFor([&] { return !ran.empty() && ran.back().starts_with("last"); }));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "for the receiver that stays", "last"}));
}

} // namespace Velmo
