#pragma once

#include <QWebEnginePage>

/// The page of the cloud-documents browser: a link that asks for a new window opens in the system's browser.
class CustomQWebEnginePage : public QWebEnginePage {
    Q_OBJECT

public:
    using QWebEnginePage::QWebEnginePage;

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;

private slots:
    void onUrlChanged(const QUrl& url);
};
