/*
 * Builds the common parts of a docked panel as Qt widgets, which their Qt parents own, and links
 * panels to the main window. A panel first gets its column from MakePanelLayout; AddToolbar then
 * appends to that layout, and AddToolbarButton fills the toolbar. The remaining functions keep no
 * state: they look up the main window, or the dock around a panel, at the time of the call and
 * manage without one.
 */
#include "ui/panels/common/PanelParts.h"

#include "core/app/Testing.h"
#include "core/tools/Tools.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/view/QtGlintGLView.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QListView>
#include <QStyle>

namespace Velmo::Panels {

namespace {

constexpr int kToolbarIconSize = 20;
constexpr int kMaxVisibleChoices = 30;
constexpr int kLabelSpacing = 6;

} // namespace

QVBoxLayout* MakePanelLayout(QWidget* panel) {
    auto* layout = new QVBoxLayout(panel);
    layout->setMargin(0);
    layout->setSpacing(0);
    return layout;
}

QToolBar* AddToolbar(QWidget* panel, const QString& objectName) {
    auto* toolbar = new QToolBar(panel);
    toolbar->setObjectName(objectName);
    toolbar->setIconSize({kToolbarIconSize, kToolbarIconSize});
    // Needs the layout from MakePanelLayout: on a panel without one, layout() is null.
    panel->layout()->addWidget(toolbar);
    return toolbar;
}

QAction* AddToolbarButton(QToolBar* toolbar, const QString& icon, const QString& toolTip,
                          const std::function<void()>& onTriggered, const QString& objectName) {
    // The toolbar is also the connection's context, so the callback cannot run once the toolbar is
    // gone.
    QAction* action = toolbar->addAction(QIcon(icon), toolTip, toolbar, onTriggered);
    action->setObjectName(objectName);
    action->setToolTip(toolTip);
    return action;
}

void ReportPanelUsage(const std::string& untranslatedTitle) {
    if (QtMainWindow* window = GetMainWindow())
        window->TrackPanelUsage(untranslatedTitle);
}

void GiveViewTheKeys(QWidget* from) {
    const QtMainWindow* window = GetMainWindow();
    if (QWidget* view = window ? window->GetView() : nullptr)
        view->setFocus(Qt::OtherFocusReason);
    else
        from->clearFocus();
}

void OnDockVisibility(QWidget* parent, QObject* context, const std::function<void(bool)>& handler) {
    // With any other parent nothing is connected and `handler` never runs. Destroying `context`
    // ends the connection.
    if (auto* dock = qobject_cast<QDockWidget*>(parent))
        QObject::connect(dock, &QDockWidget::visibilityChanged, context, handler);
}

bool AreUpdatesSuspended() {
    return Tools::IsInContinuousAction() || !Testing::IsMessagingEnabled();
}

FilterBox::FilterBox(QWidget* parent) : QLineEditEx(parent) {
    setObjectName("FilterBox");
    setPlaceholderText(Tr("Filter..."));
    setClearButtonEnabled(true);
    // The theme dims the placeholder by a rule for the empty text, which Qt does not re-evaluate by itself.
    connect(this, &QLineEdit::textChanged, this, [this] { style()->polish(this); });
}

bool FilterBox::Matches(const std::string& name) const {
    // An empty field matches every name. The text is taken literally, not as a pattern: "BOL"
    // finds "Symbol", while "*" finds just names with an asterisk.
    return QString::fromStdString(name).contains(text(), Qt::CaseInsensitive);
}

Picker::Picker(QWidget* parent, const QString& objectName, const QString& labelText, const QString& labelName)
    : QWidget(parent), combo(new QComboBox(this)) {
    setObjectName(objectName);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setMargin(0);
    if (!labelText.isEmpty()) {
        auto* label = new QLabel(labelText, this);
        label->setObjectName(labelName);
        layout->addWidget(label);
        layout->setSpacing(kLabelSpacing);
        // Replaces the zero margin set above, so a picker without a label stays flush with the
        // panel's edges.
        layout->setContentsMargins(kLabelSpacing, 0, kLabelSpacing, 0);
    }
    combo->setMaxVisibleItems(kMaxVisibleChoices);
    // A long entry must not widen the panel.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setView(new QListView(combo));
    // The stretch of 1 gives the list the width that the label leaves over.
    layout->addWidget(combo, 1);
}

} // namespace Velmo::Panels
