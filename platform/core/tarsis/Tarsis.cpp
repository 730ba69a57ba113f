/*
 * Works with the cloud document service over WebDAV: PROPFIND lists, GET downloads, PUT uploads
 * and MKCOL makes folders. Every request goes through one blocking function that adds the token,
 * and its answer is turned into an error code. Accounts are the top-level folders of the service,
 * projects the folders below them, and the ids handed out are percent-encoded paths that later
 * calls use directly as request paths. Output parameters for listings and downloads are set only
 * on success. Pictures of files lie in a separate top-level folder that the account list leaves
 * out.
 */
#include "core/tarsis/Tarsis.h"

#include "core/files/Vmd.h"
#include "core/properties/FamilyInformation.h"
#include "core/system/Services.h"
#include "core/tarsis/Multistatus.h"
#include "syndral/Request.h"

#include <QTemporaryFile>
#include <QUrl>

#include <openssl/sha.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <optional>

namespace Velmo::Tarsis {
namespace {

using Listing::Entry;
using Listing::LastSegment;
using Listing::ParseMultistatus;
using Services::Service;

// The top-level folder for the pictures. `ThumbnailPath` builds on this name and
// `GetHubsWithProjects` skips it, so both have to use the same constant.
constexpr char kPreviews[] = "previews";
constexpr auto kListingTimeout = std::chrono::seconds(30);
// Transfers get more time than listings because they carry whole files.
constexpr auto kTransferTimeout = std::chrono::minutes(5);

// These are the properties that `ParseMultistatus` reads; one added here has no effect until it is
// read there as well.
constexpr char kPropfind[] = R"(<?xml version="1.0" encoding="utf-8"?>
<D:propfind xmlns:D="DAV:"><D:prop><D:resourcetype/><D:displayname/><D:getcontentlength/><D:getlastmodified/>
<D:getetag/><D:current-user-privilege-set/></D:prop></D:propfind>)";

struct Answer {
    // The default stands for a request that got no answer, so an empty `Answer` is already a
    // failure.
    int status = web::utils::kNoAnswer;
    std::string body;

