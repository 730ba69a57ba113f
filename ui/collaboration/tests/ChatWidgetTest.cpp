/*
 * Checks how chat messages become HTML, and how the chat widget's input and output boxes connect
 * to the core's chat messages.
 */
#include "ui/collaboration/ChatWidget.h"
#include "core/collaboration/Collaboration.h"
#include "testing/CoreFixture.h"
#include "ui/common/ExWidgets.h"

#include <QTest>

#include <cmath>

using namespace Velmo;
using Velmo::Collaboration::ChatMessage;

using ChatWidgetTest = CoreFixture;

TEST_F(ChatWidgetTest, SendersAreBoldInTheirColourAndTextStaysText) {
    // Black gets no font tag. The other colours fix how odd parts are treated: 16.7 is cut to 16,
    // hex 10; 256 and 1e300 stop at ff; -1 gives 01 and -300 gives ff, so the sign is dropped; NaN
    // gives 00. A message without a sender is set in italics.
    const struct {
        ChatMessage message;
        QString html;
    } cases[] = {
        {{"a", "Ann", "hi", {255, 0, 128}}, "<b><font color=\"#ff0080\">Ann</font></b> hi"},
        {{"a", "Ann", "hi", {0, 0, 0}}, "<b>Ann</b> hi"},
        {{"a", "Ann", "hi", {16.7, 256, -1}}, "<b><font color=\"#10ff01\">Ann</font></b> hi"},
        {{"a", "Ann", "hi", {NAN, 1e300, -300}}, "<b><font color=\"#00ffff\">Ann</font></b> hi"},
        {{"", "", "Bob joined", {}}, "<i>Bob joined</i>"},
        {{"a", "A<b>", "1 < 2 & \"x\"", {}}, "<b>A&lt;b&gt;</b> 1 &lt; 2 &amp; &quot;x&quot;"},
    };
    for (const auto& [message, html] : cases)
        EXPECT_EQ(ChatWidget::FormatMessage(message).toStdString(), html.toStdString());
}

TEST_F(ChatWidgetTest, ReturnSendsTheLineAndReceivedMessagesAreAppended) {
    ChatWidget chat(nullptr);
    std::vector<std::string> sent;
    MessageListener listener;
    listener.On(kChatEmit, [&](const std::pair<std::string, int>& text) { sent.push_back(text.first); });
    auto* input = chat.findChild<QLineEditEx*>("ChatInputBox");
    ASSERT_TRUE(input);
    input->setText("hello");
    // The first Return empties the box, so the second one sends an empty line, which is expected
    // too.
    QTest::keyClick(input, Qt::Key_Return);
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(sent, (std::vector<std::string>{"hello", ""}));
    EXPECT_TRUE(input->text().isEmpty());

    kChatReceived.Broadcast({"a", "Ann", "<hi>", {0, 0, 0}});
    const QString shown = chat.findChild<QTextEditEx*>("ChatOutputBox")->toPlainText();
    // The sent "hello" is not in the output box; just the received message is, with its angle
    // brackets shown as text.
    EXPECT_EQ(shown.toStdString(), "Ann <hi>");
}
