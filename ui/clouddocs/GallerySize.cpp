/*
 * Computes the gallery's size from the screen's available area and a window's DPI, with fixed
 * values to fall back on.
 */
#include "ui/clouddocs/GallerySize.h"

#include "ui/mainwindow/QtMainWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace Velmo::DepotraDocs {

// At 120 DPI, 1920 by 1040 is first divided by 1.25 and then gives 1228 by 665, as the casts drop
// the fraction.
QSize GallerySize(const QSize& available, double logicalDpiX, double logicalDpiY) {
    constexpr double kShare = 0.8;
    constexpr double kStandardDpi = 96;
    return {static_cast<int>(available.width() / (logicalDpiX / kStandardDpi) * kShare),
            static_cast<int>(available.height() / (logicalDpiY / kStandardDpi) * kShare)};
}

QSize GallerySize(const QWidget* reference) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QWidget* window = GetMainWindow();
    if (!window)
        window = reference;
    // With neither a screen nor a window, the result is 819 by 614.
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    if (window)
        return GallerySize(available, window->logicalDpiX(), window->logicalDpiY());
    return GallerySize(available, screen ? screen->logicalDotsPerInchX() : 96,
                       screen ? screen->logicalDotsPerInchY() : 96);
}

} // namespace Velmo::DepotraDocs
