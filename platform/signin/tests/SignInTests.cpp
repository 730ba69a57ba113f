#include "signin/AuthorizationFlow.h"
#include "signin/Cryptor.h"
#include "signin/KeyStore.h"
#include "signin/Pkce.h"
#include "signin/Provider.h"
#include "signin/RequestSigner.h"
#include "signin/Session.h"

#include "testing/OAuthMockServer.h"
#include "testing/TestApplication.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <sys/stat.h>

#include <fstream>

using namespace Velmo::SignIn;

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

std::string FromBase64(const std::string& text) {
    std::string bytes(text.size(), '\0');
    const int size =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    bytes.resize(size - std::count(text.end() - std::min<size_t>(2, text.size()), text.end(), '='));
    return bytes;
}

std::string Decode(const std::string& text) {
    return QUrl::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

/// Plays the browser: follows the page's redirection back to the flow's listener.
struct Browser {
    QNetworkAccessManager network;
    QUrl lastPage;
    int status = 0;

    AuthorizationFlow::PageOpener Opener() {
        return [this](const QUrl& page) {
            lastPage = page;
            QNetworkRequest request(page);
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
            QNetworkReply* reply = network.get(request);
            QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
                status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                reply->deleteLater();
            });
            return true;
        };
    }
};

} // namespace

TEST(Pkce, ChallengeIsTheBase64UrlOfTheVerifiersDigest) {
    // The example of the PKCE standard.
    EXPECT_EQ(Pkce::FromVerifier("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk").challenge,
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    const Pkce first = Pkce::Generate();
    EXPECT_EQ(first.verifier.size(), 43u);
    EXPECT_NE(first.verifier, Pkce::Generate().verifier);
    EXPECT_EQ(first.verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
}

TEST(SessionStore, KeepsEachEnvironmentInAFileOnlyTheUserCanRead) {
    QTemporaryDir folder;
    const SessionStore store(folder.path().toStdString() + "/signin");
    const Session session{"access", "refresh", 1234, "id", "a@b.c", "Ada", "Byron", "ada", "https://x/p.png"};
    ASSERT_TRUE(store.Save("Production", session));
    EXPECT_EQ(store.Load("Production"), session);
    EXPECT_EQ(store.Load("Staging"), std::nullopt);
    EXPECT_EQ(ModeOf(store.GetPath("Production")), 0600u);
    EXPECT_EQ(ModeOf(folder.path().toStdString() + "/signin"), 0700u);

    // A file that someone widened is narrowed again on the next save.
    chmod(store.GetPath("Production").c_str(), 0644);
    ASSERT_TRUE(store.Save("Production", session));
    EXPECT_EQ(ModeOf(store.GetPath("Production")), 0600u);

    for (const char* broken : {"", "{", "[1]", "{\"accessToken\": 5}", "{}"}) {
        std::ofstream(store.GetPath("Production")) << broken;
        EXPECT_EQ(store.Load("Production"), std::nullopt) << broken;
    }
    store.Remove("Production");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(store.GetPath("Production"))));
}

TEST(Cryptor, MakesItsKeyOnceAndSignsWithIt) {
    QTemporaryDir folder;
    const std::string keyFile = folder.path().toStdString() + "/keys/request-key.pem";
    Cryptor cryptor("", keyFile);
    ASSERT_TRUE(cryptor.IsValid()) << cryptor.GetLastErrorText();
    EXPECT_EQ(cryptor.GetKeySize(), 128);
    EXPECT_EQ(ModeOf(keyFile), 0600u);
    EXPECT_EQ(Cryptor("", keyFile).GetPublicKeyPem(), cryptor.GetPublicKeyPem());

    const std::string data = "GET&https%3A%2F%2Fexample.com%2F&a%3D1";
    unsigned char signature[256];
    size_t length = 0;
    ASSERT_TRUE(cryptor.Sign(reinterpret_cast<const unsigned char*>(data.data()), data.size(), signature,
                             sizeof signature, length));
    EXPECT_EQ(length, 128u);
    EXPECT_TRUE(cryptor.Verify(reinterpret_cast<const unsigned char*>(data.data()), data.size(), signature, length));
    EXPECT_FALSE(cryptor.Verify(reinterpret_cast<const unsigned char*>("other"), 5, signature, length));
    EXPECT_FALSE(cryptor.Sign(reinterpret_cast<const unsigned char*>(data.data()), data.size(), signature, 64, length));

    Cryptor broken("-----BEGIN PRIVATE KEY-----\nnonsense\n-----END PRIVATE KEY-----\n", "");
    EXPECT_FALSE(broken.IsValid());
    EXPECT_TRUE(broken.GetLastErrorText().starts_with("Failed to import private key: "));
}

