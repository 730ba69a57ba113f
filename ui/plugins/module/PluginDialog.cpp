/*
 * Builds the dialog around a script widget, either for a plug-in's own page or for the developer
 * tools of another page. The plug-in form reads its description first, creates the widget from it
 * and then publishes the dialog to the page, so that the page can close it. Both forms delete
 * themselves on closing, so they must be created with new.
 */
#include "ui/plugins/module/PluginDialog.h"

#include "lingvel/I18N.h"
#include "ui/plugins/module/ScriptWidget.h"

#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr double kDefaultScreenScale = 0.67;

QSize AvailableSize(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    return screen ? screen->availableSize() : QSize(1280, 800);
}

} // namespace

PluginDialog::PluginDialog(QWidget* parent, const json& description) : QDialog(parent) {
    QString title;
    if (description.is_object()) {
        if (description.contains("PluginName"))
            title = QString::fromStdString(description["PluginName"].get<std::string>());
        if (description.contains("DialogBox"))
            dialogBox = description["DialogBox"].get<std::string>();
    }
    double scale = kDefaultScreenScale;
    std::optional<int> width, height;
    if (description.is_object()) {
        if (description.contains("DialogScreenScale"))
            scale = description["DialogScreenScale"].get<double>();
        // Each dimension falls back to the scaled screen on its own. With a width of 420, no
        // height and a 1280 by 800 screen, the dialog becomes 420 by 536, as 800 * 0.67 is 536.
        if (description.contains("DialogBoxWidth"))
            width = static_cast<int>(description["DialogBoxWidth"].get<double>());
        if (description.contains("DialogBoxHeight"))
            height = static_cast<int>(description["DialogBoxHeight"].get<double>());
    }
    setWindowTitle(title);
    setObjectName("PluginDialog");
    auto* layout = new QVBoxLayout(this);
    scriptWidget = new ScriptWidget(description, dialogBox, this, nullptr, false);
    // This has no effect if the description named no plug-in root, because the widget then has no
    // bridge.
    scriptWidget->RegisterObject("PluginDialog", this);

    const QSize available = AvailableSize(*scriptWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scriptWidget);
    resize(width.value_or(static_cast<int>(available.width() * scale)),
           height.value_or(static_cast<int>(available.height() * scale)));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAttribute(Qt::WA_DeleteOnClose);
}

PluginDialog::PluginDialog(QWidget* parent, QWebEnginePage* inspected) : QDialog(parent) {
    setWindowTitle(QTr("DevTools"));
    setObjectName("PluginDialog");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scriptWidget = new ScriptWidget(this, inspected);
    layout->addWidget(scriptWidget);
    const QSize available = AvailableSize(*this);
    resize(static_cast<int>(available.width() * kDefaultScreenScale),
           static_cast<int>(available.height() * kDefaultScreenScale));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAttribute(Qt::WA_DeleteOnClose);
}

PluginDialog::~PluginDialog() {
    // Child widgets are deleted only after this body, so the script widget is still alive and the
    // page's channel lets go of the dialog before it is gone. In the developer tools form there is
    // no bridge and the call does nothing.
    if (scriptWidget)
        scriptWidget->DeregisterObject(this);
}

void PluginDialog::Close(const QString&) {
    close();
}
