/*
 * Shows a collaboration chat and sends what the user types. Return in the input line broadcasts
 * the text as kChatEmit, and each kChatReceived message is formatted as HTML and appended to the
 * history. FormatMessage escapes the name and the text, so markup typed by a peer shows as plain
 * characters, while ShowChat appends its HTML as given.
 */
#include "ui/collaboration/ChatWidget.h"

#include "core/collaboration/Collaboration.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Velmo;

ChatWidget::ChatWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("ChatWidget");
    output = new QTextEditEx(this);
    output->setObjectName("ChatOutputBox");
    output->setReadOnly(true);
    output->setAcceptRichText(true);
    input = new QLineEditEx(this);
    input->setObjectName("ChatInputBox");
    input->setPlaceholderText(QTr("Type to chat..."));
    input->setContentsMargins(10, 0, 10, 0);
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(output, 1);
    layout->addWidget(input);
    connect(input, &QLineEdit::returnPressed, this, &ChatWidget::ChatEntered);
    MessageBroadcaster::SubscribeToMessage(this, kChatReceived);
}

ChatWidget::~ChatWidget() = default;

void ChatWidget::ChatEntered() {
    std::string text = input->text().toStdString();
    text.resize(std::strlen(text.c_str())); // up to a NUL character
    input->clear();
    // The text is not added to the history here; that happens only for messages that arrive
    // through kChatReceived.
    kChatEmit.Broadcast({text, 0});
}

void ChatWidget::ShowChat(const char* html) {
    if (output)
        output->append(QString::fromUtf8(html ? html : ""));
}

QString ChatWidget::FormatMessage(const Collaboration::ChatMessage& message) {
    const QString text = QString::fromStdString(message.text).toHtmlEscaped();
    if (message.senderName.empty())
        return "<i>" + text + "</i>";
    QString prefix;
    QString suffix;
    // Black counts as no colour, so such a name keeps the widget's own text colour.
    if (message.color != std::array<double, 3>{0, 0, 0}) {
        prefix = "<font color=\"#";
        // Each component is clamped to a byte, so that a peer's odd colour still makes a valid colour value.
        for (const double component : message.color) {
            // Components are on a scale to 255: 127.9 becomes 7f and -300 becomes ff. NaN is
            // caught first, since it has no integer value to convert to.
            const double byte = std::isnan(component) ? 0 : std::min(std::trunc(std::abs(component)), 255.0);
            prefix += QString("%1").arg(qulonglong(byte), 2, 16, QChar('0'));
        }
        prefix += "\">";
        suffix = "</font>";
    }
    return "<b>" + prefix + QString::fromStdString(message.senderName).toHtmlEscaped() + suffix + "</b> " + text;
}

void ChatWidget::ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct& payload) {
    // Messages are told apart by address, not by content.
    if (&message == &kChatReceived)
        output->append(FormatMessage(decltype(kChatReceived)::extract(payload)));
}
