#include "ui/panels/layers/QtLayersMenu.h"

#include "core/layers/Layers.h"
#include "core/selection/Selection.h"
#include "lingvel/I18N.h"

using namespace Velmo;

namespace {

// The entries that are no layer's id.
constexpr qlonglong kNoLayer = -1;
constexpr qlonglong kMultiple = -2;

} // namespace

QtLayersMenu::QtLayersMenu(QWidget* parent, bool showLabel)
    : Picker(parent, "LayersMenuWidget", showLabel ? QTr("Selection On:") : QString(), "SelectionOnLabel") {
    combo->setObjectName("LayerMenu");
    connect(combo, qOverload<int>(&QComboBox::activated), this, &QtLayersMenu::onLayerChanged);
    Refresh();
}

void QtLayersMenu::Refresh() {
    const std::set<Layers::LayerData> used = Layers::GetSelectionLayerList(true);
    combo->clear();
    combo->addItem(Tr("No Layer"), kNoLayer);
    if (used.size() > 1) {
        combo->addItem(Tr("Multiple"), kMultiple);
        combo->setCurrentIndex(1);
    }
    for (const Layers::LayerData& layer : Layers::GetLayerList()) {
        combo->addItem(QString::fromStdString(layer.name), qulonglong{layer.id});
        if (used.size() == 1 && used.begin()->id == layer.id)
            combo->setCurrentIndex(combo->count() - 1);
    }
    setEnabled(Selection::HasSelections());
}

void QtLayersMenu::onLayerChanged(int index) {
    const QVariant choice = combo->itemData(index);
    if (choice.toLongLong() == kNoLayer)
        Layers::RemoveLayersFromObjects(Layers::GetAllLayers(), Selection::GetSelections());
    else if (choice.toLongLong() != kMultiple)
        Layers::AssignLayerToObjects(choice.toULongLong(), Selection::GetSelections());
}
