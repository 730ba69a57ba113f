/*
 * Builds the page for how surfaces look: lighting amounts, face colours and the effects of section
 * cuts. Each lighting amount is a label over a spin box and a slider that move together, and the
 * slider passes the value to the core. The shadow intensity is the only row here that a check box
 * enables.
 */
#include "core/graphics/Graphics.h"
#include "core/styles/SectionStyle.h"
#include "core/styles/VisualStyles.h"
#include "lingvel/I18N.h"
#include "ui/view/styles/StylePage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

using namespace Velmo;
using namespace Velmo::VisualStyles;

namespace {

// The slider keeps its default of 100 steps for a value of 1, so brightness reaches 125 / 100 =
// 1.25.
constexpr int kMostBrightness = 125;
// With a maximum of 100 the line depth runs from 0 to 100 / 50 = 2, in steps of 0.02.
constexpr float kLineDepthSteps = 50;

/// A label over a spin box and its slider.
StylePage::Widgets AddAmount(StylePage& page, QFormLayout& form, QLabel* label, const char* boxName, QSlider* slider) {
    // SpinBoxFor copies the slider's range and adds its load step behind the slider's, so the
    // slider must have its range by now.
    QSpinBox* box = page.SpinBoxFor(slider, boxName);
    form.addRow(label);
    form.addRow(box, slider);
    return {label, box, slider};
}

void AddLighting(StylePage& page, QFormLayout& form) {
    AddAmount(page, form, page.Label(QTr("Ambient Brightness"), "AmbientBrightnessLabel"), "AmbientBrightnessSpinBox",
              page.Slider({GetAmbientColorIntensity, SetAmbientMaterialIntensity}, kMostBrightness));
    AddAmount(page, form, page.Label(QTr("Ambient Contrast"), "SunShadingLabel"), "AmbientContrastSpinBox",
              page.Slider({GetSunShading, SetSunShading}));

    QCheckBox* shadows = page.CheckBox(QTr("Shadows"), {GetShadowsVisible, SetShadowsVisible});
    form.addRow(shadows);
    const StylePage::Widgets intensity =
        AddAmount(page, form, page.Label(QTr("Shadow Intensity"), "ShadowIntensityLabel"), "ShadowIntensitySpinBox",
                  page.Slider({GetShadowIntensity, SetShadowIntensity}));
    page.EnableWith(shadows, intensity);
    // Load blocks the signal that EnableWith listens to, so this step sets the label, box and
    // slider from the core instead.
    page.OnLoad([intensity] { StylePage::Enable(intensity, GetShadowsVisible()); });
}

} // namespace

void BuildSurfacesPage(StylePage& page) {
    page.AddGroup(10, 10, [&](QFormLayout& form) { AddLighting(page, form); });
    page.AddItem(page.CheckBox(QTr("Ambient Shadows"), page.Flag(SolidRendererFlags::AmbientShadows)));
    page.AddItem(page.CheckBox(QTr("Monotone Surfaces"), page.Flag(SolidRendererFlags::Monotone)));

    page.AddSection(QTr("SURFACE COLORS"), "SurfaceColorLabel");
    page.AddGroup(10, 10, [&](QFormLayout& form) {
        using namespace Graphics;
        form.addRow(page.Label(QTr("Faces"), "FaceColorLabel"),
                    page.ColorButton({GetFaceFrontDefault, SetFaceFrontDefault}));
        // The check box stands in the label column. It does not enable the button, so the colour
        // can be chosen while back faces are off.
        form.addRow(page.CheckBox(QTr("Back Faces"), page.Flag(SolidRendererFlags::BackFaces), "BackFacesCheckbox"),
                    page.ColorButton({GetFaceBackDefault, SetFaceBackDefault}, "BackFacesPushbutton"));
    });

    using namespace SectionPlanes;
    page.AddSection(QTr("SECTION CUT EFFECTS"), "SectionCutLabel");
    page.AddGroup(10, 10, [&](QFormLayout& form) {
        form.addRow(page.Label(QTr("Line Depth"), "LineDepthLabel"),
                    page.Slider({GetOutlineSize, SetOutlineSize}, 100, kLineDepthSteps));
        form.addRow(page.Label(QTr("Line Color"), "LineColorLabel"),
                    page.ColorButton({GetOutlineColor, SetOutlineColor}));
    });

    page.AddSection(QTr("SECTION POCHÉ EFFECTS"), "SectionPocheLabel");
    page.AddGroup(8, 0, [&](QFormLayout& form) {
        // As with the back faces, the colour button works whether or not the box is checked.
        form.addRow(page.CheckBox(QTr("Poché Color"), {IsPocheColorEnabled, EnablePocheColor}, "PocheColorCheckbox"),
                    page.ColorButton({GetPocheColor, SetPocheColor}, "PocheColorPushbutton"));
    });
}
