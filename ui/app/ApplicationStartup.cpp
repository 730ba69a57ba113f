#include "ui/app/ApplicationStartup.h"

#include "core/app/Application.h"
#include "ui/account/SignInManager.h"
#include "ui/app/Language.h"
#include "ui/app/OpenGLCheck.h"
#include "ui/mainwindow/QtMainWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScreen>
#include <QSplashScreen>

namespace {

std::unique_ptr<ApplicationStartup> instance;

QSize GetAvailableSize() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? QSize(0, 0) : screens.first()->availableSize();
}

void LoadFonts() {
    // The four faces of the window. The bundle's other fonts repeat them, and the font database would keep each copy
    // in memory.
    for (const char* name : {"Text Bold", "Text Light", "Text Medium", "Display Book"})
        QFontDatabase::addApplicationFont(QString(":/fonts/Tavira %1.otf").arg(name));
    QFont font = QApplication::font();
    font.setFamily("Open Sans");
    QApplication::setFont(font);
}

/// Read as an image, which the pixmap cache would otherwise keep for as long as the program runs.
QPixmap LoadSplashImage(const QApplication& application) {
    return QPixmap::fromImage(QImage(application.devicePixelRatio() > 1.0 ? ":/Images/SplashScreen/splash_screen@2x.png"
                                                                          : ":/Images/SplashScreen/splash_screen.png"));
}

} // namespace

ApplicationStartup::ApplicationStartup() = default;
ApplicationStartup::~ApplicationStartup() = default;

ApplicationStartup* ApplicationStartup::Instance() {
    if (!instance)
        instance.reset(new ApplicationStartup);
    return instance.get();
}

void ApplicationStartup::Release() {
    if (instance)
        instance->mainWindow.reset();
    instance.reset();
    SignInManager::Instance()->Uninitialize();
}

void ApplicationStartup::Start(QApplication& application, bool showTestWindows) {
    LoadFonts();
    QApplication::setWindowIcon(QIcon(":/Images/Velmo.png"));
    QSplashScreen splash(LoadSplashImage(application));
    splash.show();
    QCoreApplication::processEvents();

    // Sign-in chooses the environment that the translations come from, and the core translates as it starts.
    SignInManager::Instance()->Initialize();
    InitializeLanguage();
    Velmo::Initialize("");

    mainWindow = std::make_unique<QtMainWindow>(showTestWindows);
    mainWindow->RestoreWidgetLayout(true);
    ShowCheckingOpenGL([&] { mainWindow->show(); });
    if (!std::exchange(startupEventPosted, true))
        QCoreApplication::postEvent(mainWindow.get(), new QEvent(QEvent::Type(QtMainWindow::kStartupEvent)));
    splash.close();
}

int ApplicationStartup::ScreenAvailableWidth() {
    return GetAvailableSize().width();
}

int ApplicationStartup::ScreenAvailableHeight() {
    return GetAvailableSize().height();
}
