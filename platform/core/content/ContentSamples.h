#pragma once

#include <string>
#include <vector>

/// The sample models that Velmo ships, which the Content Library panel offers. They lie in the folder
/// "Content Library Samples" of the installed data, one native file each.
namespace Velmo {

/// What the panel shows of a sample; read without its geometry.
struct ContentDataWithoutVMD {
    bool isFamily = false;     ///< The sample is one type of a family, whose other types share its file name.
    std::string path;          ///< Where the sample lies.
    std::string uuid;          ///< Stays the same from one run, and one build, to the next.
    std::string category;      ///< The family's category, such as "Door".
    std::string fileName;      ///< The family's file name for a type of a family, else the sample's own.
    std::string typeName;      ///< The family type; empty for a sample that is no family.
    std::vector<char> preview; ///< PNG bytes; empty when the sample has no thumbnail.
};

/// The installed samples, in the order of their file names.
std::vector<ContentDataWithoutVMD> GetAppDefaultContentsWithoutVMD();

/// Copies the sample to `path`, replacing what is there. False, with a notification of the reason, when there is no
/// such sample or it cannot be written.
bool WriteAppDefaultContentToFile(const std::string& uuid, const std::string& path);

namespace ContentSamples {

/// The folder of the installed samples, ending in "/".
std::string GetFolder();

/// The samples of a folder, as GetAppDefaultContentsWithoutVMD lists those of the installed one.
std::vector<ContentDataWithoutVMD> ListFolder(const std::string& folder);

} // namespace ContentSamples

/// The name of the family that a family reference names: its file name, which starts after the last "/" or "\"
/// whichever system wrote it, up to its first ".".
std::string GetFamilyBaseName(const std::string& familyReference);

} // namespace Velmo
