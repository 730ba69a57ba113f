/*
 * Builds the page for edges and silhouettes, each headed by a check box that enables controls
 * belonging to it. The core stores both as negative flags, so these boxes use InvertedFlag: a
 * checked box means that NoEdges or NoSilhouettes is off. EnableWith reacts to toggles only, so
 * the state at the start is read from the flags while the page is built.
 */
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

using Flags = SolidRendererFlags;

StylePage::Widgets AddContrast(StylePage& page, QFormLayout& form, const char* labelName,
                               const StylePage::Setting<float>& weight) {
    QSlider* slider = page.Slider(weight);
    // The setting is captured by value because the label calls this function after the caller's
    // temporary is gone. Six digits hide float noise: 7.0000002 is shown as 7.
    QLabel* label = page.ValueLabel(
        labelName, slider, [weight] { return QTr("Contrast: ") + QString::number(weight.get() * 100, 'g', 6) + '%'; });
    form.addRow(label, slider);
    return {label, slider};
}

void AddEdges(StylePage& page) {
    QCheckBox* edges = page.CheckBox(QTr("Edges"), page.InvertedFlag(Flags::NoEdges), "EdgesCheckBox");
    QPushButton* color = page.ColorButton({GetEdgeColor, SetEdgeColor});
    StylePage::Widgets dependents;
    QTreeWidgetItem* group = page.AddGroup(0, 12, [&](QFormLayout& form) {
        form.addRow(edges);
        // AddGroup runs this function before it returns, so the list is ready for the loop below.
        // The assignment replaces the list and must come before the first emplace_back.
        dependents = AddContrast(page, form, "EdgeWeightLabel", {GetEdgeWeight, SetEdgeWeight});
        form.addRow(dependents.emplace_back(page.Label(QTr("Color"), "EdgeColorLabel")), color);
    });
    for (QCheckBox* box : {page.CheckBox(QTr("Thick Edges"), page.InvertedFlag(Flags::ThinEdges)),
                           page.CheckBox(QTr("Sketchy Edges"), page.Flag(Flags::SketchyEdges)),
                           page.CheckBox(QTr("Hidden Edges"), page.Flag(Flags::HiddenEdges)),
                           page.CheckBox(QTr("Extended Edges"), page.Flag(Flags::ExtendedEdges))})
        page.AddItem(dependents.emplace_back(box), group);
    page.Enable(dependents, !IsRenderSettingActive(Flags::NoEdges));
    dependents.push_back(color);
    // EnableWith copies the list, so widgets added after this call would not follow the box.
    page.EnableWith(edges, dependents);
}

void AddSilhouettes(StylePage& page, QFormLayout& form) {
    QCheckBox* silhouettes = page.CheckBox(QTr("Silhouettes"), page.InvertedFlag(Flags::NoSilhouettes), "SilCheckBox");
    form.addRow(silhouettes);
    const auto contrast = AddContrast(page, form, "SilWeightLabel", {GetSilhouetteWeight, SetSilhouetteWeight});
    page.Enable(contrast, !IsRenderSettingActive(Flags::NoSilhouettes));
    page.EnableWith(silhouettes, contrast);
}

} // namespace

void BuildEdgesPage(StylePage& page) {
    AddEdges(page);
    page.AddGroup(0, 12, [&](QFormLayout& form) { AddSilhouettes(page, form); });
}
