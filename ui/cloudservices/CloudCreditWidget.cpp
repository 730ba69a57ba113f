#include "ui/cloudservices/CloudCreditWidget.h"

#include "core/messages/GuiThread.h"
#include "core/system/Services.h"
#include "lingvel/I18N.h"
#include "ui/account/SignInManager.h"
#include "ui/cloudservices/PixwellController.h"
#include "ui/mainwindow/QtMainWindow.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QUrl>

namespace {

constexpr char kLogoutLink[] = "#logout";

enum Page { kSignedOutPage = 0, kSignedInPage = 1 };

/// A link to a page of the service's site, or the bare text while its address is not set.
QString PageLink(const char* path, const QString& text) {
    const std::optional<std::string> url = Velmo::Services::GetUrl(Velmo::Services::Service::RenderingWebApp, path);
    return url ? "<a href=\"" + QString::fromStdString(*url).toHtmlEscaped() + "\">" + text.toHtmlEscaped() + "</a>"
               : text.toHtmlEscaped();
}

QLabel* RichLabel(const QString& text = {}) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::RichText);
    return label;
}

void ToggleSignIn() {
    if (QtMainWindow* window = GetMainWindow())
        window->ToggleSignInOut();
}

} // namespace

CloudCreditWidget::CloudCreditWidget(std::shared_ptr<Velmo::PixwellController> controller, QWidget* parent)
    : QWidget(parent), controller(std::move(controller)) {
    // Over the frame's top-left corner, as a frame's title.
    titleLabel = new QLabel(QTr("Clouds Credit"), this);
    titleLabel->setAutoFillBackground(true);
    titleLabel->adjustSize();
    titleLabel->move(8, 0);

    auto* outer = new QVBoxLayout(this);
    // The frame's top line runs through the middle of the title.
    outer->setContentsMargins(0, titleLabel->height() / 2, 0, 8);
    auto* frame = new QGroupBox();
    outer->addWidget(frame);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(0, 0, 0, 0);
    pages = new QStackedLayout();
    pages->setContentsMargins(0, 0, 0, 0);
    inner->addLayout(pages);

    signedOutPage = new QWidget();
    auto* invitation = new QGridLayout(signedOutPage);
    invitation->addWidget(new QLabel(QTr("You're not signed in.")), 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    auto* signIn = new QPushButton(QTr("Sign In"));
    signIn->setObjectName("loginButton");
    connect(signIn, &QPushButton::clicked, this, &ToggleSignIn);
    invitation->addWidget(signIn, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
    auto* overview =
        RichLabel(QTr("This renderer is a ").toHtmlEscaped() + PageLink("/", QTr("cloud based rendering solution.")));
    connect(overview, &QLabel::linkActivated, this, &CloudCreditWidget::OnLinkActivated);
    invitation->addWidget(overview, 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    invitation->setColumnStretch(0, 1);
    pages->addWidget(signedOutPage);

    signedInPage = new QWidget();
    auto* account = new QVBoxLayout(signedInPage);
    account->setSpacing(8);
    auto* credits = new QHBoxLayout();
    requiredLabel = RichLabel();
    availableLabel = RichLabel();
    leftLabel = RichLabel();
    credits->addWidget(requiredLabel, 0, Qt::AlignHCenter);
    credits->addWidget(availableLabel, 0, Qt::AlignHCenter);
    credits->addWidget(leftLabel, 0, Qt::AlignCenter);
    for (QLabel* label : {requiredLabel, availableLabel, leftLabel})
        label->setAlignment(Qt::AlignCenter);
    account->addLayout(credits);
    account->addSpacing(4);
    auto* user = new QHBoxLayout();
    const SignInManager& manager = *SignInManager::Instance();
    auto* loginInfo = new QLabel(QTr("Signed in as %1 %2")
                                     .arg(QString::fromStdString(manager.GetUserFirstName()),
                                          QString::fromStdString(manager.GetUserLastName())));
    loginInfo->setObjectName("loginInfo");
    // Names are shown as they are written.
    loginInfo->setTextFormat(Qt::PlainText);
    user->addWidget(loginInfo);
    auto* links = RichLabel(PageLink("/gallery", "Nimbra Gallery") + " | " + PageLink("/my/projects", "Profile") +
                            " | <a href=\"" + kLogoutLink + "\">Sign Out</a>");
    user->addWidget(links, 0, Qt::AlignRight);
    for (QLabel* label : {loginInfo, links})
        connect(label, &QLabel::linkActivated, this, &CloudCreditWidget::OnLinkActivated);
    account->addLayout(user);
    pages->addWidget(signedInPage);
    ShowCredits("-", "-", "-");

    const bool signedIn = this->controller->GetClient()->IsLoggedIn();
    pages->setCurrentIndex(signedIn ? kSignedInPage : kSignedOutPage);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    if (signedIn)
        CheckCredit();
}

void CloudCreditWidget::ShowCredits(const QString& required, const QString& available, const QString& left) {
    requiredLabel->setText(QTr("Required<br/><b>%1</b>").arg(required));
    availableLabel->setText(QTr("Available<br/><b>%1</b>").arg(available));
    leftLabel->setText(QTr("Left<br/><b>%1</b>").arg(left));
}

void CloudCreditWidget::ShowPrice(int price, int quota) {
    // What is left is negative when the credits do not suffice.
    ShowCredits(QString::number(price), QString::number(quota), QString::number(quota - price));
}

void CloudCreditWidget::CheckCredit() {
    json job;
    controller->BuildJobJson(job);
    const QPointer<CloudCreditWidget> panel(this);
    controller->GetClient()->GetPrice(job, [panel](int price, int quota) {
        // A panel that a rebuild has replaced meanwhile hears nothing.
        Velmo::PostToGuiThread([panel, price, quota] {
            if (panel)
                panel->ShowPrice(price, quota);
        });
    });
}

void CloudCreditWidget::OnLinkActivated(const QString& link) {
    if (link == kLogoutLink)
        ToggleSignIn();
    else
        QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode));
}
