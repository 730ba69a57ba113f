#pragma once

#include <QPixmap>
#include <QString>

#include <cstdint>

/// Draws the framed square picture of a material of the sketch, or of the default material for the all-ones id, and
/// gives its name. An id that the sketch does not know leaves both alone; a material without a picture leaves the
/// pixmap alone. `tooltip` is left as it is.
void CreateMaterialSwatch(std::uint64_t materialId, int size, bool defaultFlag, bool highlighted, std::uint8_t inset,
                          int highlightWidth, QString* name, QString* tooltip, QPixmap* pixmap);
