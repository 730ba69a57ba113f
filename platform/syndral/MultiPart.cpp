/*
 * Builds a multipart/form-data body in memory and posts it. The constructor picks one boundary;
 * addPart and addFileFromPath both append a finished section through add, and body() only puts the
 * closing line after them. So parts keep the order in which they were added, and contentType() and
 * body() agree on the boundary. MultiPartUpload passes both to the blocking request.
 */
#include "syndral/MultiPart.h"

#include "syndral/Request.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace web::utils {
namespace {

/// A server may work on an upload for a long time before it answers.
constexpr std::chrono::minutes kUploadTimeout{5};

/// A header parameter, escaped as browsers do.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char character : text) {
        switch (character) {
        case '"': quoted += "%22"; break;
        case '\r': quoted += "%0D"; break;
        case '\n': quoted += "%0A"; break;
        default: quoted += character;
        }
    }
    return quoted + "\"";
}

std::string Disposition(const std::string& name) {
    return "Content-Disposition: form-data; name=" + Quoted(name);
}

} // namespace

MultiPartContent::MultiPartContent() {
    std::random_device random;
    // Three random numbers make it very unlikely that the boundary also occurs in the bytes of a
    // part.
    boundary = "velmo-" + std::to_string(random()) + std::to_string(random()) + std::to_string(random());
}

void MultiPartContent::addPart(const std::string& name, const std::string& value) {
    add(Disposition(name), value);
}

bool MultiPartContent::addFileFromPath(const std::string& name, const std::string& fileName, const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return false;
    // The whole file is held in memory, at the size just measured. If it has shrunk since, the
    // read comes up short and the call returns false.
    std::string content(size, '\0');
    if (!std::ifstream(path, std::ios::binary).read(content.data(), static_cast<std::streamsize>(size)))
        return false;
    add(Disposition(name) + "; filename=" + Quoted(fileName) + "\r\nContent-Type: application/octet-stream", content);
    return true;
}

std::string MultiPartContent::contentType() const {
    return "multipart/form-data; boundary=" + boundary;
}

std::string MultiPartContent::body() const {
    // The two dashes after the boundary end the form. A form without parts consists of this line
    // alone.
    return parts + "--" + boundary + "--\r\n";
}

void MultiPartContent::add(const std::string& headers, const std::string& content) {
    parts += "--" + boundary + "\r\n" + headers + "\r\n\r\n" + content + "\r\n";
}

std::string MultiPartUpload(const std::string& url, const MultiPartContent& content,
                            const std::map<std::string, std::string>& headers) {
    std::string response;
    request(kPost, url, content.body(), response, {headers, content.contentType(), kUploadTimeout});
    return response;
}

} // namespace web::utils
