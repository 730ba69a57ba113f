#pragma once

#include "core/messages/Message.h"
#include "core/system/Services.h"
#include "signin/Provider.h"
#include "signin/RequestSigner.h"
#include "signin/Session.h"

#include <QUrl>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace Velmo {
/// A sign-in or sign-out has completed. Always sent later, from the GUI thread's event loop.
extern const Message<> kPelloraAuthenticationStatusChanged;
} // namespace Velmo

/// The user's account and the server environment. Callable from any thread; the interactive sign-in runs on the
/// GUI thread alone.
///
/// Sign-in is OAuth 2 with an authorisation code and PKCE at the provider in the setting "Services/Accounts", whose
/// key "Services/AccountsKey" is the client id. The session of each environment is kept in a file that only the
/// user can read, never in the settings.
class SignInManager {
public:
    using Environment = Velmo::Services::Environment;
    /// Shows the provider's sign-in page; false when it cannot.
    using PageOpener = std::function<bool(const QUrl&)>;

    static SignInManager* Instance();

    /// Takes up the stored environment, which is production unless a developer chose another, and the session that
    /// an earlier run kept for it.
    void Initialize();
    void Uninitialize();
    bool IsInitialized() const;

    Environment GetEnvironment() const;

    /// Signs out of the old environment, without a broadcast, and stores the choice.
    void SetEnvironment(Environment environment);

    bool IsLoggedIn() const;

    /// Signs in, with `window` as the parent of what is shown, and waits until the user has finished or
    /// cancelled. IsLoggedIn tells the outcome. Off the GUI thread it only queues one sign-in there.
    void Login(std::uint64_t window = 0);
    void Logout();

    /// "Bearer " and the access token, renewed first when it has expired; empty while signed out. When the
    /// session cannot be renewed, a sign-in is queued to the GUI thread and the old text is returned.
    std::string GetAccessToken();
    /// Renews an expired token; does nothing without one.
    void RefreshSession();
    /// Renews the token now.
    void RefreshToken();

    // In UTF-8; empty while signed out.
    std::string GetUserId() const;
    std::string GetUserEmail() const;
    std::string GetUserFirstName() const;
    std::string GetUserLastName() const;
    std::string GetLoginUserName() const;
    std::string GetProfileImageUrlSmall() const;
    std::string GetProfileImageUrlLarge() const;

    /// The value of an "Authorization" header that signs a request to `uri` and its query parameters with the
    /// program's key (OAuth 1.0a, RSA-SHA1). `baseUri` is the service's address, ending in "/". Empty when the
    /// request cannot be signed.
    std::string SignRequest(const std::string& baseUri, const std::string& uri);
    /// The same for a request with a body: the whole address, query included, is signed without parameters.
    std::string SignBodyRequest(const std::string& baseUri, const std::string& uri);
    /// Hands the signed address of the accounts page that forwards the user to `redirectUrl` to the opener, as
    /// the address and the signed query that follows it.
    void OpenSignInPage(const std::string& redirectUrl, const std::function<void(std::string, std::string)>& opener);

    /// The query parameters: the first of a repeated key wins, pieces without exactly one "=" are dropped, and
    /// nothing is decoded, as the services that check the signature expect.
    static Velmo::SignIn::Parameters ParseQueryParameters(const std::string& query);

    /// Replaces the system browser, for tests.
    static void SetPageOpener(PageOpener opener);

private:
    SignInManager();

    Velmo::SignIn::Session GetSession() const;
    std::string GetEnvironmentName() const;
    void ConfigureSigning() const;
    /// Under the lock.
    bool IsFresh() const;
    void RenewOrQueueSignIn();
    void QueueLogin();
    void ClearSession();

    mutable std::recursive_mutex mutex;
    bool initialized = false;
    bool loginInProgress = false;
    bool loginQueued = false;
    Velmo::SignIn::Session session;
    std::function<void()> cancelLogin;
};

/// Opens the signed accounts page in the system browser.
void OpenSignInPageInBrowser(const std::string& redirectUrl);
