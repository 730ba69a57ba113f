/*
 * Turns records and settings of the cloud documents into the JSON and the JavaScript text that the
 * page is given. The builders return JSON values, and ToScriptLiteral makes them fit to stand as
 * arguments in a script statement. A JSON value is written out twice on that way, first as JSON
 * and then as a literal of that text, so the page receives a string that it has to parse.
 */
#include "ui/clouddocs/PageData.h"

#include "core/system/Services.h"
#include "core/tarsis/RecordsJson.h"
#include "lingvel/I18N.h"
#include "ui/account/SignInManager.h"

namespace Velmo::DepotraDocs {
namespace {

// Bytes that are not valid UTF-8 are replaced; with the default handler dump() would throw on
// them.
std::string Dump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/// "lib\Door - Single.ard" names the family "Door - Single".
std::string FamilyName(std::string reference) {
    // The folders go first, so that a dot in a folder's name is not taken for the start of the
    // extension: "lib.v2\Door" gives "Door".
    if (const size_t slash = reference.rfind('\\'); slash != std::string::npos)
        reference.erase(0, slash + 1);
    if (const size_t dot = reference.rfind('.'); dot != std::string::npos)
        reference.erase(dot);
    return reference;
}

// Lifts the details of a family file from "extensionInfo" into the entry itself. Entries without
// that member, or of another type, stay as they are.
void TakeUpFamily(nlohmann::json& entry) {
    if (!entry.is_object() || !entry.contains("extensionInfo"))
        return;
    nlohmann::json& info = entry["extensionInfo"];
    // find() on a value that is not an object returns end(), so this is harmless before the check
    // of is_object().
    const auto type = info.find("type");
    if (!info.is_object() || type == info.end() || !type->is_number_integer() || *type != 1)
        return;
    // Throws when the reference is missing or is not text, before the entry has been changed.
    info["familyName"] = FamilyName(info.at("familyReference").get<std::string>());
    info.erase("familyReference");
    info.erase("type");
    // A detail replaces a member of the same name in the entry. `info` refers into the entry, so
    // "extensionInfo" may be erased only after the copying.
    for (auto& [key, value] : info.items())
        entry[key] = value;
    entry.erase("extensionInfo");
}

} // namespace

nlohmann::json BuildInitConfigJson(const InitConfig& config) {
    nlohmann::json types = nlohmann::json::array();
    for (const Files::FileOptions& options : config.supportedFileTypes)
        types.push_back({{"displayName", options.description}, {"extension", options.extension}});
    return {
        {"type", static_cast<int>(config.type)},
        {"headerTitle", config.headerTitle},
        {"defaultFilename", config.defaultFileName},
        {"supportedFileTypesList", types},
        {"translatedText",
         {{"viewDownloadOnlyPermissionTooltip", Tr("This file is available for download only")},
          {"viewOnlyPermissionTooltip", Tr("You don't have permission to download or edit this file")},
          {"saveButtonDisabledNoPermissionsTooltip", Tr("You don't have permission to save items in this folder")},
          {"viewFilesInCloudLinkText", Tr("View in Quorva Docs")},
          {"allFileTypesOptionText", Tr("All supported file types")},
          {"sortByNameText", Tr("Name (Descending)")},
          {"sortByDateText", Tr("Date Modified (Descending)")},
          {"invalidCharactersText", Tr("One or more of the following invalid characters is being used: ")},
          {"saveButtonText", Tr("Save")},
          {"cancelButtonText", Tr("Cancel")},
          {"searchPlaceholderText", Tr("Search")}}},
        {"quorvaDocsUrl", config.docsPageUrl},
    };
}

nlohmann::json BuildItemsJson(const Tarsis::FolderContents& contents) {
    // The conversion yields a copy, so reshaping the entries leaves `contents` untouched.
    nlohmann::json items = contents;
    for (nlohmann::json& entry : items["filesList"])
        TakeUpFamily(entry);
    return items;
}

std::string GetProjectsPageUrl() {
    const bool development = SignInManager::Instance()->GetEnvironment() == Services::Environment::Development;
    const auto address = Services::GetAddress(Services::Service::CloudDocsPage, development ? "Staging" : "Production");
    return address ? *address + "/projects" : std::string();
}

// A JSON string also serves as a JavaScript one: quotes, backslashes and line feeds come out
// escaped, so a name cannot end the literal early.
std::string ToScriptLiteral(const std::string& text) {
    return Dump(nlohmann::json(text));
}

// The object {"a":1} becomes "{\"a\":1}", with the outer quotes included.
std::string ToScriptLiteral(const nlohmann::json& value) {
    return ToScriptLiteral(Dump(value));
}

std::string BuildDisplayMessageCall(const Tarsis::UI::Message& message) {
    std::string text = message.text;
    // The search goes on behind the line feed just written, so two breaks in a row are both
    // replaced.
    for (size_t at = text.find("<br>"); at != std::string::npos; at = text.find("<br>", at + 1))
        text.replace(at, 4, "\n");
    const bool error = message.type == Tarsis::UI::MessageType::Error;
    return std::string("DepotraDocsComponentJSAPI.displayMessage(") + (error ? "true" : "false") + ", " +
           ToScriptLiteral(text) + ");";
}

} // namespace Velmo::DepotraDocs
