#include "ui/cloudservices/PixwellClient.h"

#include "core/system/Services.h"
#include "syndral/Request.h"
#include "ui/account/SignInManager.h"

#include <cpprest/base_uri.h>

#include <iostream>

namespace Velmo::Pixwell {
namespace {

constexpr char kPricePath[] = "/render/price";
constexpr char kStoragePath[] = "/render/storage";
constexpr char kSubmitPath[] = "/render/submit";

constexpr int kOk = 200;

/// A scene package may be large, and the storage slow to take it.
constexpr std::chrono::minutes kUploadTimeout{10};

web::utils::RequestOptions JsonBody() {
    web::utils::RequestOptions options;
    options.contentType = "application/json";
    return options;
}

/// The JSON of a reply; discarded when it is none.
json Parse(const std::string& body) {
    return json::parse(body, nullptr, false);
}

std::optional<int> IntegerMember(const json& reply, const char* key) {
    if (!reply.is_object() || !reply.contains(key) || !reply[key].is_number_integer())
        return std::nullopt;
    return reply[key].get<int>();
}

std::optional<std::string> StringMember(const json& reply, const char* key) {
    if (!reply.is_object() || !reply.contains(key) || !reply[key].is_string())
        return std::nullopt;
    return reply[key].get<std::string>();
}

void Ignore(const char* request, const std::string& why) {
    std::cerr << "The rendering service's answer to the " << request << " request was ignored: " << why << std::endl;
}

} // namespace

Connection Connection::Default() {
    return {
        .baseUrl = [] { return Services::GetAddress(Services::Service::Rendering).value_or(std::string()); },
        .isLoggedIn = [] { return SignInManager::Instance()->IsLoggedIn(); },
    };
}

Client::Client(Connection connection) : connection(std::move(connection)) {}

bool Client::IsLoggedIn() const {
    return connection.isLoggedIn();
}

bool Client::HasServiceAddress() const {
    return !connection.baseUrl().empty();
}

std::string Client::ServiceAddress() const {
    return IsLoggedIn() ? connection.baseUrl() : std::string();
}

void Client::GetPrice(const json& job, std::function<void(int price, int quota)> onPrice) {
    const std::string base = ServiceAddress();
    if (base.empty())
        return;
    web::utils::fetch(
        web::utils::kPost, base + kPricePath, job.dump(),
        [onPrice](const web::utils::Response& response) {
            const json reply = Parse(response.body);
            if (!onPrice || response.status == web::utils::kNoAnswer || reply.is_discarded())
                return;
            if (response.status != kOk)
                return onPrice(0, 0);
            const std::optional<int> price = IntegerMember(reply, "price");
            const std::optional<int> quota = IntegerMember(reply, "quota");
            if (!price || !quota)
                return Ignore("price", "no whole price and quota");
            onPrice(*price, *quota);
        },
        JsonBody());
}

void Client::GetStorage(std::function<void(const std::string& uploadUrl, const std::string& finalUrl)> onStorage) {
    const std::string base = ServiceAddress();
    if (base.empty())
        return;
    web::utils::fetch(web::utils::kGet, base + kStoragePath, {},
                      [storage = storage, onStorage](const web::utils::Response& response) {
                          if (!onStorage || response.status != kOk)
                              return;
                          const json reply = Parse(response.body);
                          const std::optional<std::string> upload = StringMember(reply, "uploadZNRUrl");
                          const std::optional<std::string> final = StringMember(reply, "finalZNRUrl");
                          if (!upload || !final)
                              return Ignore("storage", "no upload and final address");
                          const std::string decodedUpload = web::uri::decode(*upload);
                          const std::string decodedFinal = web::uri::decode(*final);
                          {
                              const std::lock_guard lock(storage->mutex);
                              storage->uploadUrl = decodedUpload;
                              storage->finalUrl = decodedFinal;
                          }
                          onStorage(decodedUpload, decodedFinal);
                      });
}

void Client::Submit(const json& job, std::function<void(bool accepted)> onSubmitted) {
    const std::string base = ServiceAddress();
    if (base.empty())
        return;
    web::utils::fetch(
        web::utils::kPost, base + kSubmitPath, job.dump(),
        [onSubmitted](const web::utils::Response& response) {
            if (onSubmitted)
                onSubmitted(response.status == kOk);
        },
        JsonBody());
}

bool Client::Upload(const std::string& url, const std::vector<std::uint8_t>& bytes,
                    std::function<void(int status)> onUploaded) {
    if (url.empty() || bytes.empty())
        return false;
    web::utils::RequestOptions options;
    options.contentType.clear();
    options.timeout = kUploadTimeout;
    web::utils::fetch(
        web::utils::kPut, url, std::string(bytes.begin(), bytes.end()),
        [onUploaded](const web::utils::Response& response) {
            if (onUploaded)
                onUploaded(response.status);
        },
        options);
    return true;
}

std::string Client::GetUploadUrl() const {
    const std::lock_guard lock(storage->mutex);
    return storage->uploadUrl;
}

std::string Client::GetFinalUrl() const {
    const std::lock_guard lock(storage->mutex);
    return storage->finalUrl;
}

} // namespace Velmo::Pixwell
