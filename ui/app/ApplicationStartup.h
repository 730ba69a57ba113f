#pragma once

#include <memory>

class QApplication;
class QtMainWindow;

/// Starts the interactive application, owns its main window and takes it down again.
class ApplicationStartup {
public:
    static ApplicationStartup* Instance();

    /// Deletes the main window and the instance, and shuts sign-in down.
    static void Release();

    ~ApplicationStartup();

    /// Starts the core, sign-in and the language, then shows the splash screen and the main window.
    void Start(QApplication& application, bool showTestWindows);

    /// Null while there is none.
    QtMainWindow* GetMainWindow() const { return mainWindow.get(); }

    // The available size of the first screen; 0 without a screen.
    static int ScreenAvailableWidth();
    static int ScreenAvailableHeight();

private:
    ApplicationStartup();

    bool startupEventPosted = false;
    std::unique_ptr<QtMainWindow> mainWindow;
};