    // Integer division accepts the whole range from 200 to 299, including 201 and 204 for uploads.
    bool IsSuccess() const { return status / 100 == 2; }
};

struct Request {
    std::string method;
    std::string path; ///< on the server, beginning with "/"
    std::string body;
    std::map<std::string, std::string> headers;
    std::string contentType = "application/octet-stream";
    std::chrono::milliseconds timeout = kListingTimeout;
};

// Sends the request and blocks the calling thread until one of the three handlers has run. Without
// a usable service address nothing is sent, and the result looks like a lost connection.
Answer Send(const std::string& bearer, const Request& request) {
    const std::optional<std::string> url = Services::GetUrl(Service::CloudPlatform, request.path);
    // The token goes to the configured service alone.
    if (!url || !Services::IsServiceUrl(Service::CloudPlatform, *url))
        return {};
    web::utils::RequestOptions options{request.headers, request.contentType, request.timeout};
    // Set after the request's own headers are copied, so it replaces an "Authorization" among
    // them.
    options.headers["Authorization"] = bearer;
    // The handlers share ownership of the promise, so it lives as long as any of them does.
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> future = promise->get_future();
    web::utils::request(
        request.method, *url, request.body,
        [promise](const std::string& body) {
            promise->set_value({200, body});
        },
        [promise](int status) {
            promise->set_value({status, {}});
        },
        [promise] { promise->set_value({}); }, {}, options);
    Answer answer = future.get();
    // The success handler does not tell 207 from 200; both are answers with a body.
    return answer;
}

// No answer, 401 and 403 mean the same for every operation; any other status becomes the error
// that the caller names.
ErrorCode Failure(const Answer& answer, ErrorCode otherwise) {
    if (answer.status == web::utils::kNoAnswer)
        return ErrorCode::NoConnection;
    if (answer.status == 401 || answer.status == 403)
        return ErrorCode::NoPermission;
    return otherwise;
}

std::string WithSlash(std::string path) {
    return path.ends_with('/') ? path : path + "/";
}

/// The server names what it lists by its path from the server's root; requests take paths below the service's
/// address, which may have a path of its own ("http://host/dav").
std::string BelowService(const std::string& serverPath) {
    const std::optional<std::string> address = Services::GetAddress(Service::CloudPlatform);
    std::string base = address ? QUrl(QString::fromStdString(*address)).path(QUrl::FullyEncoded).toStdString() : "";
    while (base.ends_with('/'))
        base.pop_back();
    return !base.empty() && serverPath.starts_with(base + "/") ? serverPath.substr(base.size()) : serverPath;
}

/// The collection's own entry comes first, then its members.
ErrorCode List(const std::string& bearer, const std::string& path, std::vector<Entry>& entries, ErrorCode failure) {
    // Depth 1 asks for the collection and its direct members only, so listing a folder never walks
    // the whole tree.
    const Answer answer =
        Send(bearer, {"PROPFIND", WithSlash(path), kPropfind, {{"Depth", "1"}}, "application/xml; charset=utf-8"});
    if (!answer.IsSuccess())
        return Failure(answer, failure);
    std::optional<std::vector<Entry>> parsed = ParseMultistatus(answer.body);
    if (!parsed)
        return failure;
    entries.clear();
    std::vector<Entry> members;
    for (Entry& entry : *parsed) {
        // Brings the path into the form that requests use before it is compared with `path` and
        // stored as an id.
        entry.path = BelowService(entry.path);
        (WithSlash(entry.path) == WithSlash(path) ? entries : members).push_back(std::move(entry));
    }
    entries.insert(entries.end(), members.begin(), members.end());
    // When the answer leaves the collection itself out, an entry for it is made up, without
    // permissions. So after success there is always a first entry, which lets callers use
    // `front()` and start at `begin() + 1`.
    if (entries.empty() || WithSlash(entries.front().path) != WithSlash(path))
        entries.insert(entries.begin(), Entry{WithSlash(path), LastSegment(path), true});
    return ErrorCode::Success;
}

std::string ExtensionOf(const std::string& name) {
    // "plan.v2.vmd" gives "vmd". A name whose only dot comes first, such as ".hidden", has no
    // extension.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

/// Hexadecimal digits of the id's digest: the same for one file in every run.
std::string FolderNameFor(const std::string& id) {
    constexpr size_t kBytes = 8;
    constexpr char kDigits[] = "0123456789abcdef";
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(id.data()), id.size(), digest);
    std::string name;
    // Eight bytes give sixteen digits; the byte 0x3f, for instance, adds "3" and then "f".
    // Changing the length or the digest would move every picture to another folder, and those
    // already stored would no longer be found.
    for (size_t i = 0; i < kBytes; ++i) {
        name += kDigits[digest[i] >> 4];
        name += kDigits[digest[i] & 0xF];
    }
    return name;
}

/// Where the file's picture lies: one folder for each file id, in the form that the pages' image requests are
/// recognised by.
std::string ThumbnailPath(const std::string& fileId) {
    // The id is the file's path, so a file at a new path has another picture folder.
    return std::string("/") + kPreviews + "/v1/items/" + FolderNameFor(fileId) + "/thumbnail.png";
}

FileInfo MakeFile(const Entry& entry, const std::string& folderId, const std::string& projectId) {
    FileInfo file;
    // The path serves as the id and as the storage address, which is why `DownloadFile` can
    // request it as it stands.
    file.id = entry.path;
    file.type = "items";
    file.name = entry.name;
    file.modifiedTime = entry.modified;
    file.folderId = folderId;
    // A server that tells no privileges leaves everything allowed here; it can still refuse the
    // request itself.
    file.permissions = entry.permissions.value_or(PermissionsInfo());
    // The etag changes with the content, so it serves as the version.
    file.versionId = entry.etag;
    file.storageId = entry.path;
    file.projectId = projectId;
    file.extension = ExtensionOf(entry.name);
    file.size = entry.size;
    // The address is filled in whether or not a picture has been stored;
    // `CreateThumbNailDerivative` finds that out.
    if (const auto url = Services::GetUrl(Service::CloudPlatform, ThumbnailPath(entry.path)))
        file.thumbnailUrl = *url;
    return file;
}

// Needs the order that `List` guarantees: the folder itself first, then its members. An empty
// vector is not allowed.
FolderContents MakeContents(const std::vector<Entry>& entries, const std::string& projectId) {
    FolderContents contents;
    contents.folderPermissions = entries.front().permissions.value_or(PermissionsInfo());
    contents.permissionsListed = true;
    const std::string folderId = entries.front().path;
    for (auto entry = entries.begin() + 1; entry != entries.end(); ++entry) {
        if (!entry->collection) {
            contents.files.push_back(MakeFile(*entry, folderId, projectId));
            continue;
        }
        FolderInfo folder;
        // Folder ids end in "/" even when the server leaves it out, so the same folder has one id
        // throughout.
        folder.id = WithSlash(entry->path);
        folder.type = "folders";
        folder.name = entry->name;
        folder.modifiedTime = entry->modified;
        folder.folderId = folderId;
        folder.permissions = entry->permissions.value_or(PermissionsInfo());
        contents.folders.push_back(std::move(folder));
    }
    return contents;
}

/// Makes the collections of `path` that are missing, from the top.
void MakeCollections(const std::string& bearer, const std::string& path) {
    // For "/previews/v1/items/ab/thumbnail.png" this requests "/previews/", "/previews/v1/",
    // "/previews/v1/items/" and "/previews/v1/items/ab/". The order matters, since MKCOL needs an
    // existing parent. The answers are ignored because a folder that already exists is refused
    // too; a real failure shows in the upload that follows.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        Send(bearer, {"MKCOL", path.substr(0, slash + 1)});
}

} // namespace

