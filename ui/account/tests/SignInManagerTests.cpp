/*
 * Runs the sign-in manager against a mock OAuth server, with SignInBrowser loading the pages a
 * user would see, and checks the stored environment, the session file, token renewal, request
 * signatures and the flyout. The manager is a singleton, and its settings and session file outlive
 * a test, so the fixture prepares them before each of its tests and signs out afterwards. A
 * restart is played by Uninitialize and Initialize, with the session file edited beforehand where
 * a test needs an expired token. Broadcasts and queued sign-ins come from the event loop, so the
 * tests wait for them.
 */
#include "ui/account/SignInManager.h"
#include "ui/account/UserInfoWidget.h"
#include "ui/account/tests/SignInFixtures.h"

#include "core/messages/MessageListener.h"
#include "signin/Cryptor.h"
#include "signin/KeyStore.h"
#include "signin/RequestSigner.h"
#include "testing/OAuthMockServer.h"
#include "testing/TestApplication.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <fstream>
#include <thread>

namespace {

using Velmo::SignIn::Parameters;

constexpr char kConfigKey[] = "RemoveOnUninstall/QVSSOClientConfig";

std::string SessionPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString() + "/signin/Production.json";
}

// Parses without exceptions, so a missing or broken file gives a discarded value.
nlohmann::json ReadSession() {
    std::ifstream file(SessionPath());
    return nlohmann::json::parse(file, nullptr, false);
}

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the manager reads it again.
void WriteSession(const nlohmann::json& json) {
    std::ofstream(SessionPath()) << json.dump();
}

// Counts what is delivered while it exists, so a test creates it before the step it watches.
struct Broadcasts : Velmo::MessageListener {
    Broadcasts() {
        On(Velmo::kPelloraAuthenticationStatusChanged, [this] { ++count; });
    }
    int count = 0;
};

class SignIn : public testing::Test {
protected:
    void SetUp() override {
        QSettings settings;
        settings.setValue("Services/Accounts", QString::fromStdString(server.GetUrl()));
        settings.setValue("Services/AccountsKey", "velmo-tests");
        // A test may have left another environment behind, as the flyout test does, while
        // SessionPath names the production file.
        manager->SetEnvironment(SignInManager::Environment::Production);
        manager->Initialize();
    }
    void TearDown() override {
        // Signing out also deletes the session file; otherwise the next test could start signed
        // in.
        if (manager->IsLoggedIn())
            manager->Logout();
        manager->Uninitialize();
    }

    void SignInNow() {
        manager->Login();
        ASSERT_TRUE(manager->IsLoggedIn());
    }

    // Members are destroyed in reverse order, so the browser goes before the server that it loads
    // pages from.
    OAuthMockServer server;
    SignInBrowser browser;
    SignInManager* manager = SignInManager::Instance();
};

} // namespace

TEST(SignInManager, TakesUpAndStoresTheEnvironment) {
    using Environment = SignInManager::Environment;
    // Each differs from the one before, so that a setting that was not read shows.
    const std::pair<QVariant, Environment> cases[] = {
        {"01client_env=S", Environment::Staging},    {"01client_env=D", Environment::Development},
        {QVariant(), Environment::Production},       {"01client_env=S", Environment::Staging},
        {"02client_env=D", Environment::Production}, {"01client_env=S", Environment::Staging},
        {"01client_env=", Environment::Production},
    };
    SignInManager* manager = SignInManager::Instance();
    for (const auto& [stored, environment] : cases) {
        if (stored.isValid())
            QSettings().setValue(kConfigKey, stored);
        else
            QSettings().remove(kConfigKey);
        manager->Initialize();
        EXPECT_EQ(Velmo::Services::GetEnvironment(), environment) << stored.toString().toStdString();
        EXPECT_FALSE(manager->IsLoggedIn());
        // Falling back to production also rewrites the setting: "02client_env=D" is replaced by
        // "01client_env=P".
        if (environment == Environment::Production)
            EXPECT_EQ(QSettings().value(kConfigKey), "01client_env=P") << stored.toString().toStdString();
        manager->Uninitialize();
    }

    manager->SetEnvironment(Environment::Development);
    EXPECT_EQ(QSettings().value(kConfigKey), "01client_env=D");
    manager->Initialize();
    EXPECT_EQ(Velmo::Services::GetEnvironment(), Environment::Development);
    manager->Uninitialize();
    // The environment and its setting outlive the test, so production is put back.
    manager->SetEnvironment(Environment::Production);
}

