#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Velmo::SignIn {

enum class HttpMethod { Get = 0, Post = 1, Put = 2, Other = 3 };

/// What the signature is given as.
enum class ParsingMode {
    Query = 1,  ///< "?" and the query parameters with the signature, to follow the address
    Header = 2, ///< the value of an "Authorization" header
};

using Parameters = std::vector<std::pair<std::string, std::string>>;

/// Signs the bytes, returning the signature's length or -1 (as SignWithDefaultCryptor).
using SignFunction = std::function<int(const char* data, int length, char* signature, int capacity)>;

/// Signs a request as OAuth 1.0a with RSA-SHA1. `url` is the address without the query, whose parameters come
/// separately, unencoded. Nothing when the key cannot sign.
std::optional<std::string> SignRequest(const std::string& url, const Parameters& parameters, HttpMethod method,
                                       ParsingMode mode, const std::string& consumerKey, const SignFunction& sign);

/// The signature base string of OAuth 1.0a, from the parameters including the oauth_ ones.
std::string SignatureBase(const std::string& method, const std::string& url, const Parameters& parameters);

} // namespace Velmo::SignIn
