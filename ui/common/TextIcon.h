#pragma once

#include <QColor>
#include <QImage>

class QPixmap;

/// How a lettered placeholder icon is drawn.
struct TextIconSpec {
    int size = -1;     ///< side in pixels
    int fontSize = -1; ///< in points
    QColor colour = Qt::transparent;
};

/// The one or two letters that stand for a text: the initials of its first two words, else its start.
QString GetIconLetters(const QString& text);

/// Fills the pixmap with a disc that carries the text's letters.
void DrawTextIcon(const QString& text, int fontSize, const QColor& background, QPixmap* target);

/// The image turned clockwise, in the smallest image that holds it.
QImage RotateImage(const QImage& image, float degrees);
