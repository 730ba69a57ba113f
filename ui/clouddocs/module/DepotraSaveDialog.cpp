/*
 * Asks for a file name in a cloud folder and ends as accepted once the gallery confirms one;
 * exporting differs from saving in the title alone.
 */
#include "ui/clouddocs/module/DepotraSaveDialog.h"

#include "ui/clouddocs/module/DepotraSaveGalleryComponent.h"

namespace Velmo::DepotraDocs {

DepotraSaveDialog::DepotraSaveDialog(DepotraDocsHelper* helper, QWidget* parent, const std::string& defaultFileName,
                                     bool exportMode)
    : QDialog(parent), helper(helper), exportMode(exportMode) {
    setObjectName("DepotraDocsSaveDialog");
    setWindowTitle(exportMode ? QTr("Export to Quorva Docs...") : QTr("Save to Quorva Docs..."));
    gallery = new DepotraSaveGalleryComponent(helper, this, defaultFileName, windowTitle());
    HoldInDialog(*gallery, *this, parent);

    connect(gallery, &DepotraSaveGalleryComponent::OnSaveClickedSignal, this, &DepotraSaveDialog::OnSaveClicked);
    gallery->LoadPage("qrc:/html/galleryDialog.html");
}

const std::string& DepotraSaveDialog::GetFileName() const {
    return gallery->GetFileName();
}

void DepotraSaveDialog::OnSaveClicked() {
    // Accepting comes first, as it sets the result and hides the dialog. Closing a dialog that is
    // still visible would reject it.
    accept();
    close();
}

} // namespace Velmo::DepotraDocs
