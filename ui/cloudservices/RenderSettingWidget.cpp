/*
 * Builds the settings form, loads the controller's values into it and writes the user's edits
 * back. The constructor fills the controls, lays them out, connects them and then runs
 * UpdateUIFromOptions, in that order. From then on the type, quality, exposure and check boxes go
 * through UpdateOptionsFromUI, while the sides, the size preset and the aspect ratio go through
 * the image-size slots, which keep width and height in proportion. Signal blockers stand where a
 * value set by code must not set off a slot; OnImageSizeOrRatioChanged, in contrast, relies on the
 * spin boxes' signals.
 */
#include "ui/cloudservices/RenderSettingWidget.h"

#include "lingvel/I18N.h"
#include "ui/cloudservices/PixwellController.h"
#include "ui/common/ExWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <cmath>

namespace {

// Both spin boxes clamp to this range. The "Maximum" preset equals the upper bound, so a larger
// preset needs a larger bound too.
constexpr int kMinimumSide = 108;
constexpr int kMaximumSide = 4000;

// Made without a parent; the form's layout takes ownership once the box is added.
QSpinBox* SideSpin() {
    auto* spin = new QSpinBoxEx();
    spin->setRange(kMinimumSide, kMaximumSide);
    return spin;
}

/// Selects the item whose data is `value`; false when there is none.
bool SelectData(QComboBox* combo, const QString& value) {
    // With no match the combo keeps its current item, so a caller that ignores the result shows a
    // value other than the one it asked for.
    const int index = combo->findData(value);
    if (index >= 0)
        combo->setCurrentIndex(index);
    return index >= 0;
}

} // namespace

