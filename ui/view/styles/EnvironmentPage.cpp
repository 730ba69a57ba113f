/*
 * Builds the page for the surroundings of the model: plain check boxes first, then one form with
 * the colours of the sky, ground plane and work plane. Controls read and write the core through
 * getter and setter pairs, so no setting is stored here. Sky and planes share a form, which keeps
 * their two columns aligned.
 */
#include "core/graphics/Graphics.h"
#include "core/styles/VisualStyles.h"
#include "lingvel/I18N.h"
#include "ui/view/styles/StylePage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

using namespace Velmo;
using namespace Velmo::VisualStyles;

namespace {

void AddSky(StylePage& page, QFormLayout& form) {
    QCheckBox* sky = page.CheckBox(QTr("Sky"), {IsSkyRendered, SetSkyRendered}, "SkyCheckbox");
    QLabel* upperLabel = page.Label(QTr("Upper"), "SkyUpperColorLabel");
    QLabel* middleLabel = page.Label(QTr("Middle"), "SkyMiddleColorLabel");
    QPushButton* upper = page.ColorButton({GetSkyUpperColor, SetSkyUpperColor}, "SkyUpperColorPushButton");
    // The middle row edits the core's lower sky colour; what the page calls lower is the
    // background colour, in the row after it.
    QPushButton* middle = page.ColorButton({GetSkyLowerColor, SetSkyLowerColor}, "SkyColorPushButton");
    form.addRow(sky);
    form.addRow(upperLabel, upper);
    form.addRow(middleLabel, middle);
    form.addRow(page.Label(QTr("Lower / Background"), "BackgroundLabel"),
                page.ColorButton({GetBackgroundColor, SetBackgroundColor}));
    // The background button is left out, so its colour can be changed while the sky is off.
    page.EnableWith(sky, {upperLabel, upper, middleLabel, middle});
    // Load blocks the box's toggled signal, so EnableWith does not run then and the buttons take
    // their state from the core here.
    page.OnLoad([upper, middle] { StylePage::Enable({upper, middle}, IsSkyRendered()); });
}

void AddPlanes(StylePage& page, QFormLayout& form) {
    form.addRow(
        page.CheckBox(QTr("Ground Plane"), {IsGroundPlaneVisible, SetGroundPlaneVisible}, "GroundPlaneCheckbox"));
    QSlider* transparency = page.Slider({GetGroundPlaneTransparency, SetGroundPlaneTransparency});
    const auto text = [] {
        // ToSteps also places the slider, so the two agree: a transparency of 0.256 reads 25% with
        // the slider at 25.
        return QTr("Transparency: ") + QString::number(StylePage::ToSteps(GetGroundPlaneTransparency())) + '%';
    };
    form.addRow(page.ValueLabel("GroundPlaneTransparencyLabel", transparency, text), transparency);
    form.addRow(page.Label(QTr("Color"), "GroundPlaneColorLabel"),
                page.ColorButton({GetGroundPlaneColor, SetGroundPlaneColor}, "GroundPlaneColorPushButton"));
    form.addRow(page.CheckBox(QTr("Work Plane"), {IsWorkPlaneVisible, SetWorkPlaneVisible}, "WorkPlaneCheckbox"),
                page.ColorButton({GetWorkPlaneColor, SetWorkPlaneColor}, "WorkPlaneColorPushButton"));
}

} // namespace

void BuildEnvironmentPage(StylePage& page) {
    page.AddItem(page.CheckBox(QTr("Grid"), {IsGridVisible, SetGridVisible}));
    page.AddItem(page.CheckBox(QTr("Axes"), {IsAxisDisplayVisible, SetAxisDisplayVisible}));
    page.AddItem(page.CheckBox(QTr("Levels"), {Graphics::GetLevelsVisible, Graphics::SetLevelsVisible}));
    page.AddItem(page.CheckBox(QTr("Fog"), {IsFogRendered, SetFogRendered}, "FogCheckbox"));
    page.AddItem(page.CheckBox(QTr("North Arrow"), {IsNorthArrowVisible, SetNorthArrowDisplay}));
    page.AddSection(QTr("ENVIRONMENT COLORS"), "EnvironmentColorLabel");
    page.AddGroup(10, 10, [&](QFormLayout& form) {
        AddSky(page, form);
        AddPlanes(page, form);
    });
}
