#pragma once

#include "signin/Pkce.h"
#include "signin/Provider.h"

#include <QObject>
#include <QUrl>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace Velmo::SignIn {

/// One interactive sign-in: the provider's page opens in the browser, which comes back to a listener on this
/// machine with an authorisation code, and the code is redeemed for tokens. GUI thread only.
class AuthorizationFlow : public QObject {
    Q_OBJECT
public:
    enum class Result { SignedIn, Cancelled, Failed };

    /// Shows the page; false when there is nothing to show it with.
    using PageOpener = std::function<bool(const QUrl&)>;

    AuthorizationFlow(Provider& provider, std::string scope, PageOpener opener, QObject* parent = nullptr);
    ~AuthorizationFlow() override;

    /// Emits Finished once, perhaps before it returns.
    void Start();
    /// Ends a flow that has not finished: Finished(Cancelled). Later answers of the browser are turned away.
    void Cancel();

    /// Filled when Finished gives SignedIn.
    const Session& GetSession() const { return session; }

signals:
    void Finished(Velmo::SignIn::AuthorizationFlow::Result result);

private:
    void OnConnection();
    void OnRequest(QTcpSocket* socket);
    void Finish(Result result);

    Provider& provider;
    std::string scope;
    PageOpener opener;
    QTcpServer* server;
    Pkce pkce;
    std::string state;
    std::string redirectUri;
    Session session;
    bool finished = false;
};

} // namespace Velmo::SignIn
