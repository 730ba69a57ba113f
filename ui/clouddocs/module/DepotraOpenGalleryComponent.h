#pragma once

#include "ui/clouddocs/module/DepotraBaseReactComponent.h"

namespace Velmo::DepotraDocs {

/// The browser of the open dialog: lists the files that can be opened, or imported, and downloads the one chosen.
class DepotraOpenGalleryComponent : public DepotraBaseReactComponent {
    Q_OBJECT

public:
    DepotraOpenGalleryComponent(DepotraDocsHelper* helper, QWidget* parent, bool importMode);

signals:
    void OpenFileSignal(I18nString path);

protected:
    void BuildInitConfig() override;
    void ReportEmptyFolder(const Velmo::Tarsis::FolderContents& content) override;
    void OnFileChosen(const Velmo::Tarsis::FileInfo& file) override;

private:
    Files::Action GetAction() const;

    bool importMode;
};

/// Whether a listing offers nothing to work with: no folder, and no file that the action supports.
bool HasNothingToShow(const Tarsis::FolderContents& content, Files::Action action, UI::VelmoDialogBox dialog);

} // namespace Velmo::DepotraDocs
