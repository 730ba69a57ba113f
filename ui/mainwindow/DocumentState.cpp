#include "ui/mainwindow/DocumentState.h"

#include "core/ardel/Ardel.h"
#include "core/document/Model.h"
#include "core/files/FileOptions.h"
#include "core/notifications/UI.h"
#include "core/system/FileSystem.h"
#include "core/system/Text.h"
#include "lingvel/I18N.h"

using namespace Velmo;

FileOperation::FileOperation(DocumentState& document) : document(document), lock(document.fileMutex, std::defer_lock) {
    if (std::exchange(document.fileOperationRunning, true))
        UI::ShowNotification(Tr("Another file is being opened or saved. Try again when that is done."),
                             NotificationType::Warning);
    else
        lock.lock();
}

FileOperation::~FileOperation() {
    if (lock)
        document.fileOperationRunning = false;
}

void ConfirmDiscardChanges(const std::string& acceptLabel, const std::function<void()>& proceed) {
    if (!Model::IsModified()) {
        proceed();
        return;
    }
    UI::ShowConfirmationDialog(Tr("Unsaved Changes"),
                               Tr("You have unsaved changes.  If you continue, your changes will be lost."),
                               acceptLabel, Tr("Cancel"), proceed, {}, {}, true);
}

bool IsNativeFile(const std::string& path) {
    const std::string extension = Utils::ToLower(FileSystem::GetFileExtension(path));
    return extension == "vmd" || extension == "vmdf" || extension == "gryph";
}

bool MayOpen(const std::string& path) {
    const std::string extension = FileSystem::GetFileExtension(path);
    return FileSystem::FileExists(path) &&
           (Ardel::IsOpenedAsProject(path) ||
            Files::IsFileSupported(extension, Files::Action::Open, Files::ContentType::Model,
                                   UI::VelmoDialogBox::Local));
}
