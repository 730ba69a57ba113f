/*
 * Keeps reference pictures as image objects of a history and reads them back as ImageData records,
 * with a JSON string attribute marking the site images. The stack is not stored as a list: it
 * comes from sorting the images by their order number, highest on top, and reordering renumbers
 * them. Two things outlive a call: the map of scratch pictures written again, and the open
 * transaction of an opacity drag, which ends with a final SetImageAlpha or the area's dropPreview.
 */
#include "core/images/ImageManager.h"

#include "core/app/Area.h"
#include "core/document/Model.h"
#include "core/groupedit/GroupEdit.h"
#include "core/notifications/UI.h"
#include "core/selection/Selection.h"
#include "core/system/FileSystem.h"
#include "core/system/SafeFile.h"
#include "core/undo/UndoStep.h"
#include "gryph/Attributes.h"
#include "gryph/Images.h"
#include "gryph/Utils.h"
#include "gryph/model/Transaction.h"
#include "lingvel/I18N.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <map>
#include <optional>

namespace Velmo {

// The member names become the keys of the JSON kept with the image. Reading requires all of them,
// so after a rename an attribute written earlier no longer parses, and its image stops counting as
// a site image.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(GeoReference, latitude, longitude, latitudeSpan, longitudeSpan, pixelWidth,
                                   pixelHeight)

