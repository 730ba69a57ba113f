#pragma once

#include "core/messages/Message.h"
#include "ui/preferences/PreferencesDialogWidget.h"

#include <string>
#include <vector>

class QListWidget;

/// A page that edits the list of a library's folders.
class FolderListPage : public PreferencesDialogWidget {
public:
    /// Stores the list and announces it, if it was edited.
    void Apply() override;

protected:
    struct Library {
        const char* objectName;
        QString title;
        QString explanation;
        QString addTip;
        QString removeTip;
        std::vector<std::string> (*getFolders)();
        void (*setFolders)(const std::vector<std::string>&);
        const Velmo::Message<>& changedMessage;
        /// Above the list of folders, in pixels.
        int listTopMargin = 30;
    };

    FolderListPage(QWidget* parent, Library library);

private:
    QWidget* CreateTab();
    void AddLocation();
    void RemoveSelectedLocations();

    Library library;
    QListWidget* directoryList;
    bool changed = false;
};