// Accepts a single path component: with "/" or ".." a name could lead to another folder, and a
// zero byte would cut it short in system calls. A backslash is allowed, so `DownloadToFolder`
// deals with it beforehand.
bool IsValidFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Sends one request for the accounts and one more for each of them, in turn. The first failure
// ends the whole call, and `hubs` then keeps its old content.
ErrorCode GetHubsWithProjects(const std::string& bearer, std::vector<HubInfo>& hubs) {
    std::vector<Entry> top;
    if (const ErrorCode error = List(bearer, "/", top, ErrorCode::HubsFailed); error != ErrorCode::Success)
        return error;
    std::vector<HubInfo> found;
    for (auto entry = top.begin() + 1; entry != top.end(); ++entry) {
        // Compares the path's last segment rather than the display name, which the server may set
        // to something else.
        if (!entry->collection || LastSegment(entry->path) == kPreviews)
            continue;
        HubInfo hub{WithSlash(entry->path), entry->name, "hubs", {}};
        std::vector<Entry> projects;
        if (const ErrorCode error = List(bearer, hub.id, projects, ErrorCode::HubsFailed); error != ErrorCode::Success)
            return error;
        // A project's id is also its root folder, so `GetTopFolders` can list it directly. Files
        // that lie beside the projects are skipped.
        for (auto project = projects.begin() + 1; project != projects.end(); ++project)
            if (project->collection)
                hub.projects.push_back({WithSlash(project->path), project->name, WithSlash(project->path), "projects"});
        found.push_back(std::move(hub));
    }
    hubs = std::move(found);
    return ErrorCode::Success;
}

ErrorCode GetTopFolders(const std::string& bearer, const std::string&, const std::string& projectId,
                        FolderContents& contents) {
    // The account is not needed, since the project's id is already a full path below the service.
    return ListContents(bearer, projectId, projectId, contents);
}

