#pragma once

#include <QSize>

class QWidget;

namespace Velmo::DepotraDocs {

/// Four fifths of the available screen, in device-independent pixels at the given logical DPI.
QSize GallerySize(const QSize& available, double logicalDpiX, double logicalDpiY);
/// The same for the primary screen and the main window's DPI (the reference widget's when there is no window).
QSize GallerySize(const QWidget* reference);

} // namespace Velmo::DepotraDocs