// The parameter hides the member of the same name and is moved from here, so code in the body has
// to say this->controller.
RenderSettingWidget::RenderSettingWidget(std::shared_ptr<Velmo::PixwellController> controller, QWidget* parent)
    : QWidget(parent), controller(std::move(controller)) {
    // Labels change with the language, so choices are stored and looked up by the second value.
    typeTable = {
        {QTr("Still Image"), "image"}, {QTr("Interactive Panorama"), "panorama"}, {QTr("Illuminance"), "illuminance"}};
    qualityTable = {
        {QTr("Draft"), "draft"}, {QTr("Standard"), "standard"}, {QTr("High"), "high"}, {QTr("Best"), "best"}};
    cameraTable = {{QTr("Perspective"), "perspective"}, {QTr("Top"), "top"}};
    exposureTable = {{QTr("Native"), "Native"}, {QTr("Advanced"), "Advanced"}};

    typeCombo = new QComboBox();
    FillCombo(typeCombo, typeTable);
    qualityCombo = new QComboBox();
    FillCombo(qualityCombo, qualityTable);
    cameraCombo = new QComboBox();
    FillCombo(cameraCombo, cameraTable);
    cameraCombo->setEnabled(false);
    exposureCombo = new QComboBox();
    FillCombo(exposureCombo, exposureTable);

    // 0 can stand for "Custom" because no real side is below kMinimumSide.
    sizeCombo = new QComboBox();
    for (const auto& [label, side] :
         {std::pair(TrNoop("Small"), 500), std::pair(TrNoop("Medium"), 1000), std::pair(TrNoop("Large"), 1500),
          std::pair(TrNoop("Extra Large"), 3000), std::pair(TrNoop("Maximum"), 4000), std::pair(TrNoop("Custom"), 0)})
        sizeCombo->addItem(QTr(label), side);
    widthSpin = SideSpin();
    heightSpin = SideSpin();
    // The ratios are height by width: 16:9 is 9 / 16 = 0.5625, and portrait 4:5 is 5 / 4 = 1.25. A
    // value above 1 therefore means that the height is the long side.
    ratioCombo = new QComboBox();
    for (const auto& [label, ratio] :
         {std::pair(TrNoop("1:1 Square"), 1.0F), std::pair(TrNoop("4:3 Presentation"), 0.75F),
          std::pair(TrNoop("16:9 Widescreen"), 0.5625F), std::pair(TrNoop("5:4 Landscape"), 0.8F),
          std::pair(TrNoop("4:5 Portrait"), 1.25F), std::pair(TrNoop("Custom Aspect Ratio"), 0.0F)})
        ratioCombo->addItem(QTr(label), ratio);

    formatCombo = new QComboBox();
    formatCombo->addItems({"PNG", "JPEG", "TIFF"});
    alphaCheck = new QCheckBox(QTr("Alpha"));
    emailCheck = new QCheckBox(QTr("Notify by email"));

    // Named for tests and scripts that look for them.
    for (const auto& [control, name] :
         std::initializer_list<std::pair<QWidget*, const char*>>{{typeCombo, "typeCombo"},
                                                                 {qualityCombo, "qualityCombo"},
                                                                 {cameraCombo, "cameraCombo"},
                                                                 {sizeCombo, "sizeCombo"},
                                                                 {widthSpin, "widthSpin"},
                                                                 {heightSpin, "heightSpin"},
                                                                 {ratioCombo, "ratioCombo"},
                                                                 {exposureCombo, "exposureCombo"},
                                                                 {formatCombo, "formatCombo"},
                                                                 {alphaCheck, "alphaCheck"},
                                                                 {emailCheck, "emailCheck"}})
        control->setObjectName(name);

    auto* form = new QFormLayout(this);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setFormAlignment(Qt::AlignTop | Qt::AlignHCenter);
    form->setLabelAlignment(Qt::AlignLeft);
    form->addRow(QTr("Output Type: "), typeCombo);
    form->addRow(QTr("Render Quality: "), qualityCombo);
    form->addRow(QTr("Camera: "), cameraCombo);
    form->addRow(QTr("Image Size:"), sizeCombo);
    auto* size = new QGridLayout();
    size->addWidget(new QLabel(QTr("Image Width:")), 0, 0);
    size->addWidget(widthSpin, 0, 1);
    size->addWidget(new QLabel(QTr("Image Height:")), 1, 0);
    size->addWidget(heightSpin, 1, 1);
    // Below both sides, which it ties together.
    size->addWidget(ratioCombo, 2, 0, 2, 1, Qt::AlignVCenter);
    // Column 2 holds no widget; its stretch leaves some of the spare width empty instead of giving
    // it all to the spin boxes.
    size->setColumnStretch(0, 0);
    size->setColumnStretch(1, 2);
    size->setColumnStretch(2, 1);
    // The empty label puts the grid in the field column; added alone, it would span both columns.
    form->addRow(new QLabel(), size);
    form->addRow(QTr("Exposure:"), exposureCombo);
    form->addRow(QTr("File Format:"), formatCombo);
    form->addRow(alphaCheck);
    form->addRow(emailCheck);

    // Connected only now because adding the first item to a combo already changes its index, and
    // the slots read controls that are created later.
    const auto changed = qOverload<int>(&QComboBox::currentIndexChanged);
    connect(sizeCombo, changed, this, &RenderSettingWidget::OnImageSizeOrRatioChanged);
    connect(widthSpin, qOverload<int>(&QSpinBox::valueChanged), this, &RenderSettingWidget::OnImageSizeWidthChanged);
    connect(heightSpin, qOverload<int>(&QSpinBox::valueChanged), this, &RenderSettingWidget::OnImageSizeHeightChanged);
    connect(ratioCombo, changed, this, &RenderSettingWidget::OnImageSizeOrRatioChanged);
    // The format does not change the price.
    connect(formatCombo, changed, this,
            [this](int index) { this->controller->SetImageFormat(formatCombo->itemText(index).toStdString()); });
    for (QComboBox* combo : {typeCombo, qualityCombo, cameraCombo, exposureCombo})
        connect(combo, changed, this, &RenderSettingWidget::UpdateOptionsFromUI);
    for (QCheckBox* check : {emailCheck, alphaCheck})
        connect(check, &QCheckBox::stateChanged, this, &RenderSettingWidget::UpdateOptionsFromUI);

    // Has to follow the layout code: the controls become children of this widget through the
    // layout, and UpdateUIFromOptions finds the widgets to block among the children.
    UpdateUIFromOptions();
}

RenderSettingWidget::~RenderSettingWidget() = default;

void RenderSettingWidget::FillCombo(QComboBox* combo, const Table& table) {
    // Both clear() and the first addItem() change the current index, which would otherwise be
    // signalled as a choice.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const auto& [label, value] : table)
        combo->addItem(label, value);
}

float RenderSettingWidget::CurrentRatio() const {
    return ratioCombo->currentData().toFloat();
}

// Stores the whole group whichever control changed. The controller is written before the signal
// goes out, so a directly connected slot already meets the new settings.
void RenderSettingWidget::UpdateOptionsFromUI() {
    // Only the perspective camera is offered.
    controller->SetRenderStrings(qualityCombo->currentData().toString(), "perspective",
                                 typeCombo->currentData().toString(), exposureCombo->currentData().toString());
    controller->SetEmailFlag(emailCheck->isChecked());
    controller->SetAlpha(alphaCheck->isChecked());
    emit CheckCredit();
}

void RenderSettingWidget::OnImageSizeWidthChanged(int newWidth) {
    if (const float ratio = CurrentRatio(); ratio != 0) {
        // Without the blocker the height's own slot would compute the width again from the rounded
        // height: at 0.5625, width 1000 gives height 563, which would turn the width into 1001.
        const QSignalBlocker blocker(heightSpin);
        heightSpin->setValue(qRound(static_cast<float>(newWidth) * ratio));
    }
    // The height is read back from its box, so the stored value is the one shown, after rounding
    // and clamping.
    controller->SetResolution(newWidth, heightSpin->value());
}

