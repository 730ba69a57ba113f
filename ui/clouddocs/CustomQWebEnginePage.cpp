#include "ui/clouddocs/CustomQWebEnginePage.h"

#include <QDesktopServices>

QWebEnginePage* CustomQWebEnginePage::createWindow(WebWindowType) {
    // A page on the default profile that only learns where the link leads.
    auto* window = new QWebEnginePage(this);
    connect(window, &QWebEnginePage::urlChanged, this, &CustomQWebEnginePage::onUrlChanged);
    return window;
}

void CustomQWebEnginePage::onUrlChanged(const QUrl& url) {
    if (auto* window = qobject_cast<QWebEnginePage*>(sender())) {
        QDesktopServices::openUrl(url);
        window->deleteLater();
    }
}