ErrorCode ListContents(const std::string& bearer, const std::string& projectId, const std::string& folderId,
                       FolderContents& contents) {
    // Ids of this service are paths; any other value is refused before a request is made.
    if (!folderId.starts_with('/'))
        return ErrorCode::ListingFailed;
    std::vector<Entry> entries;
    if (const ErrorCode error = List(bearer, folderId, entries, ErrorCode::ListingFailed); error != ErrorCode::Success)
        return error;
    // Replaces the old contents, the folder's own permissions included.
    contents = MakeContents(entries, projectId);
    return ErrorCode::Success;
}

ErrorCode GetContentPermissions(const std::string& bearer, const std::string& projectId, FolderContents& contents) {
    // The listing asks for the privileges with the entries.
    if (contents.permissionsListed)
        return ErrorCode::Success;
    // `FolderContents` does not hold the folder's id, so it is taken from the first entry. An
    // empty listing has nothing to look up and counts as done.
    const std::string folderId = !contents.files.empty()     ? contents.files.front().folderId
                                 : !contents.folders.empty() ? contents.folders.front().folderId
                                                             : std::string();
    if (folderId.empty())
        return ErrorCode::Success;
    FolderContents listed;
    if (const ErrorCode error = ListContents(bearer, projectId, folderId, listed); error != ErrorCode::Success)
        return error;
    // Entries are matched by id, and one that the new listing lacks keeps its permissions. Names,
    // sizes and the order of the entries are not refreshed.
    const auto copy = [](auto& targets, const auto& sources) {
        for (auto& target : targets)
            for (const auto& source : sources)
                if (source.id == target.id)
                    target.permissions = source.permissions;
    };
    copy(contents.files, listed.files);
    copy(contents.folders, listed.folders);
    contents.folderPermissions = listed.folderPermissions;
    // A second call with the same contents then returns without another request.
    contents.permissionsListed = true;
    return ErrorCode::Success;
}

ErrorCode DownloadFile(const std::string& bearer, const FileInfo& file, std::string& bytes) {
    // A file that is not in the cloud has an empty storage id and ends here.
    if (!file.storageId.starts_with('/'))
        return ErrorCode::DownloadFailed;
    Answer answer = Send(bearer, {web::utils::kGet, file.storageId, {}, {}, {}, kTransferTimeout});
    if (!answer.IsSuccess())
        return Failure(answer, ErrorCode::DownloadFailed);
    bytes = std::move(answer.body);
    return ErrorCode::Success;
}

// Downloads the complete file to read this one piece of information, so it costs as much as
// opening the file.
ErrorCode GetArdelFamilyInfo(const std::string& bearer, FileInfo& file) {
    std::string bytes;
    if (const ErrorCode error = DownloadFile(bearer, file, bytes); error != ErrorCode::Success)
        return error;
    // The family lies in the file's archive, which is read from disk.
    QTemporaryFile copy;
    // The reader opens the copy by its name, so the bytes have to be flushed first; a short write
    // counts as a failure. The copy is deleted when the function returns, by which time the
    // information has been loaded.
    if (!copy.open() || copy.write(bytes.data(), static_cast<qint64>(bytes.size())) != qint64(bytes.size()) ||
        !copy.flush())
        return ErrorCode::DownloadFailed;
    file.familyInfo =
        std::make_shared<const ArdelFamilyInformation>(LoadArdelFamilyInformation(copy.fileName().toStdString()));
    return ErrorCode::Success;
}

