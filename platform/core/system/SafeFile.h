#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

/// Writing a user's file: the content goes beside it, is flushed, and then takes its place.
/// A failure leaves the old file as it was. A symbolic link is followed, and the file's permissions are kept.
namespace Velmo::FileSystem {

/// True on success; otherwise `error` gives the reason.
struct [[nodiscard]] WriteResult {
    std::string error;

    explicit operator bool() const { return error.empty(); }
};

/// A file beside the target that takes its place on Commit, and is deleted otherwise. It has the target's extension.
class DraftFile {
public:
    explicit DraftFile(std::string target) : target(std::move(target)) {}
    DraftFile(const DraftFile&) = delete;
    ~DraftFile();

    WriteResult Create();
    const std::string& GetPath() const { return draft; }
    WriteResult Commit();

private:
    std::string target;
    std::string draft;
};

WriteResult WriteFileSafely(const std::string& path, std::string_view bytes);

/// `write` fills a binary stream in the classic locale, and returns false to give up.
WriteResult WriteStreamSafely(const std::string& path, const std::function<bool(std::ostream&)>& write);

/// For libraries that want a file name: `write` fills the given path, which has the extension of `path`, and returns
/// false to give up.
WriteResult ReplaceFileSafely(const std::string& path, const std::function<bool(const std::string&)>& write);

} // namespace Velmo::FileSystem
