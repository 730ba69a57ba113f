#pragma once

#include "core/ardel/ImportFromArdelType.h"

#include <functional>
#include <string>

/// Velmo's side of working together with Ardel: how Ardel started it, and the surroundings that Ardel hands over.
namespace Velmo::Ardel {

/// None until the window has read the command line; falls back to None when the link is lost.
ImportFromArdelType GetImportFromArdelType();
void SetImportFromArdelType(ImportFromArdelType mode);
/// In the modes in which the sketch itself is what Ardel links to, so that re-homing it drops the link.
bool IsEditingLink();

/// Opens one of Ardel's own projects (".ard") through Ardel's broker as the document; the window installs it, as it
/// asks the user which view to open.
using ProjectOpener = std::function<bool(const std::string& path)>;
void SetProjectOpener(ProjectOpener opener);
/// Whether `OpenFile` hands the file to the project opener: a ".ard" file, with the debug mode that opens them on and
/// an opener installed.
bool IsOpenedAsProject(const std::string& path);
/// False, with nothing changed, when no opener is installed or the project cannot be opened.
bool OpenProject(const std::string& path);

/// Merges the file into the model as one undo step and puts what arrived on the layer of that name, which is made
/// when there is none. Nothing is left selected. False when the file could not be read.
bool ImportFromArdel(const std::string& path, const std::string& layerName);

} // namespace Velmo::Ardel
