#pragma once

#include "gryph/Json.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Velmo::Pixwell {

/// How the client reaches the Pixwell service: by default the configured address and the signed-in account.
struct Connection {
    /// The service's address without a trailing "/"; empty when it is not set.
    std::function<std::string()> baseUrl;
    std::function<bool()> isLoggedIn;

    static Connection Default();
};

/// The client of the cloud-rendering service: price quotes, where a scene package goes, its upload, and the
/// submission of a render job. Knows nothing of render settings. Requests carry no token: the job names the user.
///
/// While signed out, or without the service's address, the service requests send nothing and call nothing back.
/// Every callback runs on a worker thread.
class Client {
public:
    explicit Client(Connection connection = Connection::Default());

    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool IsLoggedIn() const;
    /// Whether the service's address is set.
    bool HasServiceAddress() const;

    /// `onPrice` gets the price and the user's quota, or 0 and 0 when the service refuses the job with a JSON answer.
    void GetPrice(const json& job, std::function<void(int price, int quota)> onPrice);

    /// `onStorage` gets, decoded, the address to upload the scene package to and the one where the service will
    /// find it. A refusal calls nothing back.
    void GetStorage(std::function<void(const std::string& uploadUrl, const std::string& finalUrl)> onStorage);

    /// `onSubmitted` gets whether the service accepted the job; a service that cannot be reached did not.
    void Submit(const json& job, std::function<void(bool accepted)> onSubmitted);

    /// PUTs the bytes, without a content type, to the scheme, host and port of `url` itself; `onUploaded` gets the
    /// storage's status, 200 when the upload succeeded, or web::utils::kNoAnswer. False, without a request or a
    /// callback, for an empty address or no bytes. Does not depend on the sign-in.
    bool Upload(const std::string& url, const std::vector<std::uint8_t>& bytes,
                std::function<void(int status)> onUploaded);

    // The addresses of the last successful storage reply.
    std::string GetUploadUrl() const;
    std::string GetFinalUrl() const;

private:
    /// The service's address while a request may go there; empty otherwise.
    std::string ServiceAddress() const;

    /// Shared with the replies on their way, which may come after the client has gone.
    struct Storage {
        std::mutex mutex;
        std::string uploadUrl;
        std::string finalUrl;
    };

    const Connection connection;
    const std::shared_ptr<Storage> storage = std::make_shared<Storage>();
};

} // namespace Velmo::Pixwell
