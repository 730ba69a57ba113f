/*
 * Keeps one session per process, obtains it through a browser sign-in, renews it when it has
 * expired and stores it on disk under the name of the current environment. Login runs on the GUI
 * thread; workers ask for tokens and, when a renewal is refused, leave a queued Login behind. The
 * mutex guards the session and the login flags, and is held during a renewal but not while the
 * user signs in. The later methods sign requests with keys read from the settings.
 */
#include "ui/account/SignInManager.h"

#include "core/clouddocs/DocsAccount.h"
#include "core/messages/GuiThread.h"
#include "core/notifications/UI.h"
#include "lingvel/I18N.h"
#include "signin/AuthorizationFlow.h"
#include "signin/KeyStore.h"
#include "ui/account/UserInfoWidget.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QProgressDialog>
#include <QSettings>
#include <QStandardPaths>

#include <chrono>

namespace Velmo {
VELMO_DEFINE_MESSAGE(kPelloraAuthenticationStatusChanged);
}

namespace {

using Velmo::Services::Environment;
using Velmo::Services::Service;
using namespace Velmo::SignIn;

constexpr char kClientConfigSetting[] = "RemoveOnUninstall/QVSSOClientConfig";
constexpr char kConfigVersion[] = "01";
constexpr std::string_view kEnvironmentMarker = "client_env=";
/// In the order of Environment.
constexpr std::string_view kEnvironmentLetters = "DSP";
constexpr char kScope[] = "openid profile email offline_access";
/// The program's own key for signed requests, as PEM text; without it a key is made in the data folder.
constexpr char kPrivateKeySetting[] = "Services/AccountsPrivateKey";
constexpr char kAesKeySetting[] = "Services/AccountsAesKey";
constexpr char kAesIvSetting[] = "Services/AccountsAesIv";
/// The consumer key that signed requests carry.
constexpr char kConsumerKeySetting[] = "Services/AccountsConsumerKey";

// Reads what BuildClientConfig writes. In "01client_env=P" the marker starts at 2 and is 11 long,
// so the letter at 13 is P, index 2 in the letters. Another version, a missing marker, nothing
// after it or an unknown letter gives no value.
std::optional<Environment> ParseClientConfig(const std::string& text) {
    if (!text.starts_with(kConfigVersion))
        return std::nullopt;
    const size_t marker = text.find(kEnvironmentMarker, 2);
    if (marker == std::string::npos || marker + kEnvironmentMarker.size() >= text.size())
        return std::nullopt;
    const size_t index = kEnvironmentLetters.find(text[marker + kEnvironmentMarker.size()]);
    return index == std::string_view::npos ? std::nullopt : std::optional(static_cast<Environment>(index));
}

std::string BuildClientConfig(Environment environment) {
    return kConfigVersion + std::string(kEnvironmentMarker) + kEnvironmentLetters[static_cast<size_t>(environment)];
}

void StoreEnvironment(Environment environment) {
    Velmo::Services::SetEnvironment(environment);
    QSettings().setValue(kClientConfigSetting, QString::fromStdString(BuildClientConfig(environment)));
}

std::string DataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString() + "/signin";
}

