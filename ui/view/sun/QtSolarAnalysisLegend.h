#pragma once

#include "core/messages/MessageListener.h"
#include "ui/view/sun/QtSolarAnalysisBase.h"

class QLabel;

/// The colour scale of a solar analysis, with its limits, unit, method and place.
class QtSolarAnalysisLegend : public QtSolarAnalysisBase, public Velmo::MessageListener {
    Q_OBJECT

public:
    explicit QtSolarAnalysisLegend(QWidget* parent);

    void UpdateLegend();

private:
    QPixmap DrawColourBar() const;

    QLabel* colourBar;
    QLabel* unitLabel;
    QLabel* rangeLabel;
    QLabel* methodLabel;
    QLabel* addressLabel;
    bool refreshPending = false;
};
