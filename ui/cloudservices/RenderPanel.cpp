#include "ui/cloudservices/RenderPanel.h"

#include "lingvel/I18N.h"
#include "ui/account/SignInManager.h"
#include "ui/cloudservices/CloudCreditWidget.h"
#include "ui/cloudservices/PixwellController.h"
#include "ui/cloudservices/RenderSettingWidget.h"
#include "ui/mainwindow/QtMainWindow.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

const std::string RenderPanelTitle = "Render";

namespace {

constexpr int kMinimumWidth = 200;

std::shared_ptr<Velmo::PixwellController> WindowController() {
    QtMainWindow* window = GetMainWindow();
    return window ? window->GetPixwellController() : nullptr;
}

} // namespace

RenderPanel::RenderPanel(QWidget* parent, std::shared_ptr<Velmo::PixwellController> controller)
    : QWidget(parent), controller(controller ? std::move(controller) : WindowController()) {
    setObjectName("RenderPanel");
    Velmo::MessageBroadcaster::SubscribeToMessage(this, Velmo::kPelloraAuthenticationStatusChanged);

    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar = new QToolBar();
    layout->addWidget(toolbar);
    renderAction = new QAction(QIcon(":/Images/CloudRendering/button_render@2x.png"), QTr("Render"), this);
    renderAction->setObjectName("RenderButton");
    renderAction->setToolTip(QTr("Render"));
    toolbar->addAction(renderAction);
    // Scripts and tests find the button by the action's name.
    toolbar->widgetForAction(renderAction)->setObjectName(renderAction->objectName());

    content = new QFormLayout();
    content->setObjectName("RenderPanelContent");
    content->setContentsMargins(18, 18, 18, 18);
    content->setSpacing(5);
    layout->addLayout(content);
    Refresh();
}

RenderPanel::~RenderPanel() = default;

QSize RenderPanel::minimumSizeHint() const {
    // At least as wide as its rows need, so that the dock opens wide enough to show them whole.
    return QWidget::minimumSizeHint().expandedTo({kMinimumWidth, 0});
}

void RenderPanel::Refresh() {
    while (content->rowCount() > 0)
        content->removeRow(0);
    auto* title = new QLabel(QTr("Pixwell Render Setting"));
    title->setObjectName("RenderPanelTitle");
    content->addRow(title);
    credits = new CloudCreditWidget(controller);
    content->addRow(credits);
    settings = new RenderSettingWidget(controller);
    content->addRow(settings);
    // After the settings' own first check, which the credits' construction has already made.
    connect(settings, &RenderSettingWidget::CheckCredit, credits, &CloudCreditWidget::CheckCredit);
}

void RenderPanel::ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct&) {
    if (&message != &Velmo::kPelloraAuthenticationStatusChanged || std::exchange(refreshQueued, true))
        return;
    // After every listener has heard of the change, the window among them, which passes the new user to the
    // controller before the new credits ask for a quote.
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshQueued = false;
            Refresh();
        },
        Qt::QueuedConnection);
}

void RenderPanel::enterEvent(QEvent* event) {
    QWidget::enterEvent(event);
    if (QtMainWindow* window = GetMainWindow())
        window->TrackPanelUsage(RenderPanelTitle);
}