SessionStore GetStore() {
    return SessionStore(DataFolder());
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<Provider> MakeProvider() {
    const auto issuer = Velmo::Services::GetAddress(Service::Accounts);
    const auto clientId = Velmo::Services::GetKey(Service::Accounts);
    if (!issuer || !clientId)
        return std::nullopt;
    return Provider(*issuer, *clientId);
}

// Logout and RenewOrQueueSignIn call this with the mutex held, and the latter possibly on a worker
// thread, so the broadcast is posted to the GUI thread.
void BroadcastLater() {
    Velmo::PostToGuiThread([] { Velmo::kPelloraAuthenticationStatusChanged.Broadcast(); });
}

SignInManager::PageOpener& GetPageOpener() {
    static SignInManager::PageOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

/// Splits at the delimiter; an empty text gives nothing, and a delimiter at the end no empty last piece.
std::vector<std::string> Split(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    for (size_t start = 0; start < text.size();) {
        // Without a further delimiter, find returns npos and min turns it into the end of the
        // text. "a&&b" gives "a", "" and "b"; "a&" gives just "a".
        const size_t end = std::min(text.find(delimiter, start), text.size());
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace

SignInManager* SignInManager::Instance() {
    static SignInManager instance;
    return &instance;
}

SignInManager::SignInManager() = default;

void SignInManager::SetPageOpener(PageOpener opener) {
    GetPageOpener() = std::move(opener);
}

// Also the name under which sessions are stored, so a changed spelling would leave stored sessions
// unfound. The order must follow the enumerators.
std::string SignInManager::GetEnvironmentName() const {
    constexpr const char* kNames[] = {"Development", "Staging", "Production"};
    return kNames[static_cast<size_t>(GetEnvironment())];
}

// The signing methods call this before each signature, so the cryptor is set up from the settings
// as they are at that moment.
void SignInManager::ConfigureSigning() const {
    const QSettings settings;
    ConfigureDefaultCryptor({settings.value(kPrivateKeySetting).toString().toStdString(),
                             DataFolder() + "/request-key.pem", settings.value(kAesKeySetting).toString().toStdString(),
                             settings.value(kAesIvSetting).toString().toStdString()});
}

// The environment has to be settled before the session is loaded, because its name selects the
// stored entry. An absent or unreadable setting becomes Production and is written back.
void SignInManager::Initialize() {
    const std::lock_guard lock(mutex);
    initialized = true;
    if (const auto stored = ParseClientConfig(QSettings().value(kClientConfigSetting).toString().toStdString()))
        Velmo::Services::SetEnvironment(*stored);
    else
        StoreEnvironment(Environment::Production);
    ConfigureSigning();
    session = GetStore().Load(GetEnvironmentName()).value_or(Session());
    Velmo::DepotraDocs::SetBearerSource([this] { return IsInitialized() ? GetAccessToken() : std::string(); });
}

// Forgets the session in memory only; the stored one remains for the next Initialize.
void SignInManager::Uninitialize() {
    Velmo::DepotraDocs::SetBearerSource({});
    const std::lock_guard lock(mutex);
    if (cancelLogin)
        cancelLogin();
    initialized = false;
    session = {};
}

bool SignInManager::IsInitialized() const {
    const std::lock_guard lock(mutex);
    return initialized;
}

Environment SignInManager::GetEnvironment() const {
    return Velmo::Services::GetEnvironment();
}

void SignInManager::SetEnvironment(Environment environment) {
    {
        const std::lock_guard lock(mutex);
        if (environment == GetEnvironment())
            return;
        if (cancelLogin)
            cancelLogin();
        // The old environment's session is ended at the server's side only by its expiry; here it is forgotten.
        if (!session.accessToken.empty())
            GetStore().Remove(GetEnvironmentName());
        session = {};
        StoreEnvironment(environment);
        if (initialized)
            session = GetStore().Load(GetEnvironmentName()).value_or(Session());
    }
    // Widgets may be touched on the GUI thread only, and the block above has released the lock by
    // now.
    if (Velmo::IsGuiThread())
        UserInfoWidget::ResetAll();
}

bool SignInManager::IsLoggedIn() const {
    const std::lock_guard lock(mutex);
    return !session.accessToken.empty();
}

// However many workers ask before the posted call runs, one Login is posted. RenewOrQueueSignIn
// calls this while holding the mutex, so the mutex has to be recursive.
void SignInManager::QueueLogin() {
    const std::lock_guard lock(mutex);
    if (!std::exchange(loginQueued, true))
        Velmo::PostToGuiThread([this] {
            {
                const std::lock_guard lock(mutex);
                // Cleared before Login runs, so that a later request can be queued again.
                loginQueued = false;
            }
            Login(0);
        });
}

void SignInManager::Login(std::uint64_t) {
    if (!Velmo::IsGuiThread())
        return QueueLogin();
    std::optional<Provider> provider = MakeProvider();
    if (!provider) {
        Velmo::UI::ShowError(Velmo::Services::DescribeMissingSetting(Service::Accounts));
        return;
    }
    bool signedOut = false;
    {
        const std::lock_guard lock(mutex);
        // The event loop below keeps handling events, so Login can be entered again while the
        // first call is still waiting.
        if (loginInProgress)
            return;
        signedOut = !session.accessToken.empty();
        // An existing session is dropped before the new sign-in begins, and isn't restored if the
        // user cancels.
        if (signedOut)
            ClearSession();
        loginInProgress = true;
    }

    // Not under the lock: workers that need a token must not wait for the user.
    AuthorizationFlow flow(*provider, kScope, GetPageOpener());
    // A range of 0 to 0 makes the dialog show a busy indicator instead of a percentage.
    QProgressDialog waiting(QTr("Continue signing in in your web browser."), QTr("Cancel"), 0, 0);
    waiting.setWindowTitle(QTr("Sign In"));
    waiting.setMinimumDuration(0);
    waiting.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    std::optional<AuthorizationFlow::Result> result;
    QObject::connect(&flow, &AuthorizationFlow::Finished, &loop, [&](AuthorizationFlow::Result finished) {
        result = finished;
        loop.quit();
    });
    QObject::connect(&waiting, &QProgressDialog::canceled, &flow, &AuthorizationFlow::Cancel);
    {
        const std::lock_guard lock(mutex);
        // May be called from another thread with the mutex held. The queued call runs Cancel
        // later, in the thread that owns the flow.
        cancelLogin = [&flow] { QMetaObject::invokeMethod(&flow, &AuthorizationFlow::Cancel, Qt::QueuedConnection); };
    }
    flow.Start();
    // The flow may finish inside Start. Quitting a loop that isn't running yet has no effect, so
    // exec would then wait for a signal that has already come.
    if (!result) {
        waiting.show();
        loop.exec();
    }

    bool kept = true;
    {
        const std::lock_guard lock(mutex);
        // The function refers to the local flow, so it must be gone before this method returns.
        // Its callers hold the mutex, so none can be using it now.
        cancelLogin = nullptr;
        loginInProgress = false;
        if (result == AuthorizationFlow::Result::SignedIn) {
            session = flow.GetSession();
            // If saving fails, the user is still signed in for this run and is only told that it
            // won't last.
            kept = GetStore().Save(GetEnvironmentName(), session);
        }
    }
    if (result == AuthorizationFlow::Result::Failed)
        Velmo::UI::ShowError(QTr("Velmo could not sign you in. Please try again later.").toStdString());
    if (result != AuthorizationFlow::Result::SignedIn) {
        // A cancelled or failed attempt changes the status only if an earlier session was dropped
        // for it.
        if (signedOut)
            BroadcastLater();
        return;
    }
    if (!kept)
        Velmo::UI::ShowError(QTr("Velmo could not keep your sign-in for the next start.").toStdString());
    BroadcastLater();
}

// Doesn't lock; callers hold the mutex.
void SignInManager::ClearSession() {
    session = {};
    GetStore().Remove(GetEnvironmentName());
}

void SignInManager::Logout() {
    const std::lock_guard lock(mutex);
    ClearSession();
    BroadcastLater();
}

// Expiry is in seconds since the epoch, and its last second still counts: a session with expiry
// 1000 is fresh at 1000 and stale at 1001. Callers hold the mutex.
bool SignInManager::IsFresh() const {
    return !session.accessToken.empty() && session.expiry >= Now();
}

// Called with the mutex held, so callers arriving during a renewal wait for its outcome. It works
// on a copy, and a failed attempt leaves the current session as it was.
void SignInManager::RenewOrQueueSignIn() {
    Session renewed = session;
    std::optional<Provider> provider = MakeProvider();
    // Missing provider settings count as unreachable, not as refused, so they don't sign the user
    // out.
    const Outcome outcome = provider ? provider->Refresh(renewed) : Outcome::Unreachable;
    if (outcome == Outcome::Success) {
        session = renewed;
        GetStore().Save(GetEnvironmentName(), session);
    } else if (outcome == Outcome::Refused) {
        // The session is over: its token would only be refused by every service it went to. The user is signed
        // out, and asked to sign in again; never interactively here, as the caller may hold locks that the GUI
        // thread waits for.
        ClearSession();
        BroadcastLater();
        QueueLogin();
    }
}

// Gives the whole header value, prefix included, or an empty text when signed out. It can block on
// the network for a renewal. If the provider can't be reached, the expired token is returned.
std::string SignInManager::GetAccessToken() {
    const std::lock_guard lock(mutex);
    if (session.accessToken.empty())
        return {};
    if (!IsFresh())
        RenewOrQueueSignIn();
    return session.accessToken.empty() ? std::string() : "Bearer " + session.accessToken;
}

void SignInManager::RefreshSession() {
    const std::lock_guard lock(mutex);
    if (!session.accessToken.empty() && !IsFresh())
        RenewOrQueueSignIn();
}

// Renews even a token that is still fresh, unlike RefreshSession.
void SignInManager::RefreshToken() {
    const std::lock_guard lock(mutex);
    if (!session.accessToken.empty())
        RenewOrQueueSignIn();
}

// Returns a copy made under the lock. The getters below each take their own, so values that must
// belong together should come from one call to this.
Session SignInManager::GetSession() const {
    const std::lock_guard lock(mutex);
    return session;
}

std::string SignInManager::GetUserId() const {
    return GetSession().userId;
}

std::string SignInManager::GetUserEmail() const {
    return GetSession().email;
}

std::string SignInManager::GetUserFirstName() const {
    return GetSession().firstName;
}

std::string SignInManager::GetUserLastName() const {
    return GetSession().lastName;
}

std::string SignInManager::GetLoginUserName() const {
    return GetSession().userName;
}

// The provider gives one picture; it stands for both sizes.
std::string SignInManager::GetProfileImageUrlSmall() const {
    return GetSession().pictureUrl;
}

std::string SignInManager::GetProfileImageUrlLarge() const {
    return GetSession().pictureUrl;
}

// Keeps pieces that split into exactly a name and a value, sorted by name, and the first of any
// duplicates. "b=2&a=1&a=3&c=" gives a=1 and b=2, since "c=" splits into one part. Nothing is
// percent-decoded.
Parameters SignInManager::ParseQueryParameters(const std::string& query) {
    std::map<std::string, std::string> map;
    for (const std::string& piece : Split(query, '&'))
        if (const std::vector<std::string> parts = Split(piece, '='); parts.size() == 2)
            map.emplace(parts[0], parts[1]);
    return {map.begin(), map.end()};
}

namespace {

// An empty text stands for a request that could not be signed.
std::string SignOrEmpty(const std::string& url, const Parameters& parameters, HttpMethod method, ParsingMode mode) {
    const std::string consumerKey = QSettings().value(kConsumerKeySetting).toString().toStdString();
    const auto sign = [](const char* data, int length, char* signature, int capacity) {
        return SignWithDefaultCryptor(data, length, signature, capacity, nullptr);
    };
    return Velmo::SignIn::SignRequest(url, parameters, method, mode, consumerKey, sign).value_or(std::string());
}

} // namespace

// Signs a GET whose query is passed as separate parameters: "/list?id=5" adds "list" to the base
// and signs id=5 with it. No slash is put between them, so baseUri must end with its own.
std::string SignInManager::SignRequest(const std::string& baseUri, const std::string& uri) {
    const std::lock_guard lock(mutex);
    ConfigureSigning();
    const std::vector<std::string> parts = Split(uri, '?');
    std::string path = parts.empty() ? std::string() : parts[0];
    if (path.starts_with('/'))
        path.erase(0, 1);
    return SignOrEmpty(baseUri + path, ParseQueryParameters(parts.size() > 1 ? parts[1] : std::string()),
                       HttpMethod::Get, ParsingMode::Header);
}

// Signs a POST by its address alone: a query stays part of the address, and the body isn't covered
// by the signature.
std::string SignInManager::SignBodyRequest(const std::string& baseUri, const std::string& uri) {
    const std::lock_guard lock(mutex);
    ConfigureSigning();
    return SignOrEmpty(baseUri + (uri.starts_with('/') ? uri.substr(1) : uri), {}, HttpMethod::Post,
                       ParsingMode::Header);
}

void SignInManager::OpenSignInPage(const std::string& redirectUrl,
                                   const std::function<void(std::string, std::string)>& opener) {
    std::string page;
    std::string signedText;
    {
        const std::lock_guard lock(mutex);
        ConfigureSigning();
        // The page opened is the page signed: a second slash would make the service refuse the signature.
        page = Velmo::Services::GetAddress(Service::Accounts).value_or(std::string()) + "/oAuth/OAuthRedirect";
        signedText = SignOrEmpty(page, {{"oauth_redirect_url", redirectUrl}}, HttpMethod::Get, ParsingMode::Query);
    }
    // Called after the lock is released, so the opener can take its time or call back into this
    // class from any thread.
    opener(page, signedText);
}

// The signed text is joined to the address with nothing between, so it has to bring its own
// separator.
void OpenSignInPageInBrowser(const std::string& redirectUrl) {
    SignInManager::Instance()->OpenSignInPage(redirectUrl, [](const std::string& address, const std::string& query) {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(address + query), QUrl::TolerantMode));
    });
}
