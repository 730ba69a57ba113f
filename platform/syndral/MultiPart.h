#pragma once

#include <map>
#include <string>

namespace web::utils {

/// The body of a multipart/form-data request.
class MultiPartContent {
public:
    MultiPartContent();

    void addPart(const std::string& name, const std::string& value);

    /// Adds the file's content under `fileName`. False, adding nothing, when it cannot be read.
    bool addFileFromPath(const std::string& name, const std::string& fileName, const std::string& path);

    std::string contentType() const;
    std::string body() const;

private:
    void add(const std::string& headers, const std::string& content);

    std::string boundary;
    std::string parts;
};

/// Posts the form and waits for the answer. Returns its body, which is empty on failure.
std::string MultiPartUpload(const std::string& url, const MultiPartContent& content,
                            const std::map<std::string, std::string>& headers = {});

} // namespace web::utils
