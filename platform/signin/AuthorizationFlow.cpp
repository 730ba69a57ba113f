/*
 * Runs an OAuth authorisation-code sign-in with PKCE through the browser. Start opens a local
 * listener and then the provider's page; the browser's return arrives through OnConnection at
 * OnRequest, which checks the state and redeems the code. The state, verifier and redirect address
 * made in Start are kept for that step. All endings go through Finish, which lets the first result
 * stand.
 */
#include "signin/AuthorizationFlow.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace Velmo::SignIn {
namespace {

constexpr size_t kStateBytes = 16;
constexpr qint64 kLongestRequest = 64 * 1024;

// The text is escaped before it enters the page, and the length is counted in UTF-8 bytes, not
// characters. disconnectFromHost waits until pending data has been written.
void Answer(QTcpSocket* socket, int status, const QString& text) {
    const QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Velmo</title></head><body><p>" +
                            text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Bad Request") +
                  "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\n"
                  "Content-Length: " +
                  QByteArray::number(page.size()) + "\r\n\r\n" + page);
    socket->disconnectFromHost();
}

} // namespace

AuthorizationFlow::AuthorizationFlow(Provider& provider, std::string scope, PageOpener opener, QObject* parent)
    : QObject(parent), provider(provider), scope(std::move(scope)), opener(std::move(opener)),
      server(new QTcpServer(this)) {
    connect(server, &QTcpServer::newConnection, this, &AuthorizationFlow::OnConnection);
}

AuthorizationFlow::~AuthorizationFlow() = default;

void AuthorizationFlow::Start() {
    const std::optional<Endpoints> endpoints = provider.Discover();
    // Port 0 lets the system choose a free port, so the redirect address can be built only once
    // the server listens.
    if (!endpoints || !server->listen(QHostAddress::LocalHost, 0))
        return Finish(Result::Failed);
    pkce = Pkce::Generate();
    state = RandomText(kStateBytes);
    redirectUri = "http://127.0.0.1:" + std::to_string(server->serverPort()) + "/signed-in";

    QUrl page(QString::fromStdString(endpoints->authorization));
    // Starts from the endpoint's own query, so parameters already in its address are kept.
    QUrlQuery query(page);
    // Values are encoded beforehand because QUrlQuery leaves a plus sign as it is, which form
    // decoding would read as a space. Only the challenge goes out here; the verifier follows with
    // the code.
    for (const auto& [key, value] : {std::pair{"response_type", std::string("code")},
                                     {"client_id", provider.GetClientId()},
                                     {"redirect_uri", redirectUri},
                                     {"scope", scope},
                                     {"state", state},
                                     {"code_challenge", pkce.challenge},
                                     {"code_challenge_method", std::string("S256")}})
        query.addQueryItem(key, QString::fromStdString(FormEncode(value)));
    page.setQuery(query);
    if (!opener(page))
        Finish(Result::Failed);
}

void AuthorizationFlow::Cancel() {
    Finish(Result::Cancelled);
}

void AuthorizationFlow::OnConnection() {
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        // Deletion is deferred because the signal comes from the socket itself.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnRequest(socket); });
    }
}

void AuthorizationFlow::OnRequest(QTcpSocket* socket) {
    // The request line may arrive in pieces. Until it is complete nothing is consumed, and the
    // next readyRead tries again; beyond 64 KiB without a line end the connection is dropped.
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLongestRequest)
            socket->abort();
        return;
    }
    // A request line has three parts, such as "GET /signed-in?code=a&state=b HTTP/1.1". Any other
    // count leaves an empty URL, whose path fails the next check.
    const QList<QByteArray> line = socket->readLine().trimmed().split(' ');
    const QUrl target = line.size() == 3 ? QUrl(QString::fromLatin1(line[1])) : QUrl();
    if (line.value(0) != "GET" || target.path() != "/signed-in")
        return Answer(socket, 404, tr("Not found."));
    const QUrlQuery query(target);
    const std::string code = query.queryItemValue("code", QUrl::FullyDecoded).toStdString();
    // Comes before anything that can end the flow, so a request with a foreign state is refused
    // while the flow goes on waiting. A connection accepted earlier can still deliver a request
    // after the end, hence the test of finished.
    if (finished || query.queryItemValue("state", QUrl::FullyDecoded).toStdString() != state)
        return Answer(socket, 400, tr("This sign-in is not the one that Velmo is waiting for."));
    if (code.empty()) {
        Answer(socket, 400, tr("The sign-in did not succeed. You can close this page."));
        // A refusal by the user counts as cancelling, other errors as failure.
        return Finish(query.queryItemValue("error") == "access_denied" ? Result::Cancelled : Result::Failed);
    }
    // Redeemed before the browser gets its answer, so that the page can tell the real outcome. The
    // redirect address must equal the one sent in Start. The exchange alone decides the result;
    // fetching the user does not change it.
    const Outcome outcome = provider.ExchangeCode(code, pkce.verifier, redirectUri, session);
    if (outcome == Outcome::Success)
        provider.FetchUser(session);
    Answer(socket, outcome == Outcome::Success ? 200 : 400,
           outcome == Outcome::Success ? tr("You are signed in to Velmo. You can close this page.")
                                       : tr("The sign-in did not succeed. You can close this page."));
    Finish(outcome == Outcome::Success ? Result::SignedIn : Result::Failed);
}

void AuthorizationFlow::Finish(Result result) {
    // Sets the flag and reads its old value in one step, so a late Cancel or a second answer emits
    // nothing. The listener is closed before the signal, so receivers find it already shut.
    if (std::exchange(finished, true))
        return;
    server->close();
    emit Finished(result);
}

} // namespace Velmo::SignIn
