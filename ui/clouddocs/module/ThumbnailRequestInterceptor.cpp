/*
 * Adds the user's access token to thumbnail requests that go to the cloud platform, and leaves
 * other requests as they are.
 */
#include "ui/clouddocs/module/ThumbnailRequestInterceptor.h"

#include "core/system/Services.h"
#include "ui/account/SignInManager.h"

#include <QRegularExpression>
#include <QUrl>

bool ThumbnailRequestInterceptor::IsThumbnailRequest(const QUrl& url) {
    static const QRegularExpression kThumbnailPath(".*/previews/v[0-9]+/items/[^/]+/thumbnail.*");
    // Matching the encoded path keeps an id with "%2F" in one segment; decoded, its slash would
    // fail `[^/]+`. The query is not part of the path.
    return Velmo::Services::IsServiceUrl(Velmo::Services::Service::CloudPlatform, url.toString().toStdString()) &&
           kThumbnailPath.match(url.path(QUrl::FullyEncoded)).hasMatch();
}

void ThumbnailRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (!IsThumbnailRequest(info.requestUrl()))
        return;
    const std::string bearer = SignInManager::Instance()->GetAccessToken();
    if (!bearer.empty())
        info.setHttpHeader("Authorization", QByteArray::fromStdString(bearer));
}
