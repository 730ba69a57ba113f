#pragma once

#include <QWebEngineUrlRequestInterceptor>

class QUrl;

/// Gives the pictures of cloud files the signed-in user's authorisation: requests for the cloud platform's own
/// scheme, host and port whose path is that of a file's thumbnail. Nothing else gets the token.
class ThumbnailRequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    static bool IsThumbnailRequest(const QUrl& url);
};
