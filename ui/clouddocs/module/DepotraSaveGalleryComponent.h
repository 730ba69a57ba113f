#pragma once

#include "ui/clouddocs/module/DepotraBaseReactComponent.h"

#include <string>

namespace Velmo::DepotraDocs {

/// The browser of the save dialog: the user picks a folder and confirms a file name.
class DepotraSaveGalleryComponent : public DepotraBaseReactComponent {
    Q_OBJECT

public:
    DepotraSaveGalleryComponent(DepotraDocsHelper* helper, QWidget* parent, const std::string& defaultFileName,
                                const QString& title);

    /// The default until the page confirms a name.
    const std::string& GetFileName() const { return fileName; }

    /// Called by the page with the name it has checked; a name that a folder cannot hold is not taken.
    void OnSaveClicked(QString name);

    /// Whether the page lets the name be saved: not empty, and none of < > : " / | ? * ` and backslash in it.
    static bool IsAcceptableName(const QString& name);

signals:
    void OnSaveClickedSignal();

protected:
    void BuildInitConfig() override;
    void ReportEmptyFolder(const Velmo::Tarsis::FolderContents& content) override;

private:
    std::string fileName;
};

} // namespace Velmo::DepotraDocs
