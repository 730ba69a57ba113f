#include "signin/RequestSigner.h"

#include "signin/Pkce.h"
#include "signin/Provider.h"

#include <openssl/evp.h>

#include <algorithm>
#include <chrono>

namespace Velmo::SignIn {
namespace {

constexpr size_t kNonceBytes = 16;
constexpr int kLargestSignature = 1024;

const char* MethodName(HttpMethod method) {
    switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Other: break;
    }
    return "DELETE";
}

std::string Base64(const std::string& bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    text.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size())));
    return text;
}

} // namespace

std::string SignatureBase(const std::string& method, const std::string& url, const Parameters& parameters) {
    Parameters encoded;
    for (const auto& [key, value] : parameters)
        encoded.emplace_back(FormEncode(key), FormEncode(value));
    std::sort(encoded.begin(), encoded.end());
    std::string joined;
    for (const auto& [key, value] : encoded)
        joined += (joined.empty() ? "" : "&") + key + "=" + value;
    return method + "&" + FormEncode(url) + "&" + FormEncode(joined);
}

std::optional<std::string> SignRequest(const std::string& url, const Parameters& parameters, HttpMethod method,
                                       ParsingMode mode, const std::string& consumerKey, const SignFunction& sign) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const Parameters protocol = {
        {"oauth_consumer_key", consumerKey},
        {"oauth_nonce", RandomText(kNonceBytes)},
        {"oauth_signature_method", "RSA-SHA1"},
        {"oauth_timestamp", std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count())},
        {"oauth_version", "1.0"},
    };
    Parameters all = parameters;
    all.insert(all.end(), protocol.begin(), protocol.end());
    const std::string base = SignatureBase(MethodName(method), url, all);

    std::string signature(kLargestSignature, '\0');
    const int size = sign ? sign(base.data(), static_cast<int>(base.size()), signature.data(), kLargestSignature) : -1;
    if (size <= 0)
        return std::nullopt;
    signature.resize(size);

    Parameters result = protocol;
    result.emplace_back("oauth_signature", Base64(signature));
    std::string text;
    if (mode == ParsingMode::Header) {
        text = "OAuth ";
        for (const auto& [key, value] : result)
            text += (text.size() > 6 ? ", " : "") + key + "=\"" + FormEncode(value) + "\"";
        return text;
    }
    result.insert(result.begin(), parameters.begin(), parameters.end());
    for (const auto& [key, value] : result)
        text += (text.empty() ? "?" : "&") + FormEncode(key) + "=" + FormEncode(value);
    return text;
}

} // namespace Velmo::SignIn
