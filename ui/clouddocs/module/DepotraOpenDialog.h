#pragma once

#include "core/clouddocs/DepotraDocsHelper.h"
#include "core/tarsis/Records.h"
#include "lingvel/I18N.h"

#include <QDialog>

namespace Velmo::DepotraDocs {

class DepotraOpenGalleryComponent;

/// "Open from Quorva Docs..." and "Import from Quorva Docs...": the user chooses a file, which is downloaded and
/// then opened as the document or imported into it. A failure leaves the dialog open with a message.
class DepotraOpenDialog : public QDialog {
    Q_OBJECT

public:
    /// Throws `std::runtime_error` when the browser cannot be made.
    DepotraOpenDialog(DepotraDocsHelper* helper, QWidget* parent, bool import);

    DepotraOpenGalleryComponent* GetGallery() const { return gallery; }

private:
    void OnDownloadComplete(const I18nString& path, const Velmo::Tarsis::FileInfo& file);
    Q_INVOKABLE void OpenFile(QString path);

    DepotraDocsHelper* helper;
    DepotraOpenGalleryComponent* gallery = nullptr;
    bool importMode;
};

} // namespace Velmo::DepotraDocs
