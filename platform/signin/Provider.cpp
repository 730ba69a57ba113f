#include "signin/Provider.h"

#include "syndral/Request.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <future>

namespace Velmo::SignIn {
namespace {

constexpr auto kTimeout = std::chrono::seconds(20);

struct Answer {
    int status = web::utils::kNoAnswer;
    std::string body;
};

Answer Send(const std::string& method, const std::string& url, const std::string& body,
            const web::utils::RequestOptions& options) {
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> future = promise->get_future();
    web::utils::request(
        method, url, body,
        [promise](const std::string& text) {
            promise->set_value({200, text});
        },
        [promise](int status) {
            promise->set_value({status, {}});
        },
        [promise] { promise->set_value({}); }, {}, options);
    return future.get();
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/// A 4xx answer is the server saying no; anything else may pass.
Outcome Classify(int status) {
    return status >= 400 && status < 500 ? Outcome::Refused : Outcome::Unreachable;
}

} // namespace

std::string FormEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

Provider::Provider(std::string issuer, std::string clientId)
    : issuer(std::move(issuer)), clientId(std::move(clientId)) {
    while (!this->issuer.empty() && this->issuer.back() == '/')
        this->issuer.pop_back();
}

std::optional<Endpoints> Provider::Discover() {
    if (endpoints)
        return endpoints;
    web::utils::RequestOptions options;
    options.timeout = kTimeout;
    const Answer answer = Send(web::utils::kGet, issuer + "/.well-known/openid-configuration", {}, options);
    const nlohmann::json json = nlohmann::json::parse(answer.body, nullptr, false);
    if (answer.status != 200 || !json.is_object())
        return std::nullopt;
    const auto text = [&json](const char* key) {
        const auto found = json.find(key);
        return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    Endpoints found{text("authorization_endpoint"), text("token_endpoint"), text("userinfo_endpoint")};
    if (!web::utils::IsAllowedUrl(found.authorization) || !web::utils::IsAllowedUrl(found.token))
        return std::nullopt;
    if (!web::utils::IsAllowedUrl(found.userInfo))
        found.userInfo.clear();
    endpoints = found;
    return endpoints;
}

Outcome Provider::RequestTokens(const std::string& form, Session& session) {
    const std::optional<Endpoints> found = Discover();
    if (!found)
        return Outcome::Unreachable;
    web::utils::RequestOptions options;
    options.contentType = "application/x-www-form-urlencoded";
    options.timeout = kTimeout;
    options.headers["Accept"] = "application/json";
    const Answer answer = Send(web::utils::kPost, found->token, form + "&client_id=" + FormEncode(clientId), options);
    if (answer.status != 200)
        return Classify(answer.status);
    const nlohmann::json json = nlohmann::json::parse(answer.body, nullptr, false);
    if (!json.is_object() || !json.contains("access_token") || !json["access_token"].is_string())
        return Outcome::Unreachable;
    session.accessToken = json["access_token"];
    if (json.contains("refresh_token") && json["refresh_token"].is_string())
        session.refreshToken = json["refresh_token"];
    constexpr std::int64_t kAssumedLifetime = 3600;
    const auto lifetime = json.value("expires_in", nlohmann::json(kAssumedLifetime));
    session.expiry = Now() + (lifetime.is_number() ? lifetime.get<std::int64_t>() : kAssumedLifetime);
    return Outcome::Success;
}

Outcome Provider::ExchangeCode(const std::string& code, const std::string& verifier, const std::string& redirectUri,
                               Session& session) {
    return RequestTokens("grant_type=authorization_code&code=" + FormEncode(code) +
                             "&redirect_uri=" + FormEncode(redirectUri) + "&code_verifier=" + FormEncode(verifier),
                         session);
}

Outcome Provider::Refresh(Session& session) {
    if (session.refreshToken.empty())
        return Outcome::Refused;
    Session renewed = session;
    const Outcome outcome =
        RequestTokens("grant_type=refresh_token&refresh_token=" + FormEncode(session.refreshToken), renewed);
    if (outcome == Outcome::Success)
        session = renewed;
    return outcome;
}

Outcome Provider::FetchUser(Session& session) {
    const std::optional<Endpoints> found = Discover();
    if (!found || found->userInfo.empty())
        return Outcome::Unreachable;
    web::utils::RequestOptions options;
    options.timeout = kTimeout;
    options.headers["Authorization"] = "Bearer " + session.accessToken;
    options.headers["Accept"] = "application/json";
    const Answer answer = Send(web::utils::kGet, found->userInfo, {}, options);
    const nlohmann::json json = nlohmann::json::parse(answer.body, nullptr, false);
    if (answer.status != 200)
        return Classify(answer.status);
    if (!json.is_object())
        return Outcome::Unreachable;
    const auto text = [&json](const char* key) {
        const auto found = json.find(key);
        return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    session.userId = text("sub");
    session.email = text("email");
    session.firstName = text("given_name");
    session.lastName = text("family_name");
    session.userName = text("preferred_username");
    session.pictureUrl = web::utils::IsAllowedUrl(text("picture")) ? text("picture") : std::string();
    return Outcome::Success;
}

} // namespace Velmo::SignIn
