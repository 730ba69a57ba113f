#pragma once

#include <string>

namespace Velmo::SignIn {

/// The proof that the one who redeems an authorisation code is the one who asked for it (S256).
struct Pkce {
    std::string verifier;  ///< 43 characters of base64url
    std::string challenge; ///< base64url of the verifier's SHA-256

    static Pkce Generate();
    static Pkce FromVerifier(std::string verifier);
};

/// Unpadded base64url of `bytes`.
std::string Base64Url(const std::string& bytes);

/// `size` bytes from the system's random generator, as unpadded base64url.
std::string RandomText(size_t size);

} // namespace Velmo::SignIn
