/*
 * Keeps the file name of the save dialog: it starts as the default, goes to the page with the
 * configuration, and is replaced when the page confirms a name that passes the check here.
 */
#include "ui/clouddocs/module/DepotraSaveGalleryComponent.h"

#include "ui/clouddocs/module/DepotraOpenGalleryComponent.h"
#include "ui/clouddocs/module/PageBridge.h"

namespace Velmo::DepotraDocs {

DepotraSaveGalleryComponent::DepotraSaveGalleryComponent(DepotraDocsHelper* helper, QWidget* parent,
                                                         const std::string& defaultFileName, const QString& title)
    : DepotraBaseReactComponent(helper, parent), fileName(defaultFileName) {
    setWindowTitle(title);
    // The plain bridge has no OnSaveClicked, so this one must be in place before the dialog loads
    // the page.
    SetBridge(new SaveGalleryPageBridge(this));
}

bool DepotraSaveGalleryComponent::IsAcceptableName(const QString& name) {
    static const QString kInvalid = "<>:\"/|?*`\\";
    // Trimming serves the emptiness test alone; outer spaces stay in the name. "../x" fails for
    // its slash, "House 2" passes.
    return !name.trimmed().isEmpty() &&
           std::none_of(kInvalid.begin(), kInvalid.end(), [&](QChar invalid) { return name.contains(invalid); });
}

void DepotraSaveGalleryComponent::OnSaveClicked(QString name) {
    if (!IsAcceptableName(name))
        return;
    // Stored before the signal, as the dialog closes on it and its name is read from here. A
    // refused name changes nothing.
    fileName = name.toStdString();
    emit OnSaveClickedSignal();
}

void DepotraSaveGalleryComponent::BuildInitConfig() {
    SendInitConfig({PageType::SaveGallery, {}, windowTitle().toStdString(), fileName, GetProjectsPageUrl()});
}

void DepotraSaveGalleryComponent::ReportEmptyFolder(const Tarsis::FolderContents& content) {
    // An ordinary empty folder gets no message, as it can still take a file.
    if (!HasNothingToShow(content, Files::Action::Save, UI::VelmoDialogBox::CloudDocuments))
        return;
    const auto folder = helper->GetCurrentFolder().lock();
    if (helper->IsAtProjectRoot())
        DisplayMessage(Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::ProjectTopLevel));
    else if (folder && folder->GetFolderInfo().permissions.IsUploadOnly())
        DisplayMessage(Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::UploadOnlyFolder));
}

} // namespace Velmo::DepotraDocs
