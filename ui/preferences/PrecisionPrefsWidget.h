#pragma once

#include "core/units/UnitType.h"
#include "ui/preferences/PreferencesDialogWidget.h"

class QComboBox;
class QSpinBox;

/// The unit and the faceting of the open sketch, beside those that new sketches start with.
class PrecisionPrefsWidget final : public PreferencesDialogWidget {
public:
    explicit PrecisionPrefsWidget(QWidget* parent);

    void Apply() override;

private:
    struct Column {
        QWidget* widget;
        QComboBox* units;
        QSpinBox* curve;
        QSpinBox* surface;
    };

    Column BuildColumn(const QString& title, Velmo::UnitType unit, double curve, double surface);
    QSpinBox* AddFacetQualityRow(QFormLayout* rows, const QString& label, const QString& help, double value);

    Column current;
    Column defaults;
};
