#pragma once

#include "signin/Session.h"

#include <optional>
#include <string>

namespace Velmo::SignIn {

/// The addresses that an OpenID Connect provider announces about itself.
struct Endpoints {
    std::string authorization;
    std::string token;
    std::string userInfo;
};

/// What a call to the provider gave.
enum class Outcome {
    Success,
    Refused,     ///< the server answered no: the grant is void and the user must sign in again
    Unreachable, ///< no answer, or one that could not be read; the grant may still be good
};

/// The provider's token and user-information services, found through its discovery document.
/// Blocking; callable from any thread.
class Provider {
public:
    /// `issuer` is the provider's base address, without the ".well-known" part.
    Provider(std::string issuer, std::string clientId);

    /// Reads the discovery document once; nothing when it is missing, unreadable or points where tokens may not go.
    std::optional<Endpoints> Discover();

    /// Redeems an authorisation code.
    Outcome ExchangeCode(const std::string& code, const std::string& verifier, const std::string& redirectUri,
                         Session& session);
    /// A new access token for the session's refresh token; the user fields are kept.
    Outcome Refresh(Session& session);
    /// Fills in who the user is from the user-information service.
    Outcome FetchUser(Session& session);

    const std::string& GetClientId() const { return clientId; }

private:
    Outcome RequestTokens(const std::string& form, Session& session);

    std::string issuer;
    std::string clientId;
    std::optional<Endpoints> endpoints;
};

/// `text` in the form encoding of query strings and form bodies: everything but unreserved characters is escaped.
std::string FormEncode(const std::string& text);

} // namespace Velmo::SignIn
