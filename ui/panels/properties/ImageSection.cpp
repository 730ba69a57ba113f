#include "core/images/ImageManager.h"
#include "lingvel/I18N.h"
#include "ui/panels/properties/DragDropTreeWidget.h"
#include "ui/panels/properties/PropertiesPanel.h"

#include <QFormLayout>
#include <QScopedValueRollback>
#include <QSlider>

using namespace Velmo;

namespace {

constexpr int kFullyTransparent = 255;
/// Keeps an opacity that the slider itself has set from being read back one step lower.
constexpr float kRoundingSlack = 1e-3F;

} // namespace

void PropertiesPanel::AddImageSection(const Record& record) {
    AddNameRow(record);
    AddLayerSection(record);

    auto* imageList = new DragDropTreeWidget(form, editInProgress);
    auto* slider = new QSlider(Qt::Horizontal);
    transparencySlider = slider;
    slider->setObjectName("TransparencySlider");
    slider->setRange(0, kFullyTransparent);
    slider->setValue(static_cast<int>((1 - record.imageAlpha) * kFullyTransparent + kRoundingSlack));
    slider->setEnabled(imageList->SelectedImage().IsValid());
    contentLayout->addRow(Tr("Transparency"), slider);
    contentLayout->addRow(Tr("Vertical Order\n(showing only\nvisible layers)"), imageList);

    // A step by key or wheel has no release, so it is final at once.
    const auto applyOpacity = [this, slider, image = imageList->SelectedImage()] {
        const QScopedValueRollback guard(editInProgress, true);
        const float alpha = static_cast<float>(kFullyTransparent - slider->value()) / kFullyTransparent;
        ImageManager::SetImageAlpha(image.history, image.object, alpha, !slider->isSliderDown());
    };
    connect(slider, &QSlider::valueChanged, this, applyOpacity);
    connect(slider, &QSlider::sliderReleased, this, applyOpacity);
}
