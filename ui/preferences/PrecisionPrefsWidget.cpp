/*
 * Builds two columns with the same controls, one filled from the open model and one from the
 * defaults for new sketches. Each column offers a unit and two faceting qualities, and each
 * quality is a spin box and a slider kept in step. The page shows edges per full circle while the
 * core takes them per quarter, so values are multiplied by four on the way in and divided by four
 * in Apply.
 */
#include "ui/preferences/PrecisionPrefsWidget.h"

#include "core/app/Settings.h"
#include "core/document/Model.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"
#include "ui/common/HelpBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSlider>

using namespace Velmo;

namespace {

// The order here is just the order in the box. The unit travels as item data, so rows can be moved
// without changing what is stored.
constexpr std::pair<const char*, UnitType> kUnits[] = {
    {TrNoop("Imperial (feet-inches)"), UnitType::ImperialFeetInches},
    {TrNoop("Imperial (inches)"), UnitType::ImperialInches},
    {TrNoop("Metric (meters)"), UnitType::MetricMeter},
    {TrNoop("Metric (centimeters)"), UnitType::MetricCentimeter},
    {TrNoop("Metric (millimeters)"), UnitType::MetricMillimeter},
};

/// The page counts the edges of a full circle, the core those of a quarter.
constexpr double kQuarters = 4;
// Three edges, a triangle, is the coarsest circle on offer and reaches the core as 0.75 per
// quarter.
constexpr int kMinQuality = 3;
constexpr int kMaxQuality = 100;
constexpr int kSpinBoxWidth = 60;

QComboBox* CreateUnitsBox(UnitType chosen) {
    auto* box = new QComboBox;
    box->setObjectName("UnitsComboBox");
    box->setView(new QListView(box));
    for (const auto& [label, unit] : kUnits)
        box->addItem(Tr(label), static_cast<int>(unit));
    // A unit that isn't in the table gives -1, which is raised to 0, so the first row is shown.
    box->setCurrentIndex(std::max(0, box->findData(static_cast<int>(chosen))));
    return box;
}

UnitType GetUnit(const QComboBox* box) {
    return static_cast<UnitType>(box->currentData().toInt());
}

// The divisor is a double, so fractions survive: 10 edges become 2.5 per quarter, not 2.
double GetFaceting(const QSpinBox* box) {
    return box->value() / kQuarters;
}

} // namespace

PrecisionPrefsWidget::PrecisionPrefsWidget(QWidget* parent) : PreferencesDialogWidget(parent) {
    setObjectName("PrecisionPrefsWidget");
    current = BuildColumn(Tr("Current Sketch"), Model::GetUnitTypeCurrent(), Model::GetCurveAccuracyOrCountCurrent(),
                          Model::GetSurfaceAccuracyOrCountCurrent());
    defaults = BuildColumn(Tr("New Sketch Defaults"), GetUnitTypeDefault(), GetCurveAccuracyOrCountDefault(),
                           GetSurfaceAccuracyOrCountDefault());
    auto* body = new QWidget;
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(current.widget, 1);
    columns->addWidget(defaults.widget, 1);
    SetFrame(Tr("UNITS + PRECISION"), body);
}

PrecisionPrefsWidget::Column PrecisionPrefsWidget::BuildColumn(const QString& title, UnitType unit, double curve,
                                                               double surface) {
    QFormLayout* rows = CreateColumn();
    // The two spin boxes are null until the calls below fill them in.
    Column column{rows->parentWidget(), CreateUnitsBox(unit)};
    rows->addRow(CreateSectionTitle(title));
    rows->addRow(CreateItemLabel(Tr("Units")));
    rows->addRow(column.units);
    column.curve = AddFacetQualityRow(
        rows, Tr("2D Curve Faceting Quality"),
        Tr("Number of edges used to represent a full circle.\n\nAffects new arcs and circles drawn in Velmo, as well "
           "as arcs and circles imported via Kinetra or SAT files."),
        curve);
    column.surface = AddFacetQualityRow(
        rows, Tr("3D Surface Faceting Quality"),
        Tr("Faceting quailty of imported curved surfaces.\n\nAffects imported 3D geometry from Kinetra or SAT files. "
           "Higher values will increase the number of facets in 3D surfaces, but can negatively affect model "
           "perfomance."),
        surface);
    return column;
}

QSpinBox* PrecisionPrefsWidget::AddFacetQualityRow(QFormLayout* rows, const QString& label, const QString& help,
                                                   double value) {
    // Given their parent at once, the widgets take the focus in this order.
    QWidget* column = rows->parentWidget();
    auto* spinBox = new QSpinBoxEx(column);
    spinBox->setRange(kMinQuality, kMaxQuality);
    // The cap is applied before the cast, so a huge value can't overflow the int. A stored 24
    // shows as 96, 30 gives 120 and shows as 100, and 0.5 gives 2, which the range of the spin box
    // raises to 3.
    spinBox->setValue(static_cast<int>(std::min<double>(value * kQuarters, kMaxQuality)));
    spinBox->setMinimumWidth(kSpinBoxWidth);
    auto* slider = new QSlider(Qt::Horizontal, column);
    slider->setObjectName("FacetQualitySlider");
    slider->setRange(kMinQuality, kMaxQuality);
    // Taken from the spin box and not from the value, so that both start at the same limited
    // number.
    slider->setValue(spinBox->value());
    connect(spinBox, qOverload<int>(&QSpinBox::valueChanged), slider, [slider](int quality) {
        // An echo would rewrite the text that is being typed.
        const QSignalBlocker blocker(slider);
        slider->setValue(quality);
    });
    // This direction isn't blocked: dragging the slider changes the spin box, whose own signal
    // then sets the slider silently to the value it already has, and the exchange ends.
    connect(slider, &QSlider::valueChanged, spinBox, &QSpinBox::setValue);

    auto* row = new QHBoxLayout;
    row->addWidget(spinBox);
    row->addWidget(slider, 1);
    row->addWidget(Utils::CreateHelpButton(column, help));
    rows->addRow(CreateItemLabel(label));
    rows->addRow(row);
    return spinBox;
}

// All six values are written, edited or not. A count that was limited or cut to a whole edge for
// display is therefore stored as shown: 2.6 shows as 10 and comes back as 2.5.
void PrecisionPrefsWidget::Apply() {
    SetCurveAccuracyOrCountDefault(GetFaceting(defaults.curve));
    Model::SetCurveAccuracyOrCountCurrent(GetFaceting(current.curve));
    SetSurfaceAccuracyOrCountDefault(GetFaceting(defaults.surface));
    Model::SetSurfaceAccuracyOrCountCurrent(GetFaceting(current.surface));
    SetUnitTypeDefault(GetUnit(defaults.units));
    Model::SetUnitTypeCurrent(GetUnit(current.units));
}
