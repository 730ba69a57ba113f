/*
 * Edits one material of the sketch. LoadMaterial copies a MaterialData into the widgets, and
 * RefreshPreview has UpdateMaterial write the widgets back before it redraws the flat and the 3D
 * preview. Changes of colour, reflection, gloss and maps also go straight to the view through
 * SketchMaterials::UpdateMaterialFromParameters, with null for what did not change. That makes the
 * view run ahead of the model, so reject and the destructor call UpdateMaterialFromData to bring
 * it back in line. The flag loaded holds back refreshes until the widgets are filled, and ended
 * makes sure that a finished dialog is not undone by a later reject.
 */
#include "ui/materials/MaterialEditorDialog.h"

#include "core/graphics/RenderMaterial.h"
#include "core/materials/MaterialProvider.h"
#include "core/materials/SketchMaterials.h"
#include "core/notifications/UI.h"
#include "core/units/StringConversion.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/materials/ImageChoiceButton.h"
#include "ui/materials/MaterialPreviewWidget.h"
#include "ui/view/ColorConversion.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <charconv>
#include <cmath>
#include <cstdio>

using namespace Velmo;

namespace {

// Used in place of 0 as the lower limit of a scale, so that a length too small to divide by
// sensibly is refused as well.
constexpr double kSmallestScale = 1e-12;

/// The slider position of a stored fraction; none for a text that is no number from 0 to 1. The small addition keeps
/// 0.29 at 29 rather than truncating it to 28, so that opening and confirming changes nothing.
std::optional<int> SliderOf(const std::string& text) {
    // std::from_chars skips no leading spaces, so they are passed over here. It is used because it
    // reads a decimal point whatever the locale.
    const char* begin = text.data();
    while (begin != text.data() + text.size() && *begin == ' ')
        ++begin;
    double value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc() || end == begin || !std::isfinite(value) || value < 0 || value > 1)
        return std::nullopt;
    return static_cast<int>(value * 100 + 1e-6);
}

// The stored form has six decimals, so position 29 becomes "0.290000", which SliderOf reads back
// as 29.
std::string FractionText(int slider) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", slider / 100.0);
    return text;
}

} // namespace

// Gives a null image when there are no bytes or they cannot be decoded; RefreshPreview tests for
// that and then keeps the picture already shown.
QImage MaterialEditorDialog::PreviewImage(const Materials::MaterialData& data) {
    std::vector<char> bytes;
    data.GetPreviewImage(bytes);
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return image;
}

// The pointer is kept, not copied, and its target is written to while the user edits, so the
// MaterialData must outlive the dialog. With previewOnly set, UpdateMaterial leaves it untouched.
MaterialEditorDialog::MaterialEditorDialog(QWidget* parent, Materials::MaterialData* data, std::uint64_t materialId,
                                           bool previewOnly)
    : QDialog(parent), data(data), materialId(materialId), previewOnly(previewOnly) {
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(previewOnly ? QTr("Material Preview") : QTr("Material Editor"));
    setObjectName("MaterialEditDialog");

    colorDialog = new QColorDialogEx(this);
    colorDialog->setWindowTitle(QTr("Choose color for this Material"));
    if (auto* box = findChild<QDialogButtonBox*>("buttonBox")) {
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QTr("OK"));
        if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel))
            cancel->setText(QTr("Cancel"));
    }
    // This signal comes while the colour dialog is still open, so previews and view follow each
    // colour tried; colorClicked takes them back on a cancel.
    connect(colorDialog, &QColorDialog::currentColorChanged, this, &MaterialEditorDialog::colorChanged);

    // The flat preview gets half the total width, up to 300 pixels, and the rest goes to the
    // second size. At 96 dpi that is 192 and 192 of 384; at 192 dpi it is 300 and 468 of 768.
    const double s = logicalDpiX() / 96.0;
    const int total = static_cast<int>(s * 96 * 4);
    const int side = std::min(static_cast<int>(total * 0.5), 300);
    side2D = side;
    // The layout has to exist first, because LoadMaterial uses the boxes, sliders, fields and
    // slots without testing them for null.
    BuildLayout(side, total - side, static_cast<int>(s * 96));
    LoadMaterial();
    UpdateColorButton();
}

MaterialEditorDialog::~MaterialEditorDialog() {
    // By now the caller has stored what was accepted, and the view shows the model's material again.
    SketchMaterials::UpdateMaterialFromData(materialId);
    // A child widget deleted here takes itself off its parent's list, so the base destructor does
    // not delete it a second time.
    delete colorDialog;
    delete preview3D;
}

