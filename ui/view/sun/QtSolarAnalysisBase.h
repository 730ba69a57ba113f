#pragma once

#include <QWidget>

/// A card that floats over the view during solar analysis. The themes draw it by its name, "SolarAnalysisTip".
class QtSolarAnalysisBase : public QWidget {
public:
    explicit QtSolarAnalysisBase(QWidget* parent) : QWidget(parent) {
        setObjectName("SolarAnalysisTip");
        setAttribute(Qt::WA_StyledBackground);
        setAttribute(Qt::WA_NoMousePropagation);
    }
};
