/*
 * Keeps a picture of the material ball for a panel and lets it spin, turn under the mouse and
 * zoom. The calls that change what is seen set a stale flag, and render paints again only when it
 * is set; otherwise it hands out the last frame. The caller feeds elapsed time to update and then
 * asks for render.
 */
#include "core/materials/MaterialPreview.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Velmo {
namespace {

/// Radians a second while nobody drags.
constexpr double kSpinSpeed = 0.6;

} // namespace

void MaterialPreview::update(double seconds) {
    if (dragging || seconds <= 0)
        return;
    // The remainder keeps the angle within one turn however long the preview runs.
    turn = std::fmod(turn + kSpinSpeed * seconds, 2 * std::numbers::pi);
    stale = true;
}

const QImage& MaterialPreview::render() {
    // Without an area to paint, the earlier frame is returned and the flag stays set, so painting
    // follows once there is a size.
    if (!stale || width <= 0 || height <= 0)
        return frame;
    // The ball is square and centred: in 300 by 200 it takes 200 pixels, starting at x = 50.
    const int side = std::min(width, height);
    frame = QImage(width, height, QImage::Format_ARGB32);
    frame.fill(QColor(235, 238, 242));
    QPainter painter(&frame);
    painter.drawImage((width - side) / 2, (height - side) / 2, ball.Draw(side, turn, scale));
    painter.setPen(QPen(QColor::fromRgbF(border.r, border.g, border.b, border.a), 2));
    // The pen is 2 wide and centred on the line, so an inset of 1 keeps the whole border inside
    // the picture.
    painter.drawRect(QRectF(1, 1, width - 2, height - 2));
    stale = false;
    return frame;
}

void MaterialPreview::resize(int newWidth, int newHeight) {
    if (newWidth == width && newHeight == height)
        return;
    width = newWidth;
    height = newHeight;
    stale = true;
}

void MaterialPreview::setMaterialInfo(const MaterialPreviewInfo* info, bool mapsChanged) {
    if (!info)
        return;
    ball.SetLook({.red = info->red,
                  .green = info->green,
                  .blue = info->blue,
                  .alpha = info->alpha,
                  .gloss = info->gloss,
                  .directReflection = info->directReflection,
                  .obliqueReflection = info->obliqueReflection,
                  .tileWidth = info->width,
                  .tileHeight = info->height});
    // Decoding images is the costly part, so a change of colour or gloss alone skips it.
    if (mapsChanged)
        ball.SetImages(info->texture, info->bump, info->cutout);
    stale = true;
}

void MaterialPreview::dragStart() {
    dragging = true;
    turnAtDragStart = turn;
}

void MaterialPreview::drag(double dx, double /*dy*/) {
    if (!dragging)
        return;
    // The distance counts from the start of the drag, not from the last call. A dx of 1 is a full
    // turn, 0.25 a quarter.
    turn = turnAtDragStart + dx * 2 * std::numbers::pi;
    stale = true;
}

void MaterialPreview::dragEnd() {
    dragging = false;
}

void MaterialPreview::zoom(float steps) {
    // One step multiplies by 1.25³, about 1.95; a second step from 1 would reach 3.8 and is held
    // at 2.5.
    scale = std::clamp(scale * std::pow(1.25, steps * 3), 0.4, 2.5);
    stale = true;
}

void MaterialPreview::setBorderColor(const GN::Color& color) {
    if (color == border)
        return;
    border = color;
    stale = true;
}

} // namespace Velmo