// A partially checked box counts as checked.
bool MaterialEditorDialog::IsChecked(const QCheckBox* box) {
    return box->checkState() != Qt::Unchecked;
}

// The slider counts transparency and the colour stores opacity, so position 55 gives an alpha of
// 200. With the box unchecked the colour is opaque wherever the slider stands.
Gryph::Color MaterialEditorDialog::CurrentColor() const {
    Gryph::Color color = QColorToGryphColor(currentColor);
    color.a = static_cast<std::uint8_t>(IsChecked(transparencyBox) ? 255 - transparencySlider->value() : 255);
    return color;
}

// RefreshPreview returns at once until loaded is set near the end, so signals raised by the
// setters here cannot make UpdateMaterial write half-filled widgets back into the data.
void MaterialEditorDialog::LoadMaterial() {
    currentColor = GryphColorToQColor(data->color);
    // Everything starts unchecked, at 0 and disabled, because the loop over the parameters touches
    // only the controls whose key is present.
    for (QCheckBox* box : {transparencyBox, directBox, obliqueBox, glossBox})
        box->setChecked(false);
    for (QSlider* slider : {transparencySlider, directSlider, obliqueSlider, glossSlider})
        slider->setValue(0);
    for (QSlider* slider : {directSlider, obliqueSlider, glossSlider})
        slider->setEnabled(false);

    const int alpha = data->color.a;
    transparencyBox->setChecked(alpha < 255);
    transparencySlider->setValue(255 - alpha);
    transparencyBox->setEnabled(!previewOnly);
    transparencySlider->setEnabled(!previewOnly && alpha != 255);

    for (const auto& [key, value] : data->parameters) {
        QCheckBox* box = key == Graphics::kDirectReflectionKey    ? directBox
                         : key == Graphics::kObliqueReflectionKey ? obliqueBox
                         : key == Graphics::kGlossKey             ? glossBox
                                                                  : nullptr;
        // An unknown key has a null box and falls through to glossSlider here, which does no harm:
        // position is then empty and the loop moves on before using it.
        QSlider* slider = box == directBox ? directSlider : box == obliqueBox ? obliqueSlider : glossSlider;
        const std::optional<int> position = box ? SliderOf(value) : std::nullopt;
        if (!position)
            continue;
        box->setChecked(true);
        slider->setValue(*position);
        slider->setEnabled(!previewOnly);
    }
    // Remembers what the controls show, which can be coarser than the stored text. A stored 0.295
    // is shown at 29, and as long as nobody moves that slider UpdateMaterial leaves the text as it
    // is.
    for (const auto& [box, slider, which] :
         {std::tuple(directBox, directSlider, kDirect), std::tuple(obliqueBox, obliqueSlider, kOblique),
          std::tuple(glossBox, glossSlider, kGloss)})
        loadedFractions[which] = IsChecked(box) ? std::optional(slider->value()) : std::nullopt;

    // An empty texture leaves the slot without bytes, so that HasBytes can tell OnMapChanged
    // whether a texture sets the proportions.
    if (!data->texture.empty())
        textureSlot->SetImageData(data->texture);
    for (const auto& [key, bytes] : data->maps) {
        if (key == Graphics::kBumpRole)
            bumpSlot->SetImageData(bytes);
        else if (key == Graphics::kCutoutRole)
            cutoutSlot->SetImageData(bytes);
    }

    horizontalField->setText(QString::fromStdString(StringConversion::LinearValueToString(data->scale.x, false)));
    verticalField->setText(QString::fromStdString(StringConversion::LinearValueToString(data->scale.y, false)));
    transparencySlider->setValue(255 - alpha);
    nameField->setText(QString::fromStdString(data->name));
    UpdateColorButton();
    // Has to be set before the refresh below, which would otherwise return without drawing
    // anything.
    loaded = true;
    RefreshPreview(true);
}

void MaterialEditorDialog::SendColor() {
    const Gryph::Color color = CurrentColor();
    SketchMaterials::UpdateMaterialFromParameters(materialId, &color, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr);
}

