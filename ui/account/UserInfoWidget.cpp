/*
 * Builds the account popup, fills it from the sign-in manager and hangs it under a toolbar button.
 * The constructor fills it once, and each authentication broadcast empties and refills it; the
 * picture arrives later through the network manager's finished signal. PopupUnder places and shows
 * the popup, while the show and hide events mark and unmark the button. That button is held in one
 * static pointer that the flyouts share.
 */
#include "ui/account/UserInfoWidget.h"

#include "lingvel/I18N.h"
#include "syndral/Request.h"
#include "ui/account/SignInManager.h"
#include "ui/common/Flyout.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <iostream>
#include <set>

namespace {

constexpr char kDefaultAvatar[] = ":/Images/Toolbars/icon_avatar_square.png";
constexpr char kOpenProperty[] = "flyoutVisible";
constexpr int kAvatarSide = 80;

// Holds plain pointers that own nothing: the constructor adds a flyout and the destructor must
// take it out, or ResetAll would call into a deleted widget.
std::set<UserInfoWidget*>& LiveFlyouts() {
    static std::set<UserInfoWidget*> flyouts;
    return flyouts;
}

QLabel* FieldLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName("FieldLabel");
    return label;
}

} // namespace

QPointer<QWidget> UserInfoWidget::currentAnchor;

UserInfoWidget::UserInfoWidget(QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      networkManager(new QNetworkAccessManager(this)), panel(new QWidget), avatar(new QLabel), nameHeading(new QLabel),
      emailValue(new QLabel), accountIdValue(new QLabel), copyButton(new QPushButton(QTr("Copy"))),
      signInButton(new QPushButton) {
    setObjectName("UserInfoWidget");
    avatar->setObjectName("Avatar");
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(kAvatarSide, kAvatarSide);
    avatar->setScaledContents(true);
    nameHeading->setObjectName("NameHeading");
    copyButton->setObjectName("CopyButton");
    // Names come from the provider: shown as they are, never read as markup.
    for (QLabel* value : {nameHeading, emailValue, accountIdValue}) {
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    // The widgets were created without a parent; the layouts give them one, so Qt deletes them
    // with the flyout. Everything but the sign-in button sits in the panel, so hiding the panel
    // leaves that button alone.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(signInButton);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(nameHeading);
    panelLayout->addWidget(avatar, 0, Qt::AlignHCenter);
    panelLayout->addWidget(FieldLabel(QTr("Email")));
    panelLayout->addWidget(emailValue);
    panelLayout->addWidget(FieldLabel(QTr("Quorva Account ID")));
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(accountIdValue, 1);
    idRow->addWidget(copyButton, 0);
    panelLayout->addLayout(idRow);
    ResetUserInfo();

    signInButton->setText(SignInManager::Instance()->IsLoggedIn() ? QTr("Sign Out") : QTr("Sign In"));
    connect(copyButton, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(accountIdValue->text(), QClipboard::Clipboard); });
    // The popup closes first because Login waits until the user has finished. The state is asked
    // at the click, not read from the caption, which ResetAll leaves unchanged.
    connect(signInButton, &QPushButton::clicked, this, [this] {
        close();
        SignInManager* manager = SignInManager::Instance();
        if (manager->IsLoggedIn())
            manager->Logout();
        else
            manager->Login(window()->effectiveWinId());
    });
    connect(networkManager, &QNetworkAccessManager::finished, this, &UserInfoWidget::NetworkManagerFinished);

    panel->hide();
    // The reset is needed too: when nobody is signed in, UpdateUserInfo leaves the e-mail and the
    // picture alone, so the last user's would stay in the labels.
    On(Velmo::kPelloraAuthenticationStatusChanged, [this] {
        ResetUserInfo();
        UpdateUserInfo();
    });
    LiveFlyouts().insert(this);
    UpdateUserInfo();
}

UserInfoWidget::~UserInfoWidget() {
    LiveFlyouts().erase(this);
    // When the base class hides a popup that is still visible, hideEvent of this class can no
    // longer be reached, so the anchor's mark is removed here.
    if (isVisible())
        SetAnchorOpen(false);
}

void UserInfoWidget::ResetAll() {
    for (UserInfoWidget* flyout : LiveFlyouts())
        flyout->ResetUserInfo();
}

void UserInfoWidget::ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) {
    MessageListener::ReceiveMessage(message, payload);
}

