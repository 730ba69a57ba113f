#pragma once

#include "glint/Overlay.h"

#include <QImage>

namespace GN {

/// The pictures of markers and labels, as RGBA8888 at `scale` pixels for each logical one.
QImage PaintMarker(const OverlayMarker& marker, float scale);
QImage PaintLabel(const OverlayLabel& label, float scale);

} // namespace GN
