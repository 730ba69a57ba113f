#pragma once

class I18nString;
class QAction;
class QMenuBar;

/// What the File and Edit menus need of the window that they serve.
class IVelmoWidget {
public:
    /// Replaces the model by a file. `isFromDepotraDocs` marks a copy downloaded from the cloud.
    virtual bool Open(const I18nString& filename, bool isFromDepotraDocs, bool checkForBackup) = 0;
    virtual QMenuBar* GetMenuBar() = 0;
    /// The action for a `Velmo::ContextMenuAction` value; null when there is none.
    virtual QAction* GetContextAction(int id) = 0;
    /// Whether the window closed; the user may keep it open to save.
    virtual bool Close() = 0;

protected:
    ~IVelmoWidget() = default;
};
