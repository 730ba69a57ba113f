#pragma once

#include "ui/panels/common/PanelParts.h"

/// Shows which layer the selection lies on, and moves it to the one that the user picks.
class QtLayersMenu : public Velmo::Panels::Picker {
public:
    QtLayersMenu(QWidget* parent, bool showLabel);

    /// Reads the layers and the selection again. The picker follows no messages by itself.
    void Refresh();

private:
    void onLayerChanged(int index);
};
