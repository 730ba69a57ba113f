#pragma once

#include "core/app/Application.h"
#include "core/files/Files.h"
#include "core/messages/MessageListener.h"
#include "core/notifications/UI.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

/// Records the names of all messages, in order.
class MessageLog : public Velmo::MessageListener {
public:
    MessageLog() {
        allMessagesHandler = [this](const auto& message, const auto&) { names.push_back(message.GetName()); };
        Velmo::MessageBroadcaster::SubscribeToAllMessages(this);
    }

    long Count(const Velmo::MessageStruct& message) const { return std::ranges::count(names, message.GetName()); }

    std::vector<std::string> names;
};

/// A running core with default settings and a new sketch, a scratch folder, and a record of the notifications.
class CoreFixture : public testing::Test {
protected:
    CoreFixture() {
        QSettings().clear();
        Velmo::Initialize("");
        Velmo::UI::SetNativeShowNotification([this](const std::string& text, auto...) {
            notifications.push_back(text);
            return Velmo::NotificationHandle();
        });
    }

    ~CoreFixture() override { Velmo::Terminate(); }

    /// A path in a folder that is deleted after the test.
    std::string TempPath(const std::string& name) const { return folder.path().toStdString() + "/" + name; }

    std::vector<std::string> notifications;

private:
    QTemporaryDir folder;
};
