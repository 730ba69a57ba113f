#pragma once

#include "ui/mainwindow/RecentFile.h"

#include <QMenu>

#include <array>
#include <string_view>
#include <vector>

class IVelmoWidget;

/// The File menu, with the recent files. It adds itself to the menu bar of the window that it is given.
class FileMenu : public QMenu {
public:
    static constexpr int kMaxRecentFiles = 8;

    /// Throws `std::runtime_error` for a null widget.
    explicit FileMenu(IVelmoWidget* widget);

    /// Puts the entry at the head of the stored list.
    void AddRecentFile(const RecentFile& file);
    /// Shows the stored list.
    void UpdateRecentFileActions();

    /// Switches the entries that replace, save or export the document, which a session's guest may not use.
    void SetActionsEnabled(bool enabled);
    bool AreActionsEnabled() const { return actionsEnabled; }

    /// Opens the downloaded content of a cloud document, by way of a temporary copy.
    bool OpenCloudDocument(const RecentFile& file, std::string_view content);

    QMenu* exportMenu = nullptr;
    /// The cloud document being opened, for the window to record.
    RecentFile pendingCloudFile;

private:
    void AddDocumentEntries();
    void AddRecentFileEntries();
    void OnRecentFileTriggered(const QAction* action);
    void OpenRecentFile(const RecentFile& file);

    IVelmoWidget* widget;
    std::array<QAction*, kMaxRecentFiles> recentFileActions{};
    QAction* recentFilesSeparator = nullptr;
    std::vector<QAction*> fileActions; ///< What `SetActionsEnabled` switches.
    bool actionsEnabled = true;
};
