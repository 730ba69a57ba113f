/*
 * Paints markers and labels into transparent images with QPainter. Both paint in premultiplied
 * ARGB, which QPainter blends well, and convert to RGBA8888 with straight alpha at the end.
 * Markers are built as filled areas in logical units and scaled by the painter, whereas labels
 * scale their font and padding, so that text is measured in final pixels.
 */
#include "glint/passes/Sprites.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace GN {
namespace {

constexpr double kHaloWidth = 1.25;
constexpr double kStrokeWidth = 2;
constexpr QSizeF kLabelPadding(6, 3);
constexpr double kLabelCorner = 3;

QColor ToQColor(const Color& color) {
    return QColor::fromRgbF(color.r, color.g, color.b, color.a);
}

QImage BlankImage(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Turns lines into the area they cover, so that open shapes can be rimmed and filled like solid
// ones.
QPainterPath Stroked(const QPainterPath& path) {
    QPainterPathStroker stroker;
    stroker.setWidth(kStrokeWidth);
    return stroker.createStroke(path);
}

QPainterPath TwoLines(const QPointF& a, const QPointF& b) {
    QPainterPath path;
    // Each line runs through the origin to the opposite point, so one end is enough to describe
    // it.
    for (const QPointF& end : {a, b}) {
        path.moveTo(end);
        path.lineTo(-end);
    }
    return Stroked(path);
}

/// The area of a marker around the origin.
QPainterPath OutlineOf(MarkerShape shape, double r) {
    QPainterPath path;
    switch (shape) {
    case MarkerShape::Dot: path.addEllipse({0, 0}, r, r); break;
    case MarkerShape::Square: path.addRect(-0.9 * r, -0.9 * r, 1.8 * r, 1.8 * r); break;
    case MarkerShape::Diamond:
        path.addPolygon(QVector<QPointF>{{0, -1.2 * r}, {1.2 * r, 0}, {0, 1.2 * r}, {-1.2 * r, 0}});
        break;
    case MarkerShape::Triangle:
        path.addPolygon(QVector<QPointF>{{0, -1.2 * r}, {1.15 * r, 0.8 * r}, {-1.15 * r, 0.8 * r}});
        break;
    // Stroked shapes return early, as their outlines are closed areas already.
    case MarkerShape::Cross: return TwoLines({0.8 * r, 0.8 * r}, {0.8 * r, -0.8 * r});
    case MarkerShape::Plus: return TwoLines({r, 0}, {0, r});
    case MarkerShape::Ring: path.addEllipse({0, 0}, r, r); return Stroked(path);
    }
    path.closeSubpath();
    return path;
}

} // namespace

QImage PaintMarker(const OverlayMarker& marker, float scale) {
    // The widest shapes reach 1.2 * r along an axis, which is 0.6 * size; the stroke and halo need
    // room beyond that. A size of 10 at scale 1 gives 9.25, rounded up to 10, and so an image of
    // 20 by 20.
    const int half = qCeil((0.6 * marker.size + kStrokeWidth + kHaloWidth) * scale);
    QImage image = BlankImage({2 * half, 2 * half});
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Translation comes before scaling, as the centre is given in pixels and the shape in logical
    // units.
    painter.translate(half, half);
    painter.scale(scale, scale);
    const QPainterPath outline = OutlineOf(marker.shape, marker.size / 2);
    // A white rim keeps it visible on any surface.
    painter.strokePath(
        outline, QPen(ToQColor({1, 1, 1, marker.color.a}), 2 * kHaloWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Goes on after the rim, whose pen is centred on the outline, so that 1.25 logical pixels of
    // white remain outside the shape.
    painter.fillPath(outline, ToQColor(marker.color));
    painter.end();
    return image.convertToFormat(QImage::Format_RGBA8888);
}

QImage PaintLabel(const OverlayLabel& label, float scale) {
    QFont font;
    if (!label.fontFamily.empty())
        font.setFamily(QString::fromStdString(label.fontFamily));
    // Qt accepts only pixel sizes above 0, so tiny labels stop at 1.
    font.setPixelSize(std::max(1, qRound(label.fontSize * scale)));
    // Subpixel smoothing would leave coloured fringes on a transparent image.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    const QString text = QString::fromStdString(label.text);
    // Line breaks in the text are honoured, so the size covers all of its lines.
    const QSize textSize = QFontMetrics(font).size(0, text);
    // Rounds to whole pixels: at a scale of 1.5, the padding of 6 by 3 becomes 9 by 5.
    const QSize padding = (kLabelPadding * scale).toSize();

    QImage image = BlankImage(textSize + 2 * padding);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(label.background));
    painter.drawRoundedRect(image.rect(), kLabelCorner * scale, kLabelCorner * scale);
    painter.setFont(font);
    painter.setPen(ToQColor(label.color));
    painter.drawText(QRect(QPoint(padding.width(), padding.height()), textSize), Qt::TextDontClip, text);
    painter.end();
    return image.convertToFormat(QImage::Format_RGBA8888);
}

} // namespace GN