void UserInfoWidget::UpdateUserInfo() {
    SignInManager* manager = SignInManager::Instance();
    signInButton->setEnabled(true);
    if (!manager->IsLoggedIn()) {
        nameHeading->setText(QTr("Not Logged In"));
        accountIdValue->clear();
        signInButton->setText(QTr("Sign In"));
        panel->hide();
        adjustSize();
        return;
    }
    nameHeading->setText(QString::fromStdString(manager->GetUserFirstName() + " " + manager->GetUserLastName()));
    emailValue->setText(QString::fromStdString(manager->GetUserEmail()));
    accountIdValue->setText(QString::fromStdString(manager->GetUserId()));
    signInButton->setText(QTr("Sign Out"));
    const std::string picture = manager->GetProfileImageUrlLarge();
    // Aborting emits the finished signal, so NetworkManagerFinished clears avatarReply for the old
    // request before get() stores the new one.
    if (avatarReply)
        avatarReply->abort();
    if (!picture.empty() && web::utils::IsAllowedUrl(picture))
        avatarReply = networkManager->get(QNetworkRequest(QUrl(QString::fromStdString(picture))));
    // Hidden widgets take no room in a layout, so the size is adjusted after the panel's
    // visibility has changed.
    panel->show();
    adjustSize();
}

void UserInfoWidget::ResetUserInfo() {
    nameHeading->clear();
    emailValue->clear();
    accountIdValue->clear();
    avatar->setPixmap(QPixmap(kDefaultAvatar));
}

void UserInfoWidget::NetworkManagerFinished(QNetworkReply* reply) {
    reply->deleteLater();
    if (reply == avatarReply)
        avatarReply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        // A cancelled request comes from the abort in UpdateUserInfo and is not reported. After a
        // failure the picture on show stays.
        if (reply->error() != QNetworkReply::OperationCanceledError)
            std::cerr << "Could not load avatar image" << std::endl;
        return;
    }
    std::cout << "Received avatar image" << std::endl;
    QPixmap picture;
    picture.loadFromData(reply->readAll());
    avatar->setPixmap(picture);
}

void UserInfoWidget::PopupUnder(QWidget* anchor) {
    if (anchor && (anchor->property(kOpenProperty).toBool() || anchor == currentAnchor) && isVisible()) {
        hide();
        return;
    }
    // Hiding comes before the new anchor is stored, since hideEvent unmarks the old anchor and
    // then sets currentAnchor to null. The new one must be stored before show(), whose showEvent
    // marks it.
    if (isVisible())
        hide();
    currentAnchor = anchor;
    if (anchor)
        move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    show();
}

void UserInfoWidget::SetAnchorOpen(bool open) {
    if (!currentAnchor)
        return;
    currentAnchor->setProperty(kOpenProperty, open);
    // Qt does not evaluate style sheet selectors again when a dynamic property changes; polishing
    // anew makes it do so.
    currentAnchor->style()->unpolish(currentAnchor);
    currentAnchor->style()->polish(currentAnchor);
}

void UserInfoWidget::showEvent(QShowEvent* event) {
    SetAnchorOpen(true);
    update();
    QFrame::showEvent(event);
}

// Every way of closing the popup ends here: a click outside, the buttons, PopupUnder.
void UserInfoWidget::hideEvent(QHideEvent* event) {
    SetAnchorOpen(false);
    currentAnchor = nullptr;
    QFrame::hideEvent(event);
}

void UserInfoWidget::keyPressEvent(QKeyEvent* event) {
    if (!Flyout::PassKeyToOwner(this, event))
        QFrame::keyPressEvent(event);
}

void UserInfoWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!currentAnchor)
        return;
    QPainter painter(this);
    painter.setPen(QColor(194, 194, 194));
    // The top line starts at the anchor's right edge, so the flyout looks joined to the button.
    // With an anchor 30 pixels wide at the same left edge and a flyout 200 pixels wide, it runs
    // from x = 29 to x = 199.
    const QPoint anchorEnd = mapFromGlobal(currentAnchor->mapToGlobal(QPoint(currentAnchor->width() - 1, 0)));
    painter.drawLine(QPoint(std::max(anchorEnd.x(), 0), 0), QPoint(width() - 1, 0));
    painter.drawLine(QPoint(width() - 1, 0), QPoint(width() - 1, height() - 1));
    painter.drawLine(QPoint(0, height() - 1), QPoint(width() - 1, height() - 1));
    painter.drawLine(QPoint(0, 0), QPoint(0, height() - 1));
}
