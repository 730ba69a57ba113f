/*
 * Converts the records to and from JSON through the `to_json` and `from_json` overloads that
 * nlohmann::json finds by argument type, so nested records and vectors convert by themselves.
 * Files and folders share one pair of helpers for their common fields, and files add their own
 * afterwards. Reading is more lenient than writing: only the id is required. Names are escaped
 * only when a whole folder listing is written.
 */
#include "core/tarsis/RecordsJson.h"

#include "core/properties/FamilyInformation.h"

namespace Velmo::Tarsis {
namespace {

void WriteElement(nlohmann::json& json, const ElementInfo& element) {
    // This assignment replaces the whole value, so it has to run before a caller adds further
    // keys.
    json = {{"id", element.id},
            {"type", element.type},
            {"name", element.name},
            {"lastModified", element.modifiedTime},
            {"folderId", element.folderId},
            {"permissionObject", element.permissions}};
}

void ReadElement(const nlohmann::json& json, ElementInfo& element) {
    // `at` throws when the key is missing, whereas `value` falls back to its second argument. An
    // element without an id could not be addressed in later calls.
    json.at("id").get_to(element.id);
    element.type = json.value("type", std::string());
    element.name = json.value("name", std::string());
    element.modifiedTime = json.value("lastModified", std::string());
    element.folderId = json.value("folderId", std::string());
    // A missing permission object means that everything is allowed, as the record's defaults say.
    element.permissions = json.value("permissionObject", PermissionsInfo());
}

// "50%.vmd" becomes "50%25.vmd", and "a%20b" becomes "a%2520b", which decodes to "a%20b" again. No
// other character is touched.
std::string EscapePercent(const std::string& name) {
    std::string escaped;
    for (const char c : name)
        escaped += c == '%' ? std::string("%25") : std::string(1, c);
    return escaped;
}

template <typename Record>
nlohmann::json ListWithEscapedNames(const std::vector<Record>& records) {
    // Created as an array explicitly, so that an empty folder is written as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    for (const Record& record : records) {
        nlohmann::json entry = record;
        // Only the JSON copy is changed; the record keeps its real name.
        entry["name"] = EscapePercent(record.name);
        list.push_back(std::move(entry));
    }
    return list;
}

} // namespace

void to_json(nlohmann::json& json, const PermissionsInfo& permissions) {
    json = {{"download", permissions.download},
            {"view", permissions.view},
            {"upload", permissions.upload},
            {"create", permissions.create},
            {"admin", permissions.admin}};
}

void to_json(nlohmann::json& json, const FolderInfo& folder) {
    WriteElement(json, folder);
}

void to_json(nlohmann::json& json, const FileInfo& file) {
    // Must come first, because it overwrites `json`; the assignments below then add keys to the
    // object it made.
    WriteElement(json, file);
    json["derivativeId"] = file.derivativeId;
    json["versionId"] = file.versionId;
    json["storageId"] = file.storageId;
    json["projectId"] = file.projectId;
    // The keys of the picture and the extension differ from the field names. `from_json` has to
    // use the same ones, or the values are lost on the way back.
    json["thumbnailPath"] = file.thumbnailUrl;
    json["fileExtension"] = file.extension;
    json["size"] = file.size;
    // The key is left out altogether until the family information has been read. Reading a file
    // back does not restore it, so the information has to be fetched again.
    if (const auto& family = file.familyInfo)
        json["extensionInfo"] = {{"type", family->bIsGeneratedFromARF ? 1 : 0},
                                 {"familyReference", family->familyReference},
                                 {"familyType", family->familyType},
                                 {"familyCategory", family->familyCategory}};
}

void to_json(nlohmann::json& json, const ProjectInfo& project) {
    json = {{"id", project.id}, {"name", project.name}, {"rootFolderId", project.rootFolderId}, {"type", project.type}};
}

void to_json(nlohmann::json& json, const HubInfo& hub) {
    json = {{"id", hub.id}, {"name", hub.name}, {"type", hub.type}, {"projects", hub.projects}};
}

// Writes only the two lists. The folder's own permissions and the `permissionsListed` flag stay
// behind, while each entry carries its own permissions.
void to_json(nlohmann::json& json, const FolderContents& contents) {
    json = {{"filesList", ListWithEscapedNames(contents.files)},
            {"foldersList", ListWithEscapedNames(contents.folders)}};
}

void from_json(const nlohmann::json& json, PermissionsInfo& permissions) {
    // A default record supplies the fallbacks, so a key that is absent counts as allowed, in line
    // with the defaults in the struct.
    const PermissionsInfo all;
    permissions.download = json.value("download", all.download);
    permissions.view = json.value("view", all.view);
    permissions.upload = json.value("upload", all.upload);
    permissions.create = json.value("create", all.create);
    permissions.admin = json.value("admin", all.admin);
}

void from_json(const nlohmann::json& json, ElementInfo& element) {
    ReadElement(json, element);
}

void from_json(const nlohmann::json& json, FolderInfo& folder) {
    ReadElement(json, folder);
}

// Leaves `familyInfo` as it is in the record passed in.
void from_json(const nlohmann::json& json, FileInfo& file) {
    ReadElement(json, file);
    file.derivativeId = json.value("derivativeId", std::string());
    file.versionId = json.value("versionId", std::string());
    file.storageId = json.value("storageId", std::string());
    file.projectId = json.value("projectId", std::string());
    file.thumbnailUrl = json.value("thumbnailPath", std::string());
    file.extension = json.value("fileExtension", std::string());
    file.size = json.value("size", std::string());
}

} // namespace Velmo::Tarsis