// An unchecked box sends 0 rather than null, so that the view drops the effect instead of keeping
// the last value. The argument chosen by which is the only one not null.
void MaterialEditorDialog::SendFraction(QCheckBox* box, QSlider* slider, int which) {
    const float value = IsChecked(box) ? slider->value() / 100.0f : 0.0f;
    SketchMaterials::UpdateMaterialFromParameters(
        materialId, nullptr, which == kGloss ? &value : nullptr, which == kDirect ? &value : nullptr,
        which == kOblique ? &value : nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Takes the lengths from the data and not from the fields, so an edited field must have gone
// through ConvertAndValidate first. The float copies exist because the values are passed by
// address.
void MaterialEditorDialog::SendScales() {
    const float horizontal = static_cast<float>(data->scale.x), vertical = static_cast<float>(data->scale.y);
    SketchMaterials::UpdateMaterialFromParameters(materialId, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, &horizontal, &vertical);
}

// The alpha comes from the slider alone, without asking transparencyBox: position 55 sends 200.
void MaterialEditorDialog::transparencyChanged() {
    RefreshPreview(false);
    Gryph::Color color = QColorToGryphColor(currentColor);
    color.a = static_cast<std::uint8_t>(255 - transparencySlider->value());
    SketchMaterials::UpdateMaterialFromParameters(materialId, &color, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr);
}

// Position 45 is sent as 0.45. The handlers for r90 and gloss work the same way and differ in the
// slider they read and in the argument that is not null, so the position in the argument list
// decides what changes.
void MaterialEditorDialog::r0Changed() {
    RefreshPreview(false);
    const float value = directSlider->value() / 100.0f;
    SketchMaterials::UpdateMaterialFromParameters(materialId, nullptr, nullptr, &value, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr);
}

void MaterialEditorDialog::r90Changed() {
    RefreshPreview(false);
    const float value = obliqueSlider->value() / 100.0f;
    SketchMaterials::UpdateMaterialFromParameters(materialId, nullptr, nullptr, nullptr, &value, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr);
}

void MaterialEditorDialog::glossChanged() {
    RefreshPreview(false);
    const float value = glossSlider->value() / 100.0f;
    SketchMaterials::UpdateMaterialFromParameters(materialId, nullptr, &value, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr);
}

void MaterialEditorDialog::colorChanged(const QColor& color) {
    if (!color.isValid())
        return;
    // Stored first, because the button, the previews and SendColor all read currentColor and not
    // the argument.
    currentColor = color;
    UpdateColorButton();
    RefreshPreview(false);
    SendColor();
}

void MaterialEditorDialog::colorClicked() {
    const QColor before = currentColor;
    colorDialog->setCurrentColor(currentColor);
    // A result of 0 means the dialog was cancelled. The colours tried have by then reached the
    // data, the previews and the view, so the old one is sent through colorChanged again to
    // replace them everywhere.
    if (colorDialog->exec() == 0) {
        currentColor = before;
        colorChanged(before);
    }
}

void MaterialEditorDialog::UpdateColorButton() {
    // Its label in black or white, whichever stands out from the colour, whatever the theme.
    const QString label = currentColor.lightnessF() > 0.5 ? "#000000" : "#ffffff";
    colorButton->setStyleSheet("QPushButton { background-color: " + currentColor.name() + "; color: " + label + "; }");
    colorButton->update();
}

void MaterialEditorDialog::OnMapChanged(ImageChoiceButton* slot, bool isTexture) {
    const std::vector<char> bytes = slot->GetBytes();
    // The texture decides the proportions of the material; a bump or cutout map does so only while
    // there is no texture.
    if (slot->HasBytes() && (isTexture || !textureSlot->HasBytes()))
        FitScaleToImage(slot);
    // Read after the fit above, which may just have changed it. The horizontal scale is not sent,
    // as the fit leaves it alone.
    const float vertical = static_cast<float>(data->scale.y);
    // A cleared slot passes the address of an empty vector, which differs from the null given for
    // the slots that did not change.
    SketchMaterials::UpdateMaterialFromParameters(
        materialId, nullptr, nullptr, nullptr, nullptr, slot == textureSlot ? &bytes : nullptr,
        slot == bumpSlot ? &bytes : nullptr, slot == cutoutSlot ? &bytes : nullptr, nullptr, &vertical);
    RefreshPreview(true);
}

void MaterialEditorDialog::ConvertAndValidate(QLineEdit* edited, QLineEdit* other) {
    const bool horizontal = edited == horizontalField;
    // Taken before the edited scale is stored, since the follower has to keep the old proportion.
    // With scales 2 and 1 the ratio is 2: typing 3 as horizontal gives a vertical of 1.5, and
    // typing 3 as vertical gives a horizontal of 6.
    double ratio = data->scale.x / data->scale.y;
    // A stored scale of 0 would make the ratio 0 or infinite, and the next locked edit divide by it.
    if (!std::isfinite(ratio) || ratio == 0)
        ratio = 1;
    const auto [ok, value] = StringConversion::StringToLinearValue(edited->text().toStdString(), false);
    // Unreadable text, zero and negative lengths put the stored scale back into the field. Written
    // as a negated comparison, the test refuses NaN too.
    if (!ok || !(value > 0)) {
        edited->setText(QString::fromStdString(
            StringConversion::LinearValueToString(horizontal ? data->scale.x : data->scale.y, false)));
        return;
    }
    (horizontal ? data->scale.x : data->scale.y) = value;
    // The field is rewritten from the number, so that it shows the usual format whatever way the
    // length was typed.
    edited->setText(QString::fromStdString(StringConversion::LinearValueToString(value, false)));
    if (scaleLocked) {
        const double follower = horizontal ? value / ratio : value * ratio;
        (horizontal ? data->scale.y : data->scale.x) = follower;
        other->setText(QString::fromStdString(StringConversion::LinearValueToString(follower, false)));
    }
    RefreshPreview(false);
}

void MaterialEditorDialog::UpdateScaleLock(bool locked) {
    scaleLocked = locked;
    if (!locked) {
        lockButton->setToolTip(QTr("Click to lock horizontal and vertical scale"));
        lockButton->setIcon(QIcon(":/Images/MaterialEdition/button_unlocked@2x.png"));
        return;
    }
    lockButton->setToolTip(QTr("Click to unlock horizontal and vertical scale"));
    lockButton->setIcon(QIcon(":/Images/MaterialEdition/button_locked@2x.png"));
    // Locking takes the proportions of the first slot with bytes, in the order texture, bump,
    // cutout. With no image at all the current scales stay, and their ratio is what the lock
    // keeps.
    for (ImageChoiceButton* slot : {textureSlot, bumpSlot, cutoutSlot})
        if (slot && slot->HasBytes()) {
            FitScaleToImage(slot);
            break;
        }
}

// Keeps the horizontal scale and derives the vertical one from the picture: a width of 2 with an
// image of 400 by 200 gives a height of 1. The lock is set by hand here, because
// UpdateScaleLock(true) calls this method and the two would call each other without end.
void MaterialEditorDialog::FitScaleToImage(ImageChoiceButton* slot) {
    const QImage& image = slot->GetThumbnail();
    if (!slot->HasBytes() || image.width() < 1 || image.height() < 1)
        return;
    data->scale.y = static_cast<double>(static_cast<float>(data->scale.x)) * image.height() / image.width();
    verticalField->setText(QString::fromStdString(StringConversion::LinearValueToString(data->scale.y, false)));
    scaleLocked = true;
    lockButton->setToolTip(QTr("Click to unlock horizontal and vertical scale"));
    lockButton->setIcon(QIcon(":/Images/MaterialEdition/button_locked@2x.png"));
}

// Reads the fields and not data->scale, so text still being typed already counts. The success
// flags are dropped here; UpdateMaterial applies the lower limit to the numbers.
std::pair<double, double> MaterialEditorDialog::GetDimensions() {
    return {StringConversion::StringToLinearValue(horizontalField->text().toStdString(), false).second,
            StringConversion::StringToLinearValue(verticalField->text().toStdString(), false).second};
}

void MaterialEditorDialog::RefreshPreview(bool mapsChanged) {
    if (!loaded)
        return;
    // Comes first because the flat preview is drawn from the data, not from the widgets. A refused
    // scale does not stop the redraw.
    UpdateMaterial();
    if (label2D)
        if (const QImage image = PreviewImage(*data); !image.isNull())
            label2D->setPixmap(QPixmap::fromImage(image.scaled(side2D, side2D, Qt::IgnoreAspectRatio)));
    if (!preview3D)
        return;
    // Map bytes can be large, so they are copied only when a map changed; previewInfo keeps the
    // earlier ones for the other refreshes.
    if (mapsChanged) {
        previewInfo.texture = textureSlot->GetBytes();
        previewInfo.bump = bumpSlot->GetBytes();
        previewInfo.cutout = cutoutSlot->GetBytes();
    }
    previewInfo.red = currentColor.redF();
    previewInfo.green = currentColor.greenF();
    previewInfo.blue = currentColor.blueF();
    previewInfo.alpha = IsChecked(transparencyBox) ? (255 - transparencySlider->value()) / 255.0 : 1.0;
    previewInfo.directReflection = IsChecked(directBox) ? directSlider->value() / 100.0 : 0;
    previewInfo.obliqueReflection = IsChecked(obliqueBox) ? obliqueSlider->value() / 100.0 : 0;
    previewInfo.gloss = IsChecked(glossBox) ? glossSlider->value() / 100.0 : 0;
    // By now UpdateMaterial has replaced a scale that was too small by 1, so the preview gets the
    // corrected fields.
    std::tie(previewInfo.width, previewInfo.height) = GetDimensions();
    preview3D->SetMaterialInfo(&previewInfo, mapsChanged);
}

// Compares the slot with the first stored map of that role. With nothing stored, an empty byte
// array in the slot is no change; with something stored, a cleared slot is one, and so is any
// difference in the bytes.
bool MaterialEditorDialog::IsMapChanged(const char* key, const ImageChoiceButton* slot) const {
    const std::vector<char>* stored = nullptr;
    for (const auto& [role, bytes] : data->maps)
        if (role == key) {
            stored = &bytes;
            break;
        }
    if (!stored)
        return slot->HasBytes() && !slot->GetBytes().empty();
    return !slot->HasBytes() || slot->GetBytes() != *stored;
}

// Returns false only for a scale that is too small, and then before anything is written to the
// data. A preview-only dialog returns true without writing, so that OK can still close it.
bool MaterialEditorDialog::UpdateMaterial() {
    if (previewOnly)
        return true;
    const auto [horizontal, vertical] = GetDimensions();
    if (horizontal < kSmallestScale || vertical < kSmallestScale) {
        if (horizontal < kSmallestScale)
            horizontalField->setText("1");
        if (vertical < kSmallestScale)
            verticalField->setText("1");
        if (QtMainWindow* window = GetMainWindow())
            window->ShowNotificationOnParent(Tr("Scale requires a non-zero value."), NotificationType::Error, 2000,
                                             this);
        return false;
    }
    data->color = CurrentColor();
    // A slot without bytes gives an empty vector, which removes the texture.
    data->texture = textureSlot->HasBytes() ? textureSlot->GetBytes() : std::vector<char>();
    for (const auto& [key, slot] :
         {std::pair(Graphics::kBumpRole, bumpSlot), std::pair(Graphics::kCutoutRole, cutoutSlot)}) {
        if (!IsMapChanged(key, slot))
            continue;
        // Removes every entry of that role, duplicates included, before the new one is added at
        // the end. Maps that did not change are skipped above and keep their place.
        std::erase_if(data->maps, [key](const auto& map) { return map.first == key; });
        if (slot->HasBytes())
            data->maps.emplace_back(key, slot->GetBytes());
    }
    for (const auto& [key, box, slider, which] :
         {std::tuple(Graphics::kDirectReflectionKey, directBox, directSlider, kDirect),
          std::tuple(Graphics::kObliqueReflectionKey, obliqueBox, obliqueSlider, kOblique),
          std::tuple(Graphics::kGlossKey, glossBox, glossSlider, kGloss)}) {
        const std::optional<int> shown = IsChecked(box) ? std::optional(slider->value()) : std::nullopt;
        if (shown == loadedFractions[which])
            continue;
        // The old entry goes first, so that the key never occurs twice. A checked box at 40 then
        // adds "0.400000", while an unchecked one leaves no entry at all.
        std::erase_if(data->parameters, [key](const auto& parameter) { return parameter.first == key; });
        if (shown)
            data->parameters.emplace_back(key, FractionText(*shown));
    }
    data->name = nameField->text().toStdString();
    return true;
}

// A name that is refused is not stored: the message filled in by the check is shown, and the field
// goes back to the name in the data.
void MaterialEditorDialog::onNameChanged() {
    std::string message;
    const std::string name = nameField->text().toStdString();
    if (MaterialProvider::IsValidMaterialName(kSketchLibrary, materialId, name, message)) {
        data->name = name;
        return;
    }
    UI::ShowNotification(message, NotificationType::Error, 8000);
    nameField->setText(QString::fromStdString(data->name));
}

// With a scale refused, the dialog stays open and shows the corrected field. Otherwise ended is
// set before accept, so that a reject arriving later does not reset the view.
void MaterialEditorDialog::onOK() {
    if (!UpdateMaterial())
        return;
    ended = true;
    accept();
}

void MaterialEditorDialog::onCancel() {
    reject();
}

// Escape and the window's close button end here as well as Cancel. std::exchange sets ended and
// returns its old value, so the view is reset at most once. The MaterialData itself still holds
// the edits, so a caller must not store it after a rejection.
void MaterialEditorDialog::reject() {
    if (!std::exchange(ended, true))
        SketchMaterials::UpdateMaterialFromData(materialId);
    QDialog::reject();
}

// QDialog would press the default button on Return or Enter, and confirming a typed name or scale
// would close the editor. Other keys, Escape among them, keep their usual effect.
void MaterialEditorDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}
