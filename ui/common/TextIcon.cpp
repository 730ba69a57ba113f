/*
 * Draws placeholder icons from the letters of a text, and rotates images.
 */
#include "ui/common/TextIcon.h"

#include <QPainter>
#include <QPixmap>

// "Red Paint" gives "RP", "Wood" gives "Wo" and "A" stays "A".
QString GetIconLetters(const QString& text) {
    const QStringList words = text.split(' ');
    return text.size() < 2 || words.size() < 2 ? text.left(2) : words[0].left(1) + words[1].left(1);
}

void DrawTextIcon(const QString& text, int fontSize, const QColor& background, QPixmap* target) {
    // A pixmap without a valid size is null and cannot be painted on.
    if (target->isNull())
        return;
    const QColor kInk(68, 118, 169);
    target->fill(background);
    QPainter painter(target);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(kInk);
    painter.setBrush(Qt::white);
    // One pixel in from each side keeps the outline within the pixmap: 32 pixels leave 30.
    painter.drawEllipse(target->rect().adjusted(1, 1, -1, -1));
    painter.setFont(QFont("Arial", fontSize, QFont::Bold));
    painter.drawText(target->rect(), Qt::AlignCenter, GetIconLetters(text));
}

QImage RotateImage(const QImage& image, float degrees) {
    return image.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
}
