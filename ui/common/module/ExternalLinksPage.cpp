#include "ui/common/module/ExternalLinksPage.h"

#include <QDesktopServices>

QWebEnginePage* ExternalLinksPage::createWindow(WebWindowType) {
    // A page on the default profile that only learns where the link leads.
    auto* window = new QWebEnginePage(this);
    connect(window, &QWebEnginePage::urlChanged, this, &ExternalLinksPage::onUrlChanged);
    return window;
}

void ExternalLinksPage::onUrlChanged(const QUrl& url) {
    if (auto* window = qobject_cast<QWebEnginePage*>(sender())) {
        QDesktopServices::openUrl(url);
        window->deleteLater();
    }
}
