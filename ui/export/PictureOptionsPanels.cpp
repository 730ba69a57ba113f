/*
 * Provides the option pages for pictures and videos, which share a size chooser with presets. The
 * chooser keeps the preset box and the two number boxes consistent: a preset fills in the numbers,
 * and an edited number switches the preset to Custom. CreateExportOptions() writes the current
 * settings both into the record and into file-level variables, from which the next panel is
 * filled. Pictures and videos keep separate sizes.
 */
#include "ui/export/PictureOptionsPanels.h"

#include "core/graphics/Graphics.h"
#include "ui/common/ExWidgets.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/scenes/ScenesWidget.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <iostream>

using namespace Velmo;

namespace {

struct Preset {
    const char* label;
    QSize size;
};

// Positions in `kPresets`, whose first two entries must stay in this order. Those entries have no
// size of their own, and ApplyPreset() handles both before it would read one.
constexpr int kCustom = 0, kViewport = 1;
constexpr Preset kPresets[] = {{TrNoop("Custom")},
                               {TrNoop("Viewport")},
                               {TrNoop("720p"), {1280, 720}},
                               {TrNoop("1080p"), {1920, 1080}},
                               {TrNoop("4K UHD"), {3840, 2160}},
                               {TrNoop("5K UHD"), {5120, 2280}}};
constexpr int kSmallestSide = 32;
constexpr int kSlowestBlendedRate = 15;
/// Stands in for the view's size while there is no view of a size that a picture can have.
constexpr QSize kStartSize{1024, 768};

// Both sides must reach kSmallestSide: a view of 1200 by 20 gives kStartSize as a whole, not a
// corrected height.
QSize ViewportSize() {
    const QSize size(Graphics::GetScreenWidth(), Graphics::GetScreenHeight());
    if (size.width() >= kSmallestSide && size.height() >= kSmallestSide)
        return size;
    std::cerr << "Error reading current screen width/height" << std::endl;
    return kStartSize;
}

// These outlive the panels, which hold a reference to one of them.
_2DOptionsPanel::StoredSize storedImageSize, storedMovieSize;

struct {
    QString frameRate = "30";
    bool blend = false;
    QString animation;
} storedMovie;

} // namespace

_2DOptionsPanel::_2DOptionsPanel(Files::Types type, const QString& help, StoredSize& stored)
    : ExportPanel(type, help), stored(stored), presetBox(new QComboBox), widthBox(new QSpinBoxEx),
      heightBox(new QSpinBoxEx) {
    const int limit = Graphics::GetMaximumTextureSize();
    for (const Preset& preset : kPresets)
        presetBox->addItem(Tr(preset.label));
    for (const auto& [box, value] : {std::pair{widthBox, stored.size.width()}, {heightBox, stored.size.height()}}) {
        // The range comes before the value, because a spin box clamps what it is given to its
        // current range.
        box->setRange(kSmallestSide, limit);
        box->setValue(value);
        // Connected after the stored value is set, so that filling the box does not count as an
        // edit by the user.
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this, [this] { presetBox->setCurrentIndex(kCustom); });
    }
    presetBox->setCurrentIndex(stored.preset);
    // Applied again although the numbers were just restored, because the view may have changed
    // size since Viewport was stored. Custom keeps the restored numbers.
    ApplyPreset(stored.preset);
    // The activated signal is sent for a choice by the user only, so the switch to Custom from a
    // number box does not come back here.
    connect(presetBox, qOverload<int>(&QComboBox::activated), this, &_2DOptionsPanel::ApplyPreset);

    auto* row = new QHBoxLayout;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{new QLabel(Tr("Preset:")), presetBox, new QLabel(Tr("Dimensions (px) ")),
                                         widthBox, new QLabel("x"), heightBox})
        row->addWidget(widget);
    row->addStretch();
    controls->addLayout(row);
    AddControl(new QLabel(QTr("Max individual dimension size is ") + QString::number(limit) + QTr(" pixels")),
               Tr("The maximum size is determined by your video card's capabilities."));
}

