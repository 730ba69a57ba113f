/*
 * Makes the file operations callable from scripts under names starting with Velmo. Saving and
 * listing go through small wrappers, which leave out what a script does not supply, such as the
 * thumbnail painter, and turn the list of types into JSON. The other methods are bound straight to
 * their C++ functions.
 */
#include "core/scripting/MethodSets.h"

#include "core/files/Files.h"
#include "core/files/Vmd.h"

namespace Velmo::Scripting {

namespace {

/// A script writes a copy, unless it says otherwise or names the document's own file.
bool SaveFromScript(const std::string& path, SaveOptions scope, bool asDocument) {
    // The paths are compared as text, so another spelling of the document's path counts as a copy
    // unless asDocument is set.
    return SaveFile(path, scope, {}, asDocument || path == GetCurrentFileName());
}

// Gives an array with one object for each type, empty when no type fits.
json ListFileTypes(Files::Action action, Files::ContentType content, bool includeDeveloperFormats) {
    json types = json::array();
    for (const auto& type :
         Files::GetSupportedFilesList(action, content, includeDeveloperFormats, UI::VelmoDialogBox::Local))
        types.push_back({{"type", type.type}, {"extension", type.extension}, {"description", type.description}});
    return types;
}

} // namespace

void RegisterVelmoCoreFilesMethods(Gryph::ScriptInstance& instance) {
    using enum SaveOptions;
    using enum Files::Action;
    using enum Files::ContentType;
    instance.BindEnum("Velmo.SaveOptions", {{"ALL", All},
                                            {"ALL_WITH_HISTORY", AllWithHistory},
                                            {"VISIBLE_ONLY", VisibleOnly},
                                            {"SELECTED_ONLY", SelectedOnly},
                                            {"SELECTED_IN_WORLD", SelectedInWorld}});
    instance.BindEnum("Velmo.Files.Action", {{"OPEN", Open}, {"SAVE", Save}, {"EXPORT", Export}, {"IMPORT", Import}});
    instance.BindEnum("Velmo.Files.ContentType", {{"IMAGE", Image}, {"MODEL", Model}, {"VIDEO", Video}});
    instance.Bind("Velmo.NewFile", "discard = false", NewFile);
    instance.Bind("Velmo.OpenFile", "path", OpenFile);
    // Scope 0 is SaveOptions::All.
    instance.Bind("Velmo.SaveFile", "path, scope = 0, asDocument = false", SaveFromScript);
    // A history of -1 stands for all ones, which ImportFile takes as the history being edited.
    instance.Bind("Velmo.ImportFile", "path, select = true, history = -1, asGroup = false", ImportFile);
    instance.Bind("Velmo.ImportToGroup", "extension, path", ImportToGroup);
    instance.Bind("Velmo.GetCurrentFileName", "", GetCurrentFileName);
    instance.Bind("Velmo.LoadArdelFamilyInformation", "path", LoadArdelFamilyInformation);
    instance.Bind("Velmo.Files.GetSupportedFilesList", "action, contentType, includeDeveloperFormats = false",
                  ListFileTypes);
}

} // namespace Velmo::Scripting