TEST(SignInManager, ParsesQueryParametersAsTheSigningServicesExpect) {
    // In the first query x=3 loses to x=1. In the second, "flag" has no "=" and "a=b=c" has two,
    // so both go, while "=z" stays with an empty key and moves to the front, as the expected lists
    // are in key order. An empty value drops its pair, and the empty pieces around "&&" and at the
    // end are skipped.
    const std::vector<std::pair<std::string, Parameters>> cases = {
        {"x=1&y=2&x=3", {{"x", "1"}, {"y", "2"}}},
        {"flag&k=v&a=b=c&=z", {{"", "z"}, {"k", "v"}}},
        {"k=", {}},
        {"", {}},
        {"a=%20&&b=2&", {{"a", "%20"}, {"b", "2"}}},
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(SignInManager::ParseQueryParameters(query), expected) << query;
}

TEST_F(SignIn, SignsInAndStaysSignedInAfterARestart) {
    Broadcasts broadcasts;
    SignInNow();
    EXPECT_EQ(browser.pages, 1);
    EXPECT_EQ(manager->GetUserId(), "user-1");
    EXPECT_EQ(manager->GetUserFirstName(), "Ada");
    EXPECT_EQ(manager->GetUserEmail(), "ada@example.com");
    EXPECT_TRUE(WaitFor([&] { return broadcasts.count == 1; }));

    const std::string token = manager->GetAccessToken();
    ASSERT_TRUE(token.starts_with("Bearer "));
    struct stat status {};
    ASSERT_EQ(stat(SessionPath().c_str(), &status), 0);
    // The mask cuts off the file type bits; 0600 lets the owner alone read and write.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    QSettings settings;
    // The first 7 characters of the text are "Bearer ", so it is the bare token that is searched
    // for.
    for (const QString& key : settings.allKeys())
        EXPECT_FALSE(settings.value(key).toString().contains(QString::fromStdString(token.substr(7))))
            << key.toStdString();

    // Drops the session from memory but leaves its file, as the end of a run would.
    manager->Uninitialize();
    EXPECT_FALSE(manager->IsLoggedIn());
    manager->Initialize();
    EXPECT_TRUE(manager->IsLoggedIn());
    EXPECT_EQ(manager->GetAccessToken(), token);
    EXPECT_EQ(manager->GetUserLastName(), "Byron <King>");

    manager->Logout();
    EXPECT_FALSE(manager->IsLoggedIn());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(SessionPath())));
    // One for the sign-in and one for the sign-out; taking up the stored session is expected to
    // add none.
    EXPECT_TRUE(WaitFor([&] { return broadcasts.count == 2; }));
}

TEST_F(SignIn, RenewsAnExpiredTokenUnnoticed) {
    SignInNow();
    nlohmann::json stored = ReadSession();
    const std::string oldRefresh = stored["refreshToken"];
    stored["expiry"] = std::time(nullptr) - 1;
    WriteSession(stored);
    // The manager is started again so that it reads the edited file.
    manager->Uninitialize();
    manager->Initialize();

    std::string token;
    // Joining the worker blocks the GUI thread, so the renewal has to manage without that thread's
    // event loop.
    std::thread worker([&] { token = manager->GetAccessToken(); });
    worker.join();
    EXPECT_TRUE(token.starts_with("Bearer "));
    EXPECT_NE(ReadSession()["refreshToken"], oldRefresh);
    EXPECT_GT(ReadSession()["expiry"].get<std::int64_t>(), std::time(nullptr) + 3000);
    // Still the one page of the first sign-in: the renewal asked the user nothing.
    EXPECT_EQ(browser.pages, 1);
}

TEST_F(SignIn, ARefusedRenewalSignsOutGivesNoTokenAndQueuesOneSignIn) {
    SignInNow();
    nlohmann::json stored = ReadSession();
    stored["expiry"] = std::time(nullptr) - 1;
    stored["refreshToken"] = "revoked";
    WriteSession(stored);
    manager->Uninitialize();
    manager->Initialize();
    Broadcasts broadcasts;

    // The expired token would only be refused wherever it went.
    std::vector<std::string> tokens(3, "unset");
    std::vector<std::thread> workers;
    for (std::string& token : tokens)
        workers.emplace_back([&token, this] { token = manager->GetAccessToken(); });
    for (std::thread& worker : workers)
        worker.join();
    for (const std::string& token : tokens)
        EXPECT_EQ(token, "");
    // The new sign-in is only queued so far: the GUI thread was blocked in join() and has run no
    // events since.
    EXPECT_EQ(browser.pages, 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(SessionPath())));
    // At least one, not exactly one, because the broadcast of the first sign-in may still have
    // been waiting when the counting began.
    EXPECT_TRUE(WaitFor([&] { return broadcasts.count >= 1; }));

    // The queued sign-in runs on the GUI thread, once.
    EXPECT_TRUE(WaitFor([&] { return browser.pages == 2 && manager->IsLoggedIn(); }));
    // Gives a second queued sign-in, had the three refusals caused one, the chance to open a page.
    QApplication::processEvents();
    EXPECT_EQ(browser.pages, 2);
    EXPECT_NE(ReadSession()["refreshToken"], "revoked");
}