namespace {

/// The string attribute of a site image; its value is the GeoReference as JSON.
constexpr char kSiteKey[] = "Velmo::Image::Site";

// The result also decides whether an image is a site image: a missing attribute, malformed JSON or
// a missing key gives nothing.
std::optional<GeoReference> ReadGeoReference(const Gryph::ObjectHistoryID& image) {
    const auto text = Gryph::Utils::GetStringAttributeForObject(image.history, image.object, kSiteKey);
    try {
        return text ? std::optional(json::parse(*text).get<GeoReference>()) : std::nullopt;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

/// Scratch pictures of an earlier run, as written again in this run: by image and recorded path.
std::map<std::pair<Gryph::ObjectHistoryID, std::string>, std::string> rewrittenScratch;

/// Where a picture can be read. A site picture, or any that came from the temporary folder, was a scratch file: once
/// that is gone, as after a restart, the embedded bytes are written again to this run's temporary folder, under the
/// same file name, and that path is given.
std::string ReadablePath(const Gryph::ObjectHistoryID& image, const std::string& recorded,
                         const Gryph::SharedArray<char>& bytes, bool isSiteImage) {
    const std::string temporary = FileSystem::GetTemporaryFolder(false);
    // The recorded path is given back even when its file is gone, if there are no bytes to write
    // or the picture is a user's own from outside the temporary folder.
    if (recorded.empty() || bytes.empty() || FileSystem::FileExists(recorded) ||
        !(isSiteImage || recorded.starts_with(temporary)))
        return recorded;
    // The path is part of the key because SetImagePicture can give the same image another picture,
    // which must not find the copy of the earlier one.
    const auto key = std::pair(image, recorded);
    if (const auto found = rewrittenScratch.find(key);
        found != rewrittenScratch.end() && FileSystem::FileExists(found->second))
        return found->second;
    // For object 5 of history 1, with two entries in the map, the folder ends in images/1-5-2.
    const std::string folder = FileSystem::GetTemporaryFolder() + "images/" + std::to_string(image.history) + "-" +
                               std::to_string(image.object) + "-" + std::to_string(rewrittenScratch.size());
    const std::string path = folder + "/" + FileSystem::GetFileName(recorded);
    // A failed write records nothing, so the next call tries again.
    if (!QDir().mkpath(QString::fromStdString(folder)) ||
        !FileSystem::WriteFileSafely(path, std::string_view(bytes.data(), bytes.size())))
        return recorded;
    rewrittenScratch[key] = path;
    return path;
}

} // namespace

// The bytes are left out, so a reader of the JSON reaches the picture through filePath. The key
// "site" is there only for a site image.
void to_json(json& j, const ImageData& image) {
    j = {{"name", image.name}, {"filePath", image.filePath}, {"placement", image.placement}, {"alpha", image.alpha}};
    if (image.isSiteImage)
        j["site"] = image.site;
}

// Changes nothing in the model, but may write a file to the temporary folder through ReadablePath.
ImageData GetImageData(const Gryph::ObjectHistoryID& image) {
    Gryph::ImageData stored;
    Gryph::TextureData texture;
    if (!Gryph::APIGetImageDataReadOnly(image.history, image.object, stored, &texture))
        return {};
    const std::optional<GeoReference> site = ReadGeoReference(image);
    return {.name = Model::GetObjectName(image.history, image.object),
            .filePath = ReadablePath(image, stored.filePath, texture.bytes, site.has_value()),
            .bytes = texture.bytes,
            .placement = stored.placement,
            .alpha = static_cast<float>(stored.opacity),
            .isSiteImage = site.has_value(),
            .site = site.value_or(GeoReference())};
}

namespace ImageManager {

namespace {

using Gryph::INVALID_ID;
using Gryph::Require;
using UndoManagement::InUndoStep;

/// Open while an opacity is being dragged.
std::optional<Gryph::Transaction> preview;

Gryph::ImageData Stored(HistoryID history, ObjectID image) {
    return Gryph::CurrentModel().Get(history).DataOf<Gryph::ImageData>(image);
}

// Writes the whole record back with one field changed. Callers run it inside an undo step or while
// the preview transaction is open.
void SetField(HistoryID history, ObjectID image, double Gryph::ImageData::*field, double value) {
    Gryph::ImageData data = Stored(history, image);
    data.*field = value;
    Require(Gryph::APISetImageData(history, image, data));
}

// The larger id wins a tie, so equal order numbers still give a fixed sequence: ids 7, 8 and 9
// with orders 2, 1 and 1 come out as 7, 9, 8. A history that is not found gives an empty list.
Gryph::ObjectIDs TopFirst(HistoryID history) {
    const Gryph::History* table = Gryph::CurrentModel().Find(history);
    Gryph::ObjectIDs images = table ? table->AllOfType(Gryph::nObjectType::Image) : Gryph::ObjectIDs();
    std::ranges::sort(images, std::greater(),
                      [&](ObjectID image) { return std::pair(Stored(history, image).order, image); });
    return images;
}

/// Nothing if the file cannot be read or is no picture.
std::optional<std::vector<char>> ReadPicture(const std::string& path) {
    QFile file(QString::fromStdString(path));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // A file that did not open leaves no bytes, which decode to a null image too, so one test
    // covers both failures. The decoded image is dropped; the file's own bytes are what gets
    // embedded.
    if (QImage::fromData(bytes).isNull())
        return std::nullopt;
    return std::vector(bytes.begin(), bytes.end());
}

// The checks go from the plainest cause to the least certain, and the last text is what remains
// when the others do not apply.
std::string WhyNoPicture(const QFileInfo& file) {
    if (!file.exists())
        return Tr("The file does not exist.");
    if (file.isDir())
        return Tr("That is a folder, not a file.");
    if (!file.isReadable())
        return Tr("The file cannot be read.");
    return Tr("The file is damaged, or is no picture that Velmo reads.");
}

} // namespace

ObjectID AddImage(HistoryID history, const ImageData& image) {
    const Gryph::ObjectIDs stack = TopFirst(history);
    // The new image goes one above the top: over a top order of 4 it gets 5, and the first image
    // gets 0. A missing history gives an empty stack, so nothing is looked up in it here.
    const Gryph::ImageData data{.placement = image.placement,
                                .filePath = image.filePath,
                                .opacity = image.alpha,
                                .order = stack.empty() ? 0 : Stored(history, stack.front()).order + 1};
    ObjectID id = INVALID_ID;
    const bool added = InUndoStep(Tr("Import Image"), [&] {
        Require(Gryph::APICreateImage(history, data, {.bytes = image.bytes, .name = image.name}, id));
        Require(Gryph::APISetObjectProperties(history, id, image.name, false));
        if (image.isSiteImage)
            Require(Gryph::Utils::SetOrCreateStringAttributeForObject(history, id, kSiteKey, json(image.site).dump()));
    });
    // The id may be set although a later call in the step failed, so the step's result decides.
    return added ? id : INVALID_ID;
}

ObjectID ImportImage(HistoryID history, const std::string& path, double width, double height, bool select) {
    const QFileInfo file(QString::fromStdString(path));
    ObjectID image = INVALID_ID;
    // For 40 by 20 feet the corner lies at (-20, -10, 0) and the sides are (40, 0, 0) and (0, 20,
    // 0), so the unit square's point (1, 1) lands at (20, 10).
    if (auto bytes = ReadPicture(path); bytes && width > 0 && height > 0)
        image = AddImage(history, {.name = file.completeBaseName().toStdString(),
                                   .filePath = path,
                                   .bytes = std::move(*bytes),
                                   .placement = Gryph::Transf3d::frame({-width / 2, -height / 2, 0}, {width, 0, 0},
                                                                       {0, height, 0}, {0, 0, 1})});
    // An unreadable picture and a failed undo step both end up here. The selection is set only if
    // the image went into the edited history, as GetPathInContext builds paths for objects of that
    // one.
    if (image == INVALID_ID)
        UI::ShowError(QTr("Unable to import the image %1.").arg(file.fileName().toHtmlEscaped()).toStdString() + "\n" +
                      WhyNoPicture(file));
    else if (select && history == GroupEdit::GetEditingHistoryID())
        Selection::SetSelections({GroupEdit::GetPathInContext(image)});
    return image;
}

bool SetImagePicture(HistoryID history, ObjectID image, const std::string& path) {
    auto bytes = ReadPicture(path);
    // The file is read before the step opens, so a bad file adds no undo step.
    return bytes && InUndoStep(Tr("Change Image"), [&] {
               Gryph::ImageData data;
               Gryph::TextureData texture;
               // Starting from the stored record keeps the placement, opacity and order.
               Require(Gryph::APIGetImageDataReadOnly(history, image, data, &texture));
               data.filePath = path;
               texture.bytes = std::move(*bytes);
               Require(Gryph::APISetImageData(history, image, data, &texture));
           });
}

std::vector<std::pair<Gryph::ObjectHistoryID, ImageData>> GetAllImages(HistoryID history, SortOrder order) {
    std::vector<std::pair<Gryph::ObjectHistoryID, ImageData>> images;
    for (const ObjectID image : TopFirst(history))
        images.emplace_back(Gryph::ObjectHistoryID{history, image}, GetImageData({history, image}));
    if (order == SortOrder::BottomFirst)
        std::ranges::reverse(images);
    return images;
}

// Hidden images count too.
std::size_t GetAllImagesCount(HistoryID history) {
    return TopFirst(history).size();
}

bool SetImageName(HistoryID history, ObjectID image, const std::string& name) {
    // Without the type check an id of some other object would get that object renamed.
    return Gryph::Utils::IsObjectType(history, image, Gryph::nObjectType::Image) &&
           Model::SetObjectName(history, image, name);
}

bool SetImageAlpha(HistoryID history, ObjectID image, float alpha, bool final) {
    const auto edit = [&] {
        // Inside the edit, so that a bad value makes the call return false. NaN fails as well,
        // since comparisons with it are false.
        Require(alpha >= 0 && alpha <= 1, "An opacity lies between 0 and 1.");
        SetField(history, image, &Gryph::ImageData::opacity, alpha);
    };
    if (final) {
        // The preview must go before the step begins, so that undo leads back to the opacity from
        // before the drag and not to a value shown during it.
        preview.reset();
        return InUndoStep(Tr("Change Image Transparency"), edit);
    }
    // The first call of a drag opens the transaction, and the later ones go on in it.
    if (!preview)
        preview.emplace();
    const bool shown = Gryph::Attempt(edit).IsGood();
    preview->ShowPreview();
    return shown;
}

bool SetImagePosition(HistoryID history, ObjectID image, int rowsUp) {
    Gryph::ObjectIDs stack = TopFirst(history);
    Gryph::ObjectIDs rows = stack;
    // Rows are counted among the visible images, but the whole stack is renumbered, so the hidden
    // ones stay in `stack`.
    std::erase_if(rows, [&](ObjectID each) { return Gryph::Utils::IsObjectHidden(history, each); });
    const auto row = std::ranges::find(rows, image);
    if (row == rows.end())
        return false;
    // In a stack abcd, moving d up by 2 goes from row 3 to row 1, before b: adbc. Moving a by -2
    // goes to row 2, before c: bacd.
    const std::ptrdiff_t target = std::max<std::ptrdiff_t>(row - rows.begin() - rowsUp, 0);
    const ObjectID successor = target < std::ssize(rows) ? rows[target] : INVALID_ID;
    // This must return before the erase: the image would no longer be found as its own successor
    // and would drop to the bottom.
    if (successor == image)
        return true;

    std::erase(stack, image);
    // INVALID_ID is not in the stack, so a target past the end puts the image last, below hidden
    // ones too.
    stack.insert(std::ranges::find(stack, successor), image);
    return stack == TopFirst(history) || InUndoStep(Tr("Reorder Images"), [&] {
               // Four images get 3, 2, 1 and 0 from the top down, which also closes gaps in the
               // numbers.
               auto order = static_cast<double>(stack.size());
               for (const ObjectID each : stack)
                   SetField(history, each, &Gryph::ImageData::order, --order);
           });
}

// Dropping the preview ends an unfinished opacity drag without an undo step.
Area GetArea() {
    return {.name = "images", .dropPreview = [] { preview.reset(); }};
}

} // namespace ImageManager
} // namespace Velmo
