#pragma once

#include "core/layers/Layers.h"
#include "core/messages/MessageListener.h"
#include "ui/panels/common/PanelParts.h"

class LayerTreeWidget;
class QTreeWidgetItem;
class QtLayersMenu;

/// The Layers panel: shows, hides, locks, names and orders the layers, and puts the selection on one.
class LayerWidget : public QWidget, public Velmo::MessageListener {
public:
    explicit LayerWidget(QWidget* parent);

protected:
    void enterEvent(QEvent* event) override;

private:
    void SetupUi();
    void SetupList();
    void FillContextMenu(QMenu& menu);

    void Rebuild();
    /// Empties the list and fills it again, or once an undo over several histories has ended: until then the layers
    /// may be half rolled back.
    void ClearAndRebuild();
    void RefreshRows();
    void FillRow(QTreeWidgetItem* row, const Velmo::Layers::LayerData& layer);
    void OnLayersChanged(const Velmo::LayerChangeDetails& details);
    void RefreshLayerPicker();

    void AddLayer();
    void MakeCurrent(Velmo::Layers::LayerID layer);
    void OnItemChanged(QTreeWidgetItem* row, int column);
    void SelectObjectsOnSelectedLayers();

    /// The check boxes come before it.
    const int nameColumn;
    LayerTreeWidget* list = nullptr;
    QAction* deleteAction = nullptr;
    QtLayersMenu* layerPicker = nullptr;
    Velmo::Panels::FilterBox* filterBox = nullptr;
    /// Set while the panel itself fills rows.
    bool updating = false;
    bool pickerRefreshWanted = false;
    bool rebuildPending = false;
};