TEST_F(SignIn, SignsRequestsWithTheProgramsKey) {
    const std::string header = manager->SignRequest("https://api.example.com/", "/a/b?x=1&y=2&x=3");
    ASSERT_TRUE(header.starts_with("OAuth ")) << header;
    const std::string keyFile =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString() + "/signin/request-key.pem";
    Velmo::SignIn::Cryptor cryptor("", keyFile);
    ASSERT_TRUE(cryptor.IsValid());

    // The query parameters that the signature must cover: of the two x values only the first
    // counts.
    Parameters fields = {{"x", "1"}, {"y", "2"}};
    std::string signature;
    const QRegularExpression field("(\\w+)=\"([^\"]*)\"");
    for (auto match = field.globalMatch(QString::fromStdString(header)); match.hasNext();) {
        const auto found = match.next();
        const QByteArray value = QByteArray::fromPercentEncoding(found.captured(2).toUtf8());
        // A signature cannot cover itself, so it is kept apart from the fields that go into the
        // signed text.
        if (found.captured(1) == "oauth_signature")
            signature = QByteArray::fromBase64(value).toStdString();
        else
            fields.emplace_back(found.captured(1).toStdString(), value.toStdString());
    }
    const std::string base = Velmo::SignIn::SignatureBase("GET", "https://api.example.com/a/b", fields);
    EXPECT_TRUE(cryptor.Verify(reinterpret_cast<const unsigned char*>(base.data()), base.size(),
                               reinterpret_cast<const unsigned char*>(signature.data()), signature.size()));

    std::string address;
    std::string query;
    manager->OpenSignInPage("https://dash.example.com/x", [&](std::string page, std::string signedQuery) {
        address = std::move(page);
        query = std::move(signedQuery);
    });
    EXPECT_EQ(address, server.GetUrl() + "/oAuth/OAuthRedirect");
    EXPECT_TRUE(query.starts_with("?oauth_redirect_url=https%3A%2F%2Fdash.example.com%2Fx&")) << query;
    // The signature covers the address that is opened.
    Parameters pageFields;
    std::string pageSignature;
    for (const QString& pair : QString::fromStdString(query.substr(1)).split('&')) {
        const QString name = pair.section('=', 0, 0);
        const QByteArray value = QByteArray::fromPercentEncoding(pair.section('=', 1).toUtf8());
        if (name == "oauth_signature")
            pageSignature = QByteArray::fromBase64(value).toStdString();
        else
            pageFields.emplace_back(name.toStdString(), value.toStdString());
    }
    const std::string pageBase = Velmo::SignIn::SignatureBase("GET", address, pageFields);
    EXPECT_TRUE(cryptor.Verify(reinterpret_cast<const unsigned char*>(pageBase.data()), pageBase.size(),
                               reinterpret_cast<const unsigned char*>(pageSignature.data()), pageSignature.size()));
}

TEST_F(SignIn, FlyoutFollowsTheSignInState) {
    QWidget window;
    auto* anchor = new QToolButton(&window);
    window.show();
    // Declared after its parent window, so it is destroyed first; the window would otherwise
    // delete an object on the stack.
    UserInfoWidget flyout(&window);
    const auto heading = [&] { return flyout.findChild<QLabel*>("NameHeading")->text(); };
    EXPECT_EQ(heading(), "Not Logged In");
    EXPECT_EQ(flyout.GetSignInButton()->text(), "Sign In");

    flyout.PopupUnder(anchor);
    EXPECT_TRUE(flyout.isVisible());
    EXPECT_TRUE(anchor->property("flyoutVisible").toBool());
    flyout.PopupUnder(anchor);
    EXPECT_FALSE(flyout.isVisible());
    EXPECT_FALSE(anchor->property("flyoutVisible").toBool());
    flyout.PopupUnder(anchor);
    EXPECT_TRUE(flyout.isVisible());

    // Its button signs in, and the broadcast that follows refills it.
    flyout.GetSignInButton()->click();
    // Login waits for the user, so the click returns only after the sign-in is over.
    EXPECT_FALSE(flyout.isVisible());
    ASSERT_TRUE(manager->IsLoggedIn());
    EXPECT_TRUE(WaitFor([&] { return heading() == "Ada Byron <King>"; }));
    EXPECT_EQ(flyout.GetSignInButton()->text(), "Sign Out");

    flyout.findChild<QPushButton*>("CopyButton")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "user-1");

    // The switch signs out without a broadcast, so the flyout is emptied but not refilled: the
    // heading is blank instead of "Not Logged In", and the button keeps its caption.
    manager->SetEnvironment(SignInManager::Environment::Staging);
    EXPECT_EQ(heading(), "");
    EXPECT_EQ(flyout.GetSignInButton()->text(), "Sign Out");
    EXPECT_FALSE(manager->IsLoggedIn());
}
