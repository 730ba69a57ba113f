#include "ui/clouddocs/module/DepotraSaveDialog.h"

#include "ui/clouddocs/GallerySize.h"
#include "ui/clouddocs/module/DepotraSaveGalleryComponent.h"

#include <QVBoxLayout>
#include <QWebEnginePage>

#include <stdexcept>

namespace Velmo::DepotraDocs {

DepotraSaveDialog::DepotraSaveDialog(DepotraDocsHelper* helper, QWidget* parent, const std::string& defaultFileName,
                                     bool exportMode)
    : QDialog(parent), helper(helper), exportMode(exportMode) {
    setObjectName("DepotraDocsSaveDialog");
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    setWindowTitle(exportMode ? QTr("Export to Quorva Docs...") : QTr("Save to Quorva Docs..."));
    gallery = new DepotraSaveGalleryComponent(helper, this, defaultFileName, windowTitle());
    if (!gallery)
        throw std::runtime_error("Could not create DepotraSaveGalleryComponent.");
    gallery->setFixedSize(GallerySize(parent));
    setFocusProxy(gallery);
    layout->addWidget(gallery);
    gallery->page()->setBackgroundColor(Qt::transparent);

    connect(gallery, &DepotraBaseReactComponent::OnCloseSignal, this, &QDialog::close);
    connect(gallery, &DepotraSaveGalleryComponent::OnSaveClickedSignal, this, &DepotraSaveDialog::OnSaveClicked);
    gallery->LoadPage("qrc:/html/galleryDialog.html");
}

const std::string& DepotraSaveDialog::GetFileName() const {
    return gallery->GetFileName();
}

void DepotraSaveDialog::OnSaveClicked() {
    accept();
    close();
}

} // namespace Velmo::DepotraDocs
