/*
 * Shows as much of a path's end as fits, by keeping the whole path apart from the label's own
 * text. Setting a path, resizing and a change of font or style all lead to Elide, which cuts the
 * text afresh from the whole path.
 */
#include "ui/common/ElidedPathLabel.h"

#include <QEvent>

ElidedPathLabel::ElidedPathLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void ElidedPathLabel::SetPath(const QString& newPath) {
    path = newPath;
    setToolTip(path);
    Elide();
}

// Measures the whole path, not the shown text; otherwise a shortened label would ask only for its
// shortened width.
QSize ElidedPathLabel::sizeHint() const {
    const int frame = width() - contentsRect().width();
    return {fontMetrics().horizontalAdvance(path) + frame + 2 * margin() + 2 * std::max(indent(), 0),
            QLabel::sizeHint().height()};
}

QSize ElidedPathLabel::minimumSizeHint() const {
    // The text shrinks to fit, so only its height holds the row open.
    return {fontMetrics().horizontalAdvance(QStringLiteral("...")), QLabel::minimumSizeHint().height()};
}

void ElidedPathLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void ElidedPathLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Elide();
}

void ElidedPathLabel::Elide() {
    // A negative indent counts as none: 200 pixels with margin 2 and indent -1 leave 196.
    const int room = contentsRect().width() - 2 * margin() - 2 * std::max(indent(), 0);
    const QString shown = fontMetrics().elidedText(path, Qt::ElideLeft, std::max(room, 0));
    // Setting a text makes the label lay itself out again, so an unchanged one is left alone.
    if (shown != text())
        setText(shown);
}
