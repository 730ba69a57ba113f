#pragma once

#include "core/document/Document.h"
#include "core/files/Files.h"

#include <iosfwd>

/// The table of file types. A new format is a file with its reader and writer, and a row in FileFormats.cpp.
namespace Velmo::Files {

struct ReadRequest {
    std::string path;
    /// For formats whose numbers have no unit: they are in the sketch's.
    double unitsPerFoot = 1;
};

struct WriteRequest {
    std::string path;
    /// Holds just what the scope asks for, so a writer writes all of it. See ExportWalk.h.
    const Gryph::Model& model;
    SaveOptions scope = SaveOptions::All;
    double unitsPerFoot = 1;
    /// Called at most once, by a native file's writer; may be empty. See `ThumbnailPainter`.
    ThumbnailPainter thumbnail = {};
    /// May be null, or of another format.
    const FileOptions* options = nullptr;
};

/// Both throw, as a rule Gryph::Error, with a reason for the user. A reader builds a model of its own (ImportedModel.h)
/// and never touches the open one.
using Reader = Document::Content (*)(const ReadRequest& request);
using Writer = void (*)(const WriteRequest& request);

struct FileFormat {
    Types type;
    const char* extension;
    const char* name;
    ContentType content = ContentType::Model;
    /// The dialogs that list it. A model format that lists Action::Save can be the document's own file.
    std::vector<Action> actions;
    Reader read = nullptr;
    Writer write = nullptr;
    bool developerOnly = false;

    bool Supports(Action action) const;
};

const std::vector<FileFormat>& GetFileFormats();
/// Null when there is none. The extension may be in any case, with or without its dot.
const FileFormat* FindFormat(const std::string& extension);
const FileFormat* FindFormat(Types type);

/// For readers: the bytes of a regular file. Throws when it cannot be read.
std::string ReadBytes(const std::string& path);
/// Throws, with the reason, unless the path names a file that can be read: not a folder, a device or a pipe, through
/// a link or not.
void RequireReadableFile(const std::string& path);
/// For writers: replaces a file by what `write` produces. Throws, and leaves the old file, when that fails.
void WriteBytes(const std::string& path, const std::function<void(std::ostream&)>& write);

} // namespace Velmo::Files
