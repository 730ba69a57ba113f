#pragma once

#include "components/QtPieMenu.h"

/// The pie menu of the 3D view: its hub names the highlighted command and gives its shortcut.
class VelmoPieMenu final : public QtPieMenu {
    Q_OBJECT

public:
    using QtPieMenu::QtPieMenu;

protected:
    void paintHub(QPainter& painter, const QRectF& hub, const QAction& action) const override;
};
