#pragma once

#include "core/files/FileOptions.h"
#include "core/tarsis/Records.h"
#include "core/tarsis/Tarsis.h"

#include <nlohmann/json.hpp>

#include <string>

/// What the cloud-documents pages are given: their configuration, the listings, and the calls that carry them.
namespace Velmo::DepotraDocs {

/// The kind of page.
enum class PageType { OpenGallery = 0, SaveGallery = 1, ContentLibrary = 2 };

struct InitConfig {
    PageType type = PageType::OpenGallery;
    Files::FileOptionsList supportedFileTypes;
    std::string headerTitle;
    std::string defaultFileName;
    std::string docsPageUrl;
};

/// The object that the page's `initComponent` takes, with its texts in the user's language.
nlohmann::json BuildInitConfigJson(const InitConfig& config);

/// The listing in the form that the page's `setItems` takes. A file of a family carries its family's name and
/// other details as members of its own. Throws `nlohmann::json::exception` for a family without a reference text.
nlohmann::json BuildItemsJson(const Tarsis::FolderContents& contents);

/// The projects page of the web application of cloud documents, which the setting "Services/CloudDocsPage" names
/// for each environment: production's serves staging and production, staging's development. Empty when it is not
/// set.
std::string GetProjectsPageUrl();

/// A JavaScript literal of the text: its JSON form, so that any character of a name arrives as it is.
std::string ToScriptLiteral(const std::string& text);
/// Compact JSON, as a literal of its text.
std::string ToScriptLiteral(const nlohmann::json& value);

/// The statement that shows the message on the page. Its "<br>" breaks lines, as its line feeds do.
std::string BuildDisplayMessageCall(const Tarsis::UI::Message& message);

} // namespace Velmo::DepotraDocs