ErrorCode DownloadToFolder(const std::string& bearer, const FileInfo& file, const std::string& folder,
                           std::string& path) {
    // The service's name may hold any path; only its last component names a file here.
    std::string name = file.name;
    // Both kinds of slash count: "a/b\c.vmd" leaves "c.vmd". A name that ends in a slash leaves
    // nothing and is refused below, before anything is downloaded.
    if (const size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (!IsValidFileName(name))
        return ErrorCode::DownloadFailed;
    std::string bytes;
    if (const ErrorCode error = DownloadFile(bearer, file, bytes); error != ErrorCode::Success)
        return error;

    // The folder made from the id keeps files of the same name apart, while downloading one file
    // again overwrites its earlier copy.
    const std::filesystem::path target = std::filesystem::path(folder) / FolderNameFor(file.id) / name;
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream stream(target, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing writes out the buffer, so a full disk shows in the check below.
    stream.close();
    if (error || !stream) {
        // Takes away a partly written file, so that it cannot be mistaken for a complete one.
        // `error` is reused here, and its new value does not matter.
        std::filesystem::remove(target, error);
        return ErrorCode::DownloadFailed;
    }
    path = target.string();
    return ErrorCode::Success;
}

// The caller has to set `uploaded.projectId` beforehand, because it is carried over into the new
// record. On failure the record is left as it was passed in.
ErrorCode UploadFile(const std::string& bearer, const std::string& folderId, const std::string& name,
                     const std::string& bytes, bool replace, FileInfo& uploaded) {
    if (!folderId.starts_with('/') || !IsValidFileName(name))
        return ErrorCode::SaveFailed;
    // Encoding keeps characters such as "#", "?" and "%" part of the name: "a b#1.vmd" becomes
    // "a%20b%231.vmd". The folder id is encoded already and must not be encoded again.
    const std::string path = WithSlash(folderId) + QUrl::toPercentEncoding(QString::fromStdString(name)).toStdString();
    Request put{web::utils::kPut, path, bytes, {}, "application/octet-stream", kTransferTimeout};
    // With this header the server refuses to store over an existing file and answers 412. Checking
    // and storing are then one step, which a listing made beforehand could not ensure.
    if (!replace)
        put.headers["If-None-Match"] = "*";
    const Answer answer = Send(bearer, put);
    if (answer.status == 412)
        return ErrorCode::FileExists;
    if (!answer.IsSuccess())
        return Failure(answer, ErrorCode::SaveFailed);
    // The record is built from what was sent, without asking the server again, so the version and
    // the modification time stay empty until the folder is listed.
    Entry entry{path, name};
    entry.size = std::to_string(bytes.size());
    uploaded = MakeFile(entry, WithSlash(folderId), uploaded.projectId);
    return ErrorCode::Success;
}

ErrorCode CreateRemoteFile(const std::string& bearer, const std::string& name, const std::string& content,
                           const std::string& folderId, const std::string& projectId, FileInfo& created) {
    // `UploadFile` reads the project from the record that it then fills. A name already taken
    // gives `FileExists`.
    created.projectId = projectId;
    return UploadFile(bearer, folderId, name, content, false, created);
}

ErrorCode UpdateRemoteFile(const std::string& bearer, const FileData& data, const std::string& projectId,
                           FileInfo& updated) {
    updated.projectId = projectId;
    // The target is found by folder and name, not by the file's id, and is stored without the
    // condition on existing files.
    return UploadFile(bearer, data.file.folderId, data.file.name, data.content, true, updated);
}

ErrorCode UploadThumbnail(const std::string& bearer, const FileInfo& file, const std::string& png) {
    if (!file.id.starts_with('/'))
        return ErrorCode::SaveFailed;
    const std::string path = ThumbnailPath(file.id);
    // The folder is particular to this file, so it may not exist yet, and a PUT does not create
    // missing parents.
    MakeCollections(bearer, path);
    const Answer answer = Send(bearer, {web::utils::kPut, path, png, {}, "image/png", kTransferTimeout});
    return answer.IsSuccess() ? ErrorCode::Success : Failure(answer, ErrorCode::SaveFailed);
}

// Creates nothing: it asks with HEAD, which returns no content, whether the picture is there. A
// 404 becomes `Busy`, so the caller can treat a missing picture as one that may still come.
ErrorCode CreateThumbNailDerivative(const std::string& bearer, const FileInfo& file) {
    if (!file.id.starts_with('/'))
        return ErrorCode::Unexpected;
    const Answer answer = Send(bearer, {"HEAD", ThumbnailPath(file.id)});
    if (answer.IsSuccess())
        return ErrorCode::Success;
    return answer.status == 404 ? ErrorCode::Busy : Failure(answer, ErrorCode::Unexpected);
}

} // namespace Velmo::Tarsis
