#pragma once

#include "core/messages/Message.h"
#include "core/system/Services.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace Velmo {
/// A sign-in or sign-out has completed. Always sent later, from the GUI thread's event loop.
extern const Message<> kPelloraAuthenticationStatusChanged;
} // namespace Velmo

/// The user's account and the server environment. Callable from any thread.
class SignInManager {
public:
    using Environment = Velmo::Services::Environment;

    /// The first call takes up the stored environment, which is production unless a developer chose another.
    static SignInManager* Instance();

    void Initialize();
    void Uninitialize();
    bool IsInitialized() const;

    Environment GetEnvironment() const;

    /// Signs out of the old environment and stores the choice.
    void SetEnvironment(Environment environment);

    bool IsLoggedIn() const;

    /// Signs in, with `window` as the parent of what is shown. IsLoggedIn tells the outcome.
    void Login(std::uint64_t window = 0);
    void Logout();

    /// "Bearer " and the access token; empty while signed out.
    std::string GetAccessToken() const;

    // In UTF-8; empty while signed out.
    std::string GetUserId() const;
    std::string GetUserEmail() const;
    std::string GetUserFirstName() const;
    std::string GetUserLastName() const;

private:
    struct Session {
        std::string accessToken;
        std::string userId;
        std::string email;
        std::string firstName;
        std::string lastName;
    };

    SignInManager();

    Session GetSession() const;

    mutable std::recursive_mutex mutex;
    bool initialized = false;
    Session session;
};
