/*
 * Fills a page with three check boxes, each an item of its own: two switch solid-renderer flags,
 * and the last one uses a getter and setter of VisualStyles directly.
 */
#include "core/styles/VisualStyles.h"
#include "lingvel/I18N.h"
#include "ui/view/styles/StylePage.h"

#include <QCheckBox>

using namespace Velmo;

void BuildDiagnosticsPage(StylePage& page) {
    page.AddItem(
        page.CheckBox(QTr("Identify Watertight Issues"), page.Flag(SolidRendererFlags::IdentifyWatertightIssues)));
    page.AddItem(page.CheckBox(QTr("Identify Back Faces"), page.Flag(SolidRendererFlags::IdentifyBackFaces)));
    page.AddItem(page.CheckBox(QTr("Show Group Bounding Boxes"),
                               {VisualStyles::GetAlwaysDrawInstanceBoxes, VisualStyles::SetAlwaysDrawInstanceBoxes}));
}