void RenderSettingWidget::OnImageSizeHeightChanged(int newHeight) {
    // The test for a free ratio also guards the division. At 0.75 a height of 900 gives a width of
    // 1200.
    if (const float ratio = CurrentRatio(); ratio != 0) {
        const QSignalBlocker blocker(widthSpin);
        widthSpin->setValue(qRound(static_cast<float>(newHeight) / ratio));
    }
    controller->SetResolution(widthSpin->value(), newHeight);
}

// Applies the preset to the long side and lets the slot of that side derive the other one and
// store both. "Large" with 4:3 gives 1500 by 1125.
void RenderSettingWidget::OnImageSizeOrRatioChanged() {
    const int side = sizeCombo->currentData().toInt();
    const float ratio = CurrentRatio();
    controller->SetRatio(ratio);
    if (side == 0) {
        // "Custom": the height follows the new ratio.
        OnImageSizeWidthChanged(widthSpin->value());
    } else if (ratio == 0) {
        // With a free ratio neither slot touches the other box, so both sides are set, which makes
        // a square.
        widthSpin->setValue(side);
        heightSpin->setValue(side);
    } else if (ratio <= 1) {
        // The width is the long side. Setting it leads to OnImageSizeWidthChanged unless it has the value already.
        if (widthSpin->value() == side)
            OnImageSizeWidthChanged(side);
        else
            widthSpin->setValue(side);
    } else if (heightSpin->value() == side) {
        // Setting an unchanged value emits nothing, so the slot is called directly. Going from 1:1
        // to 4:5 at 1000 leaves the height alone, yet the width must drop to 800.
        OnImageSizeHeightChanged(side);
    } else {
        heightSpin->setValue(side);
    }
}

void RenderSettingWidget::UpdateUIFromOptions() {
    {
        // Covers the whole load. Otherwise the first combo to change would run
        // UpdateOptionsFromUI, which would overwrite the controller's e-mail and alpha flags with
        // the unchecked boxes before they are read below.
        std::vector<std::unique_ptr<QSignalBlocker>> blockers;
        for (QWidget* widget : findChildren<QWidget*>())
            blockers.push_back(std::make_unique<QSignalBlocker>(widget));

        std::string quality, camera, type, exposure;
        controller->GetRenderStrings(quality, camera, type, exposure);
        if (!SelectData(qualityCombo, QString::fromStdString(quality)))
            qDebug() << "imgQuality string not found !";
        if (!SelectData(exposureCombo, QString::fromStdString(exposure)))
            qDebug() << "imgExposure string not found !";
        if (!SelectData(typeCombo, QString::fromStdString(type)))
            qDebug() << "imgType string not found !";
        // The search is case-sensitive, so "png" would not select "PNG".
        if (const int format = formatCombo->findText(QString::fromStdString(controller->GetImageFormat())); format >= 0)
            formatCombo->setCurrentIndex(format);
        else
            qDebug() << "imgFmt string not found !";

        const float ratio = controller->GetRatio();
        int x = 0;
        int y = 0;
        controller->GetResolution(x, y);
        widthSpin->setValue(x);
        heightSpin->setValue(y);

        const int free = ratioCombo->findData(0.0F);
        int chosen = ratioCombo->findData(ratio);
        if (chosen < 0) {
            // The nearest ratio, when the image has it.
            int nearest = 0;
            for (int i = 1; i < ratioCombo->count(); ++i) {
                if (std::abs(ratioCombo->itemData(i).toFloat() - ratio) <
                    std::abs(ratioCombo->itemData(nearest).toFloat() - ratio))
                    nearest = i;
            }
            const float near = ratioCombo->itemData(nearest).toFloat();
            // Checks the sizes with the rounding the slots use. A ratio of 0.56 with 1920 by 1080
            // is taken as 16:9, since 1920 * 0.5625 = 1080; 0.7 with 1000 by 700 is nearest to
            // 4:3, which would need 750, and becomes the custom ratio.
            const bool fits = near == 0  ? false
                              : near < 1 ? y == qRound(static_cast<float>(x) * near)
                                         : x == qRound(static_cast<float>(y) / near);
            chosen = fits ? nearest : free;
        }
        ratioCombo->setCurrentIndex(chosen);

        // The long side picks the preset, as in OnImageSizeOrRatioChanged; a side such as 1920
        // matches none and shows "Custom".
        const int side = sizeCombo->findData(ratio <= 1 ? x : y);
        sizeCombo->setCurrentIndex(side >= 0 ? side : sizeCombo->findData(0));

        emailCheck->setChecked(controller->GetEmailFlag());
        alphaCheck->setChecked(controller->GetAlpha());
    }
    // Emitted after the blockers are gone, so the controls signal normally again while listeners
    // run.
    emit CheckCredit();
}
