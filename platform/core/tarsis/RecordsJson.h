#pragma once

#include "core/tarsis/Records.h"

#include <nlohmann/json.hpp>

/// The JSON form of the records, as the cloud-documents pages read and send them. Readers need "id" and take
/// defaults for the rest; a value of the wrong kind throws `nlohmann::json::exception`.
namespace Velmo::Tarsis {

void to_json(nlohmann::json& json, const PermissionsInfo& permissions);
void to_json(nlohmann::json& json, const FolderInfo& folder);
/// A file whose family information has been read has "extensionInfo": "type" (1 for an Ardel family, else 0),
/// "familyReference", "familyType" and "familyCategory".
void to_json(nlohmann::json& json, const FileInfo& file);
void to_json(nlohmann::json& json, const ProjectInfo& project);
void to_json(nlohmann::json& json, const HubInfo& hub);
/// "filesList" and "foldersList". The entries' names have each "%" written as "%25", since the pages decode
/// them as they show them.
void to_json(nlohmann::json& json, const FolderContents& contents);

void from_json(const nlohmann::json& json, PermissionsInfo& permissions);
void from_json(const nlohmann::json& json, ElementInfo& element);
void from_json(const nlohmann::json& json, FolderInfo& folder);
void from_json(const nlohmann::json& json, FileInfo& file);

} // namespace Velmo::Tarsis
