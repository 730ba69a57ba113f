#include "core/system/SafeFile.h"

#include "core/system/FileSystem.h"
#include "lingvel/I18N.h"

#include <QRandomGenerator>

#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Velmo::FileSystem {
namespace {

/// Why writing `target` failed, in words that tell the user what to mend; the system's own for the rare rest.
WriteResult LastError(const fs::path& target) {
    const int error = errno != 0 ? errno : EIO;
    std::error_code ignored;
    switch (error) {
    case ENOENT:
        return {fs::is_directory(target.parent_path(), ignored) ? Tr("No file can be made in this folder.")
                                                                : Tr("The folder does not exist.")};
    case ENOTDIR: return {Tr("The folder does not exist.")};
    case EACCES:
    case EPERM: return {Tr("There is no permission to write there.")};
    case EROFS: return {Tr("The disk can only be read, not written.")};
    case ENOSPC:
    case EDQUOT: return {Tr("The disk is full.")};
    case ENAMETOOLONG: return {Tr("The name is too long.")};
    case EISDIR: return {Tr("That is a folder, not a file.")};
    case EINVAL: return {Tr("That is no ordinary file, and cannot be replaced.")};
    case EIO: return {Tr("The file could not be written.")};
    default: return {std::generic_category().message(error)};
    }
}

/// The file that a write to `path` is meant to change.
fs::path ResolveLinks(const std::string& path) {
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    return error ? fs::path(path) : resolved;
}

/// Why an existing `target` must not be replaced, as an errno value; 0 when it may be. Renaming would ignore both.
int FindObstacle(const fs::path& target, const struct stat& status) {
    if (!S_ISREG(status.st_mode))
        return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    return access(target.c_str(), W_OK) == 0 ? 0 : errno;
}

bool Flush(const fs::path& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool flushed = fsync(descriptor) == 0;
    close(descriptor);
    return flushed;
}

constexpr std::string_view kDraftPrefix = ".velmo-";

/// The process that made the draft of that name, which is `.velmo-<process>-<random>` with the target's extension,
/// and anything that a library appended while writing it; nothing for another name.
std::optional<pid_t> DraftOwner(std::string_view name) {
    if (!name.starts_with(kDraftPrefix))
        return std::nullopt;
    name.remove_prefix(kDraftPrefix.size());
    pid_t owner = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), owner);
    if (error != std::errc() || end == name.data() || end == name.data() + name.size() || *end != '-' || owner <= 0)
        return std::nullopt;
    return owner;
}

/// Removes the drafts that processes which have ended left in the folder, as when one was killed while saving.
void RemoveDeadDrafts(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::optional<pid_t> owner = DraftOwner(entry->path().filename().string());
        // Another user's process answers EPERM, and counts as alive.
        if (owner && kill(*owner, 0) != 0 && errno == ESRCH && entry->is_regular_file(error))
            unlink(entry->path().c_str());
    }
}

} // namespace

DraftFile::~DraftFile() {
    if (!draft.empty())
        unlink(draft.c_str());
}

WriteResult DraftFile::Create() {
    const fs::path resolved = ResolveLinks(target);
    struct stat old {};
    const bool exists = stat(resolved.c_str(), &old) == 0;
    if (exists && (errno = FindObstacle(resolved, old)) != 0)
        return LastError(resolved);

    RemoveDeadDrafts(resolved.parent_path());
    const std::string name = std::string(kDraftPrefix) + std::to_string(getpid()) + "-" +
                             std::to_string(QRandomGenerator::global()->generate64());
    const fs::path path = resolved.parent_path() / (name + fs::path(target).extension().string());
    const mode_t mode = exists ? (old.st_mode & ACCESSPERMS) | S_IRUSR | S_IWUSR : DEFFILEMODE;
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor < 0)
        return LastError(path);
    close(descriptor);
    target = resolved;
    draft = path;
    return {};
}

WriteResult DraftFile::Commit() {
    if (!Flush(draft))
        return LastError(target);
    if (struct stat old{}; stat(target.c_str(), &old) == 0)
        chmod(draft.c_str(), old.st_mode & ACCESSPERMS);
    if (rename(draft.c_str(), target.c_str()) != 0)
        return LastError(target);
    draft.clear();
    return {};
}

WriteResult ReplaceFileSafely(const std::string& path, const std::function<bool(const std::string&)>& write) {
    DraftFile draft(path);
    if (WriteResult created = draft.Create(); !created)
        return created;
    errno = 0;
    return write(draft.GetPath()) ? draft.Commit() : LastError(path);
}

WriteResult WriteStreamSafely(const std::string& path, const std::function<bool(std::ostream&)>& write) {
    return ReplaceFileSafely(path, [&](const std::string& draft) {
        std::ofstream stream(draft, std::ios::binary);
        stream.imbue(std::locale::classic());
        if (!stream || !write(stream))
            return false;
        stream.close();
        return !stream.fail();
    });
}

WriteResult WriteFileSafely(const std::string& path, std::string_view bytes) {
    return WriteStreamSafely(path, [&](std::ostream& stream) { return static_cast<bool>(stream << bytes); });
}

} // namespace Velmo::FileSystem
