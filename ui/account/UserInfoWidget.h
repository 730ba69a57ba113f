#pragma once

#include "core/messages/MessageListener.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;

/// The account flyout under the toolbar's account button: the signed-in user's picture, name, e-mail address and
/// account id with a "Sign Out" button, or only a "Sign In" button. The keys it has no use for go to the window it
/// hangs from, as a flyout's do.
class UserInfoWidget : public QFrame, public Velmo::MessageListener {
    Q_OBJECT
public:
    explicit UserInfoWidget(QWidget* parent);
    ~UserInfoWidget() override;

    /// Shows the flyout under the anchor's bottom-left corner, or hides it when it is open for that anchor.
    void PopupUnder(QWidget* anchor);
    /// Fills the flyout from the sign-in manager.
    void UpdateUserInfo();
    /// Empties name, e-mail and account id and shows the default picture again.
    void ResetUserInfo();
    /// Resets every flyout; the sign-in manager's notice of an environment switch.
    static void ResetAll();

    QPushButton* GetSignInButton() const { return signInButton; }

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void NetworkManagerFinished(QNetworkReply* reply);
    void SetAnchorOpen(bool open);

    QNetworkAccessManager* networkManager;
    QWidget* panel;
    QLabel* avatar;
    QLabel* nameHeading;
    QLabel* emailValue;
    QLabel* accountIdValue;
    QPushButton* copyButton;
    QPushButton* signInButton;
    QNetworkReply* avatarReply = nullptr;

    /// Null once the anchor is gone, which may be before the flyout when their window closes.
    static QPointer<QWidget> currentAnchor;
};
