#pragma once

#include "core/clouddocs/DepotraDocsHelper.h"

#include <QDialog>

#include <string>

namespace Velmo::DepotraDocs {

class DepotraSaveGalleryComponent;

/// "Save to Quorva Docs..." and "Export to Quorva Docs...": collects a file name in the folder the user chose,
/// which the docs helper holds. The window writes and uploads the file itself.
class DepotraSaveDialog : public QDialog {
    Q_OBJECT

public:
    /// Throws `std::runtime_error` when the browser cannot be made.
    DepotraSaveDialog(DepotraDocsHelper* helper, QWidget* parent, const std::string& defaultFileName, bool exportMode);

    /// The confirmed name; the default until the user confirms one.
    const std::string& GetFileName() const;
    DepotraSaveGalleryComponent* GetGallery() const { return gallery; }

private slots:
    void OnSaveClicked();

private:
    DepotraDocsHelper* helper;
    DepotraSaveGalleryComponent* gallery = nullptr;
    bool exportMode;
};

} // namespace Velmo::DepotraDocs