TEST(RequestSigner, HeaderCarriesAnRsaSha1SignatureOverTheStandardBaseString) {
    EXPECT_EQ(SignatureBase("GET", "https://example.com/a b", {{"b", "2 3"}, {"a", "1"}}),
              "GET&https%3A%2F%2Fexample.com%2Fa%20b&a%3D1%26b%3D2%25203");

    QTemporaryDir folder;
    Cryptor cryptor("", folder.path().toStdString() + "/key.pem");
    const SignFunction sign = [&cryptor](const char* data, int length, char* signature, int capacity) {
        size_t size = 0;
        return cryptor.Sign(reinterpret_cast<const unsigned char*>(data), length,
                            reinterpret_cast<unsigned char*>(signature), capacity, size)
                   ? static_cast<int>(size)
                   : -1;
    };
    const Parameters parameters = {{"x", "1"}, {"y", "a&b"}};
    const std::optional<std::string> header =
        SignRequest("https://example.com/a/b", parameters, HttpMethod::Get, ParsingMode::Header, "consumer", sign);
    ASSERT_TRUE(header);
    ASSERT_TRUE(header->starts_with("OAuth "));

    Parameters fields;
    std::string signature;
    const QRegularExpression field("(\\w+)=\"([^\"]*)\"");
    for (auto match = field.globalMatch(QString::fromStdString(*header)); match.hasNext();) {
        const auto found = match.next();
        const std::string value = Decode(found.captured(2).toStdString());
        if (found.captured(1) == "oauth_signature")
            signature = FromBase64(value);
        else
            fields.emplace_back(found.captured(1).toStdString(), value);
    }
    EXPECT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string>("oauth_consumer_key", "consumer")));
    fields.insert(fields.end(), parameters.begin(), parameters.end());
    const std::string base = SignatureBase("GET", "https://example.com/a/b", fields);
    EXPECT_TRUE(cryptor.Verify(reinterpret_cast<const unsigned char*>(base.data()), base.size(),
                               reinterpret_cast<const unsigned char*>(signature.data()), signature.size()));

    const auto query = SignRequest("https://example.com/page", {{"oauth_redirect_url", "https://x/?a=1"}},
                                   HttpMethod::Get, ParsingMode::Query, "consumer", sign);
    ASSERT_TRUE(query);
    EXPECT_TRUE(query->starts_with("?oauth_redirect_url=https%3A%2F%2Fx%2F%3Fa%3D1&oauth_consumer_key=consumer&"));
    EXPECT_EQ(SignRequest("https://e/", {}, HttpMethod::Get, ParsingMode::Header, "c",
                          [](const char*, int, char*, int) { return -1; }),
              std::nullopt);
}

class SignInFlow : public testing::Test {
protected:
    OAuthMockServer server;
    Provider provider{server.GetUrl(), "velmo-tests"};
    Browser browser;

    std::optional<AuthorizationFlow::Result> Run(AuthorizationFlow& flow) {
        std::optional<AuthorizationFlow::Result> result;
        QObject::connect(&flow, &AuthorizationFlow::Finished,
                         [&result](AuthorizationFlow::Result finished) { result = finished; });
        flow.Start();
        EXPECT_TRUE(WaitFor([&] { return result.has_value(); }));
        return result;
    }
};

TEST_F(SignInFlow, SignsInWithPkceAndRefreshes) {
    AuthorizationFlow flow(provider, "openid profile email offline_access", browser.Opener());
    ASSERT_EQ(Run(flow), AuthorizationFlow::Result::SignedIn);
    const QUrlQuery page(browser.lastPage);
    EXPECT_EQ(page.queryItemValue("code_challenge_method"), "S256");
    EXPECT_EQ(page.queryItemValue("client_id"), "velmo-tests");
    EXPECT_TRUE(page.queryItemValue("redirect_uri", QUrl::FullyDecoded).startsWith("http://127.0.0.1:"));

    Session session = flow.GetSession();
    EXPECT_FALSE(session.accessToken.empty());
    EXPECT_FALSE(session.refreshToken.empty());
    EXPECT_GT(session.expiry, std::time(nullptr) + 3000);
    EXPECT_EQ(session.userId, "user-1");
    EXPECT_EQ(session.lastName, "Byron <King>");
    EXPECT_TRUE(WaitFor([&] { return browser.status == 200; }));

    const Session before = session;
    // Tokens issued within one second may be equal; the refresh token is new each time.
    ASSERT_EQ(provider.Refresh(session), Outcome::Success);
    EXPECT_NE(session.refreshToken, before.refreshToken);
    EXPECT_EQ(session.email, "ada@example.com");

    session.refreshToken = "revoked";
    const Session revoked = session;
    EXPECT_EQ(provider.Refresh(session), Outcome::Refused);
    EXPECT_EQ(session, revoked);
}

TEST_F(SignInFlow, EndsOnCancelAndTurnsAwayStrangers) {
    QUrl page;
    AuthorizationFlow flow(provider, "openid", [&page](const QUrl& url) {
        page = url;
        return true;
    });
    std::optional<AuthorizationFlow::Result> result;
    QObject::connect(&flow, &AuthorizationFlow::Finished,
                     [&](AuthorizationFlow::Result finished) { result = finished; });
    flow.Start();
    ASSERT_FALSE(result);
    const QString redirect = QUrlQuery(page).queryItemValue("redirect_uri", QUrl::FullyDecoded);

    // A forged answer with another state changes nothing.
    QNetworkAccessManager network;
    QNetworkReply* forged = network.get(QNetworkRequest(QUrl(redirect + "?code=stolen&state=other")));
    ASSERT_TRUE(WaitFor([&] { return forged->isFinished(); }));
    EXPECT_EQ(forged->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 400);
    EXPECT_FALSE(result);

    flow.Cancel();
    EXPECT_EQ(result, AuthorizationFlow::Result::Cancelled);
    QNetworkReply* late = network.get(QNetworkRequest(QUrl(redirect + "?code=x&state=y")));
    ASSERT_TRUE(WaitFor([&] { return late->isFinished(); }));
    EXPECT_NE(late->error(), QNetworkReply::NoError);

    Provider nowhere("http://127.0.0.1:1", "velmo-tests");
    AuthorizationFlow failing(nowhere, "openid", browser.Opener());
    EXPECT_EQ(Run(failing), AuthorizationFlow::Result::Failed);
}
