/*
 * Builds a square swatch from a stored preview image or a plain fill, scales it to the requested
 * size and strokes a frame over it. The name is written before the picture is decoded, so a caller
 * can get a new name and an untouched pixmap.
 */
#include "ui/materials/MaterialSwatch.h"

#include "core/graphics/Graphics.h"
#include "core/materials/MaterialProvider.h"
#include "core/materials/SketchMaterials.h"
#include "lingvel/I18N.h"

#include <QImage>
#include <QPainter>

using namespace Velmo;

namespace {

const QColor kFrameColor(70, 118, 169);

QColor SelectionColor() {
    const Gryph::Color color = Graphics::GetDefaultSelectionColor();
    return {color.r, color.g, color.b};
}

} // namespace

void CreateMaterialSwatch(std::uint64_t materialId, int size, bool defaultFlag, bool highlighted, std::uint8_t inset,
                          int highlightWidth, QString* name, QString* /*tooltip*/, QPixmap* pixmap) {
    QImage picture;
    if (materialId != kNoMaterial) {
        std::string materialName;
        if (!MaterialProvider::GetMaterialName(kSketchLibrary, materialId, materialName))
            return;
        *name = QString::fromStdString(materialName);
        std::vector<char> bytes;
        if (!MaterialProvider::GetMaterialPreviewImage(kSketchLibrary, materialId, bytes) ||
            !picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())))
            return;
    } else {
        Materials::MaterialData data;
        SketchMaterials::GetDefaultMaterialData(data, defaultFlag);
        picture = QImage(size, size, QImage::Format_RGB32);
        picture.fill(QColor(data.color.r, data.color.g, data.color.b));
        *name = QTr("[Default]");
    }
    const QPixmap scaled =
        QPixmap::fromImage(picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));

    *pixmap = QPixmap(size, size);
    pixmap->fill(Qt::transparent);
    QPainter painter(pixmap);
    // Either a highlight or a nonzero inset selects the selection colour, but a highlight alone
    // decides the width: inset 2 without one gives a pen of 3.
    const QColor frame = !highlighted && inset == 0 ? kFrameColor : SelectionColor();
    painter.setPen(QPen(frame, highlighted ? highlightWidth : inset + 1));
    // drawRect strokes one pixel beyond the rectangle's size, hence the extra 1: size 32 with
    // inset 0 gives side 31, and a one-pixel frame covers pixels 0 to 31.
    const QRect rectangle(inset, inset, size - (inset + 1), size - (inset + 1));
    painter.drawPixmap(rectangle, scaled, rectangle.adjusted(1, 1, -1, -1));
    painter.drawRect(rectangle);
}
