/*
 * Writes the label in the middle of the hub and the shortcut, fainter, right below the bottom edge
 * that drawText reports for the label.
 */
#include "components/VelmoPieMenu.h"

#include <QAction>
#include <QPainter>

namespace {

/// The text's width as a fraction of the hub's diameter.
constexpr double kTextFraction = 0.8;
constexpr double kShortcutOpacity = 0.6;

} // namespace

void VelmoPieMenu::paintHub(QPainter& painter, const QRectF& hub, const QAction& action) const {
    // As in menus, the shortcut follows the label after a tab.
    const QString label = action.text().section('\t', 0, 0);
    // The action's own shortcut wins over one written into its text.
    const QString shortcut =
        action.shortcut().isEmpty() ? action.text().section('\t', 1) : action.shortcut().toString();

    const double inset = hub.width() * (1 - kTextFraction) / 2;
    // A hub 100 wide gives the label 80. With a shortcut the area loses a line's height at the
    // bottom, which shifts the label up to make room for it.
    const QRectF area = hub.adjusted(inset, 0, -inset, shortcut.isEmpty() ? 0 : -fontMetrics().height());
    QFont labelFont = font();
    labelFont.setWeight(QFont::DemiBold);
    painter.setFont(labelFont);
    painter.setPen(palette().color(QPalette::WindowText));
    QRectF drawn;
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextHideMnemonic, label, &drawn);

    painter.setFont(font());
    painter.setOpacity(kShortcutOpacity);
    painter.drawText(QRectF(hub.left(), drawn.bottom(), hub.width(), fontMetrics().height()), Qt::AlignCenter,
                     shortcut);
}
