#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Velmo::SignIn {

/// The signed-in user's tokens and who they are. All texts are UTF-8.
struct Session {
    std::string accessToken;
    std::string refreshToken; ///< empty when the server gives none; then the session ends with the access token
    std::int64_t expiry = 0;  ///< of the access token, in seconds since 1970-01-01 UTC
    std::string userId;
    std::string email;
    std::string firstName;
    std::string lastName;
    std::string userName;
    std::string pictureUrl;

    bool operator==(const Session&) const = default;
};

/// Where the session of each environment is kept between runs: one JSON file each, readable by the user alone.
class SessionStore {
public:
    explicit SessionStore(std::string folder);

    std::optional<Session> Load(const std::string& environment) const;
    /// Replaces the file as a whole, so that a crash leaves the old one or the new one. False when it cannot write.
    bool Save(const std::string& environment, const Session& session) const;
    void Remove(const std::string& environment) const;

    std::string GetPath(const std::string& environment) const;

private:
    std::string folder;
};

} // namespace Velmo::SignIn
