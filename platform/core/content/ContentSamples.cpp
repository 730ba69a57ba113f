/*
 * Lists the sample files of a folder, describes each from its family record and thumbnail, and
 * copies one out by id. Nothing is cached: a copy lists the installed folder again and looks for
 * the id there. An id depends on the file name alone, so it can be passed between separate calls.
 */
#include "core/content/ContentSamples.h"

#include "core/files/Files.h"
#include "core/files/Vmd.h"
#include "core/notifications/UI.h"
#include "core/system/FileSystem.h"
#include "core/system/SafeFile.h"
#include "lingvel/I18N.h"

#include <QUuid>

#include <algorithm>
#include <filesystem>

namespace Velmo {
namespace {

namespace fs = std::filesystem;

constexpr char kSamplesFolder[] = "Content Library Samples";
constexpr char kSampleExtension[] = ".vmd";

/// Names the samples by their file names, so that a sample keeps its id as long as it keeps its name.
const QUuid kSamplesNamespace("6f3b1c52-8d0e-4a7b-9c41-2e5d7f80a913");

// A version 5 UUID is a hash of the namespace and the name, so equal names give equal ids, even in
// different folders. Changing the namespace would change every id.
std::string MakeUuid(const std::string& fileName) {
    return QUuid::createUuidV5(kSamplesNamespace, QString::fromStdString(fileName))
        .toString(QUuid::WithoutBraces)
        .toStdString();
}

/// A reference may come from any system, and so have either separator.
std::string GetFamilyFileName(const std::string& familyReference) {
    // For "a/b\Door.2.vmd" the last separator is at 3, so the result is "Door.2.vmd". Without a
    // separator the whole reference is returned, and with one at the end, nothing.
    const size_t separator = familyReference.find_last_of("/\\");
    return familyReference.substr(separator == std::string::npos ? 0 : separator + 1);
}

ContentDataWithoutVMD Describe(const fs::path& file) {
    const ArdelFamilyInformation family = LoadArdelFamilyInformation(file);
    ContentDataWithoutVMD sample;
    sample.isFamily = !family.familyReference.empty();
    sample.path = file;
    sample.uuid = MakeUuid(file.filename());
    sample.category = family.familyCategory;
    // A family reference decides both isFamily and this name; the types of one family therefore
    // share it, while their ids still differ.
    sample.fileName = sample.isFamily ? GetFamilyFileName(family.familyReference) : file.filename().string();
    sample.typeName = family.familyType;
    sample.preview = LoadPreviewImage(file);
    return sample;
}

} // namespace

std::vector<ContentDataWithoutVMD> GetAppDefaultContentsWithoutVMD() {
    return ContentSamples::ListFolder(ContentSamples::GetFolder());
}

bool WriteAppDefaultContentToFile(const std::string& uuid, const std::string& path) {
    const std::vector<ContentDataWithoutVMD> samples = GetAppDefaultContentsWithoutVMD();
    const auto sample = std::ranges::find(samples, uuid, &ContentDataWithoutVMD::uuid);
    const std::optional<std::string> bytes =
        sample == samples.end() ? std::nullopt : FileSystem::ReadFile(sample->path);
    // An unknown id and a file that cannot be read both end here, with the same message.
    if (!bytes) {
        UI::ShowError(Tr("The sample is missing from Velmo's installation."));
        return false;
    }
    if (const FileSystem::WriteResult written = FileSystem::WriteFileSafely(path, *bytes); !written) {
        UI::ShowError(QTr("Unable to write %1.").arg(path.c_str()).toStdString() + "\n" + written.error);
        return false;
    }
    return true;
}

std::string ContentSamples::GetFolder() {
    return FileSystem::PathJoin({FileSystem::GetInstalledDataFolder(), kSamplesFolder}) + "/";
}

std::vector<ContentDataWithoutVMD> ContentSamples::ListFolder(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && entry.path().extension() == kSampleExtension)
            files.push_back(entry.path());
    // A directory is iterated in no specified order, and the paths differ only in their file
    // names.
    std::ranges::sort(files);

    std::vector<ContentDataWithoutVMD> samples;
    std::ranges::transform(files, std::back_inserter(samples), Describe);
    return samples;
}

std::string GetFamilyBaseName(const std::string& familyReference) {
    const std::string fileName = GetFamilyFileName(familyReference);
    // Without a dot, find gives npos and substr keeps the whole name.
    return fileName.substr(0, fileName.find('.'));
}

} // namespace Velmo
