/*
 * Copies the pixmap into the action's icon when an image arrives, and directly after drawing a
 * placeholder, because that emits no signal.
 */
#include "ui/common/QActionIconURL.h"

QActionIconURL::QActionIconURL(const QString& text, QObject* parent) : QAction(text, parent) {
    connect(&pixmapURL, &QtPixmapURL::QPixmapReady, this, &QActionIconURL::UpdateIconImage);
}

void QActionIconURL::SetIconFromText(const QString& text, const TextIconSpec& spec) {
    pixmapURL.SetPlaceholderIcon(text, spec);
    UpdateIconImage();
}

void QActionIconURL::UpdateIconImage() {
    setIcon(QIcon(static_cast<const QPixmap&>(pixmapURL)));
}
