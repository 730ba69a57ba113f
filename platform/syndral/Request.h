#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <stop_token>
#include <string>

/// HTTP requests. Each has a time-out, and plain HTTP is refused unless it goes to this machine.
namespace web::utils {

inline constexpr char kGet[] = "GET";
inline constexpr char kPost[] = "POST";
inline constexpr char kPut[] = "PUT";

/// The status of a request that got no answer.
inline constexpr int kNoAnswer = 0;

struct RequestOptions {
    std::map<std::string, std::string> headers;
    /// The type of a body; empty sends none, as a storage address signed without one expects.
    std::string contentType = "application/octet-stream";
    /// The longest silence of the server that is borne.
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
};

/// What came back: the status, or kNoAnswer, and the body.
struct Response {
    int status = kNoAnswer;
    std::string body;
};

/// Whether a request may go to `url`: HTTPS or WSS anywhere, HTTP or WS to this machine.
bool IsAllowedUrl(const std::string& url);

/// Waits for the answer. True for a 2xx status, with the body in `response`.
bool request(const std::string& method, const std::string& url, const std::string& body, std::string& response,
             const RequestOptions& options = {});

/// Waits for the answer, whatever its status.
Response fetch(const std::string& method, const std::string& url, const std::string& body,
               const RequestOptions& options = {});

/// Returns at once; exactly one of the handlers, each of which may be empty, then runs on a worker thread.
/// `onResponse` gets the body of a 2xx answer, and `onError` any other status or kNoAnswer.
void request(const std::string& method, const std::string& url, const std::string& body,
             std::function<void(const std::string&)> onResponse, std::function<void(int)> onError = {},
             std::function<void()> onCancel = {}, std::stop_token cancellation = {},
             const RequestOptions& options = {});

/// Returns at once; `onResponse` then gets what came back, whatever its status, on a worker thread.
void fetch(const std::string& method, const std::string& url, const std::string& body,
           std::function<void(const Response&)> onResponse, const RequestOptions& options = {});

} // namespace web::utils
