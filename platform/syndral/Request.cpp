/*
 * Sends HTTP requests through cpprest, in blocking and asynchronous forms that share one path.
 * Send checks the address and builds the request, ReadAnswer collects the reply, and Exchange
 * turns an exception on the way into an Answer with kNoAnswer. The blocking forms wait for that
 * task with get(), while the asynchronous ones chain a continuation that calls a handler through
 * Notify. Callers therefore see a failure as a status or a false result, not as an exception.
 */
#include "syndral/Request.h"

#include <cpprest/http_client.h>

#include <arpa/inet.h>

#include <iostream>

namespace web::utils {
namespace {

using http::client::http_client;

struct Answer {
    int status = kNoAnswer;
    std::string body;

    // Integer division keeps the hundreds: 204 gives 2 and succeeds, 302 gives 3, and kNoAnswer
    // gives 0.
    bool IsSuccess() const { return status / 100 == 2; }
};

bool IsLoopback(const std::string& host) {
    in_addr address{};
    return host == "localhost" || host == "[::1]" ||
           (inet_pton(AF_INET, host.c_str(), &address) == 1 &&
            ntohl(address.s_addr) >> IN_CLASSA_NSHIFT == IN_LOOPBACKNET);
}

// Takes the body as raw bytes, so neither its content type nor zero bytes matter. The status is
// copied into the lambda because that runs later, when the reference to the response may be gone.
pplx::task<Answer> ReadAnswer(const http::http_response& response) {
    return response.extract_vector().then([status = response.status_code()](const std::vector<unsigned char>& body) {
        return Answer{status, std::string(body.begin(), body.end())};
    });
}

/// Starts the request. Throws for an address that is refused.
pplx::task<Answer> Send(const std::string& method, const std::string& url, const std::string& body,
                        const RequestOptions& options, const pplx::cancellation_token& token) {
    if (!IsAllowedUrl(url))
        throw std::invalid_argument("refused address");
    http::client::http_client_config config;
    config.set_timeout(options.timeout);
    // A redirection would carry the caller's headers, and any token among them, to another host.
    if (!options.headers.empty())
        config.set_max_redirects(0);

    const uri address(url);
    http::http_request request(method);
    // The client below is made for the scheme, host and port; the request itself carries only the
    // path, query and fragment.
    request.set_request_uri(address.resource());
    if (!body.empty()) {
        request.set_body(std::vector<unsigned char>(body.begin(), body.end()));
        // Setting a body of bytes also sets a default content type, so sending none means removing
        // it again.
        if (options.contentType.empty())
            request.headers().remove(http::header_names::content_type);
        else
            request.headers().set_content_type(options.contentType);
    }
    // Comes after the content type is set, so a Content-Type entry among the caller's headers
    // replaces it.
    for (const auto& [name, value] : options.headers)
        request.headers()[name] = value;
    return http_client(address.authority(), config).request(request, token).then(ReadAnswer);
}

/// Like Send, but every failure becomes an answer without a status.
template <class... Arguments>
pplx::task<Answer> Exchange(const Arguments&... arguments) {
    // Two layers are needed: the outer one catches what Send throws before there is a task, such
    // as for a refused address, and the inner one what the task throws later. The continuation
    // takes the task instead of its result, as otherwise it would not run after a failure.
    try {
        return Send(arguments...).then([](const pplx::task<Answer>& sent) {
            try {
                return sent.get();
            } catch (const std::exception&) {
                return Answer();
            }
        });
    } catch (const std::exception&) {
        return pplx::task_from_result(Answer());
    }
}

/// An exception that left a handler would end the process.
template <class Handler, class... Arguments>
void Notify(const Handler& handler, const Arguments&... arguments) {
    try {
        if (handler)
            handler(arguments...);
    } catch (const std::exception& error) {
        std::cerr << "The handler of a web request failed: " << error.what() << std::endl;
    }
}

} // namespace

bool IsAllowedUrl(const std::string& url) {
    if (!uri::validate(url))
        return false;
    const uri address(url);
    const std::string& scheme = address.scheme();
    if (scheme == "https" || scheme == "wss")
        return !address.host().empty();
    return (scheme == "http" || scheme == "ws") && IsLoopback(address.host());
}

bool request(const std::string& method, const std::string& url, const std::string& body, std::string& response,
             const RequestOptions& options) {
    Answer answer = Exchange(method, url, body, options, pplx::cancellation_token::none()).get();
    // On failure `response` keeps what the caller had in it.
    if (answer.IsSuccess())
        response = std::move(answer.body);
    return answer.IsSuccess();
}

Response fetch(const std::string& method, const std::string& url, const std::string& body,
               const RequestOptions& options) {
    Answer answer = Exchange(method, url, body, options, pplx::cancellation_token::none()).get();
    return {answer.status, std::move(answer.body)};
}

void request(const std::string& method, const std::string& url, const std::string& body,
             std::function<void(const std::string&)> onResponse, std::function<void(int)> onError,
             std::function<void()> onCancel, std::stop_token cancellation, const RequestOptions& options) {
    const pplx::cancellation_token_source source;
    // Ties the stop token to the cancellation of the task. The continuation holds `link`, so the
    // callback stays registered until the answer is handled. If a stop was requested already, the
    // callback runs right here and the request starts out cancelled.
    const auto link =
        std::make_shared<std::stop_callback<std::function<void()>>>(cancellation, [source] { source.cancel(); });
    Exchange(method, url, body, options, source.get_token())
        .then([onResponse, onError, onCancel, cancellation, link](const Answer& answer) {
            // Asked first, since a cancelled task arrives as an answer without a status and would
            // otherwise be reported as an error. A stop that comes just after a good answer is
            // also reported as a cancellation.
            if (cancellation.stop_requested())
                Notify(onCancel);
            else if (answer.IsSuccess())
                Notify(onResponse, answer.body);
            else
                Notify(onError, answer.status);
        });
}

void fetch(const std::string& method, const std::string& url, const std::string& body,
           std::function<void(const Response&)> onResponse, const RequestOptions& options) {
    Exchange(method, url, body, options, pplx::cancellation_token::none()).then([onResponse](const Answer& answer) {
        Notify(onResponse, Response{answer.status, answer.body});
    });
}

} // namespace web::utils
