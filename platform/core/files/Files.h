#pragma once

#include "core/files/FileOptions.h"
#include "core/messages/Message.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

/// New, Open, Save and Import. A failure is notified with its reason and leaves the model, and any old file, as it was.
namespace Velmo {

/// What of the model a file receives.
enum class SaveOptions { All = 0, AllWithHistory = 1, VisibleOnly = 2, SelectedOnly = 3, SelectedInWorld = 4 };

enum class SaveLocation { Local = 0, Cloud = 1 };
enum class SaveKind { Save = 0, SaveAs = 1 };

/// The payload of kSaveCompleted.
struct SaveInformation {
    SaveLocation location = SaveLocation::Local;
    SaveKind kind = SaveKind::Save;
    std::string path;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SaveInformation, location, kind, path)

/// The sketch is about to be replaced by a new one, which has no file.
extern const Message<> kNewModelRequested;
/// Sent inside OpenFile(), on success, with the path.
extern const Message<std::string> kOpenFileComplete;
/// The save commands ask the window to save.
extern const Message<> kSaveRequested;
extern const Message<> kSaveLocallyRequested;
extern const Message<> kSaveLocallyWithHistoryRequested;
/// Sent by the window after it has saved the document.
extern const Message<SaveInformation> kSaveCompleted;
/// Sent inside SaveFile(), whoever called it, when the file has become the document, with its path.
extern const Message<std::string> kSavedAsDocument;

/// Starts an empty sketch. Unless `discard` is set or tests are running, asks first when there are unsaved changes.
/// False when the user declined.
bool NewFile(bool discard);

/// Replaces the sketch by a file, in the format of its extension.
bool OpenFile(const std::string& path);

/// Draws a native file's thumbnail, as PNG bytes, while the model is written on other threads; so it must not read the
/// model. Empty bytes leave the file without one.
using ThumbnailPainter = std::function<std::vector<char>()>;

/// Writes the model in the format of the path's extension, or of `options` when the path has no known one.
/// With `asDocument`, a native file that holds everything becomes the document, which is then unmodified.
bool SaveFile(const std::string& path, SaveOptions scope = SaveOptions::All, const ThumbnailPainter& thumbnail = {},
              bool asDocument = false, const Files::FileOptions* options = nullptr);

/// Merges a model, or places an image, as one undo step, in `history` (all ones: the one being edited).
/// `select` selects what arrived; `asGroup` wraps it in a new group.
bool ImportFile(const std::string& path, bool select = true,
                std::uint64_t history = std::numeric_limits<std::uint64_t>::max(), bool asGroup = false);

/// Imports a file as a new group at the origin of the editing context, which the user then moves with the pointer.
/// The format is that of the path's extension, else the given type ("vmd", "OBJ"). Answers the group's history; all
/// ones on failure.
std::uint64_t ImportToGroup(const std::string& extension, const std::string& path);

/// The document's path; empty for an untitled sketch.
std::string GetCurrentFileName();
void SetCurrentFileName(const std::string& path);

/// The PNG thumbnail of a native file, read without its geometry; empty when it has none.
std::vector<char> LoadPreviewImage(const std::string& path);

} // namespace Velmo
