#pragma once

#include "core/notifications/UI.h"
#include "ui/mainwindow/CurrentFileState.h"

#include <QtCore/qnamespace.h>

#include <functional>
#include <mutex>
#include <string>

/// What an upload to the cloud does with the document.
enum class DepotraDocsActionType : int { SaveAs = 0, Save = 1, Export = 2 };

/// The main window's knowledge of the open document.
struct DocumentState {
    /// Back to a sketch without a file.
    void Reset() {
        file.Reset();
        isBackup = isConverted = false;
        backupPath.clear();
    }

    CurrentFileState file;
    /// The model came from an auto-save backup, which is at `backupPath`.
    bool isBackup = false;
    std::string backupPath;
    /// The model came from a file of another format, so the path only proposes a name: whatever lies there is
    /// unrelated.
    bool isConverted = false;
    /// The notification that offers the auto-save backup of the opened file, until another sketch takes its place.
    Velmo::NotificationHandle backupOffer;
    /// Set while the window itself opens a file, which it then records without the core's help.
    bool isOpening = false;
    /// The same while the window itself saves the document.
    bool isSaving = false;

    /// Serialises file operations with uploads. The GUI thread takes it through a `FileOperation`.
    std::mutex fileMutex;
    bool fileOperationRunning = false;

    // As they were when the last drag entered the window.
    Qt::MouseButtons dragButtons;
    Qt::KeyboardModifiers dragModifiers;
};

/// Holds the file mutex for the GUI thread. Scripts still run while a file dialog is open, so a second
/// operation can begin inside the first; it is refused, with a notification, and tests false.
class FileOperation {
public:
    explicit FileOperation(DocumentState& document);
    ~FileOperation();

    explicit operator bool() const { return lock.owns_lock(); }

private:
    DocumentState& document;
    std::unique_lock<std::mutex> lock;
};

/// Runs `proceed` at once if nothing is unsaved, and otherwise if the user agrees to lose it.
void ConfirmDiscardChanges(const std::string& acceptLabel, const std::function<void()>& proceed);

/// Whether the path has the extension of a format that keeps a whole sketch.
bool IsNativeFile(const std::string& path);

/// Whether opening the file could replace the sketch: it exists, and is of a kind that Velmo opens. Another fails
/// with its reason before anything changes, so the user is not first asked to give up the sketch for it.
bool MayOpen(const std::string& path);
