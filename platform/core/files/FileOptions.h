#pragma once

#include "core/notifications/UI.h"

#include <string>
#include <vector>

/// File types, and the options of writing each.
namespace Velmo::Files {

enum class Types {
    Vmd = 0,
    Vmdf = 1,
    Vmdb = 2,
    Kmx = 3,
    Obj = 4,
    Sat = 5,
    Stl = 6,
    Gryph = 7,
    Prx = 8,
    Skp = 9,
    Tbx = 10,
    Tbw = 11,
    Dae = 12,
    Png = 13,
    Jpg = 14,
    Jpeg = 15,
    Bmp = 16,
    Js = 17,
    Json = 18,
    Kvlx = 19,
    Wmv = 20,
    Mp4 = 21,
};

enum class Action { Open = 0, Save = 1, Export = 2, Import = 3 };
enum class ContentType { Image = 0, Model = 1, Video = 2, Script = 3 };

/// Names a file type. The formats that have options derive from it.
struct FileOptions {
    FileOptions() = default;
    /// With the description and extension from the table of file types.
    explicit FileOptions(Types type);
    FileOptions(const FileOptions&) = default;
    FileOptions& operator=(const FileOptions&) = default;
    virtual ~FileOptions() = default;

    Types type = Types::Vmd;
    std::string description; ///< a file dialog's filter, such as "Wavefront OBJ (*.obj)"
    std::string extension;   ///< lower case, without the dot
    bool developerOnly = false;
};

/// The record of one format; those with options of their own derive from it.
template <Types kType>
struct FileOptionsOf : FileOptions {
    FileOptionsOf() : FileOptions(kType) {}
};

struct VmdExportOptions : FileOptionsOf<Types::Vmd> {
    bool withHistory = false;
};

struct KmxExportOptions : FileOptionsOf<Types::Kmx> {
    /// Oldest first.
    static const std::vector<std::string>& SupportedVersions() {
        static const std::vector<std::string> versions{"1.0", "1.1", "1.2", "2.0", "2.1", "2.2", "3.0", "3.1", "3.2"};
        return versions;
    }

    bool generateBackfaces = false;
    bool ascii = false;
    std::string version = SupportedVersions().back();
};

struct PngExportOptions : FileOptionsOf<Types::Png> {
    int width = 0;
    int height = 0;
};

struct WmvExportOptions : FileOptionsOf<Types::Wmv> {
    int width = 0;
    int height = 0;
    int framesPerSecond = 0;
    std::string animationName;
    bool averageFrames = false;
    bool blendSceneTransitions = false;
};

using ObjExportOptions = FileOptionsOf<Types::Obj>;
using StlExportOptions = FileOptionsOf<Types::Stl>;
using GryphExportOptions = FileOptionsOf<Types::Gryph>;
using JsExportOptions = FileOptionsOf<Types::Js>;

/// The file types of one dialog.
class FileOptionsList {
public:
    /// Appends a type, unless it is listed already or is for developers and those are not wanted.
    void Add(const FileOptions& options, bool includeDeveloperFormats);
    /// Ignores case and a leading dot; null when the extension is not listed.
    const FileOptions* FindFromExtension(const std::string& extension) const;

    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }

private:
    std::vector<FileOptions> entries;
};

/// The types that work for one use. Images are exported under Action::Save.
FileOptionsList GetSupportedFilesList(const Action& action, const ContentType& contentType,
                                      bool includeDeveloperFormats, const UI::VelmoDialogBox& dialogBox);
bool IsFileSupported(const std::string& extension, const Action& action, const ContentType& contentType,
                     const UI::VelmoDialogBox& dialogBox);

} // namespace Velmo::Files
