#pragma once

#include <QWebEnginePage>

/// A web page whose links that ask for a new window open in the system's browser instead.
class ExternalLinksPage : public QWebEnginePage {
    Q_OBJECT

public:
    using QWebEnginePage::QWebEnginePage;

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;

private slots:
    void onUrlChanged(const QUrl& url);
};