void _2DOptionsPanel::ApplyPreset(int index) {
    if (index == kCustom)
        return;
    const QSize size = index == kViewport ? ViewportSize() : kPresets[index].size;
    // Without the blockers, choosing 1080p would set the width to 1920 and thereby flip the preset
    // to Custom at once.
    const QSignalBlocker blockers[]{QSignalBlocker(widthBox), QSignalBlocker(heightBox)};
    widthBox->setValue(size.width());
    heightBox->setValue(size.height());
}

// Also stores the size and preset for the next dialog, so it is more than a getter.
QSize _2DOptionsPanel::TakeSize() {
    stored = {presetBox->currentIndex(), {widthBox->value(), heightBox->value()}};
    return stored.size;
}

ImageOptionsPanel::ImageOptionsPanel()
    : _2DOptionsPanel(Files::Types::Png,
                      Tr("Export the current view, including any selection highlight, dimension boxes, grips, or other "
                         "tool elements currently visible."),
                      storedImageSize) {}

ExportPanel::Options& ImageOptionsPanel::CreateExportOptions(Options& options) {
    auto record = std::make_unique<Files::PngExportOptions>();
    const QSize size = TakeSize();
    record->width = size.width();
    record->height = size.height();
    return options = std::move(record);
}

MovieOptionsPanel::MovieOptionsPanel()
    : _2DOptionsPanel(Files::Types::Wmv, Tr("Export the scene animation as a video file."), storedMovieSize),
      animationBox(new QComboBox), frameRateBox(new QComboBox), blendBox(new QCheckBox(Tr("Blend scene transitions"))) {
    ListAnimations();
    frameRateBox->addItems({"1", "5", "15", "30", "60"});
    frameRateBox->setCurrentText(storedMovie.frameRate);
    blendBox->setChecked(storedMovie.blend);
    const auto enableBlending = [this] { blendBox->setEnabled(GetFrameRate() >= kSlowestBlendedRate); };
    connect(frameRateBox, &QComboBox::currentTextChanged, this, enableBlending);
    // Sets the initial state, as the stored rate was selected before the signal was connected. At
    // 5 the box is disabled, at 15 it is enabled.
    enableBlending();

    controls->addSpacing(10);
    AddControl(animationBox, Tr("Choose animation to export."), Tr("Animation: "));
    AddControl(frameRateBox,
               Tr("Use low frames per second (fps) for a quick test of your video. For best results of the final video "
                  "use 30 or 60 fps."),
               Tr("Frames per second: "));
    AddControl(blendBox, Tr("Use this option to blend frames between scenes, which use different visual stlyes or "
                            "layers.This option is only available for a frame rate of 15 or greater."));
}

void MovieOptionsPanel::ListAnimations() {
    for (const SceneAnimation& animation : Scenes::GetSceneAnimations())
        if (animation.sceneNames.size() > 1)
            animationBox->addItem(QString::fromStdString(animation.name));
    // A name that is not listed changes nothing.
    animationBox->setCurrentText(storedMovie.animation);
    // Comes second so that the animation selected in the scenes panel wins over the stored one
    // when it is listed. There may be no main window or no such panel, and then the stored choice
    // stands.
    if (const auto* panel = GetMainWindow() ? GetMainWindow()->findChild<ScenesWidget*>() : nullptr)
        animationBox->setCurrentText(QString::fromStdString(panel->GetSelectedAnimationName()));
}

int MovieOptionsPanel::GetFrameRate() const {
    // The items are plain digits, so the conversion succeeds for each of them.
    return frameRateBox->currentText().toInt();
}

ExportPanel::Options& MovieOptionsPanel::CreateExportOptions(Options& options) {
    // The tick is stored as the user set it, even while the box is disabled. With blending ticked
    // at 5 fps, true is stored but the record gets false, and the tick is still there after a
    // change to 30.
    storedMovie = {frameRateBox->currentText(), blendBox->isChecked(), animationBox->currentText()};
    auto record = std::make_unique<Files::WmvExportOptions>();
    const QSize size = TakeSize();
    record->width = size.width();
    record->height = size.height();
    record->framesPerSecond = GetFrameRate();
    record->animationName = storedMovie.animation.toStdString();
    record->blendSceneTransitions = storedMovie.blend && GetFrameRate() >= kSlowestBlendedRate;
    return options = std::move(record);
}
