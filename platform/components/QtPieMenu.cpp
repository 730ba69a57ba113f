/*
 * Draws the ring and turns pointer positions and keys into a choice of action. The mouse goes
 * through sectorAt and the arrow keys through highlightNext; both yield only sectors that are
 * offered and store the result in the highlighted index, which paintEvent shows and
 * triggerHighlighted acts on. With n items, sector i is centred on 90 - i * 360 / n degrees, and
 * hit testing, outlines and icons all have to keep to that.
 */
#include "components/QtPieMenu.h"

#include "components/ScreenPlacement.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kFullTurn = 360;
/// Qt counts angles counter-clockwise from three o'clock.
constexpr double kTop = 90;
/// The side of an icon, as a fraction of the ring's width.
constexpr double kIconFraction = 0.42;
/// Where the icons sit, from the hub (0) to the rim (1).
constexpr double kIconPosition = 0.55;
/// The mask cuts off the outer half.
constexpr int kOutlineWidth = 4;
constexpr int kHighlightAlpha = 56;
constexpr int kHighlightRimWidth = 4;

QRectF Circle(const QPointF& centre, double radius) {
    return {centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)};
}

} // namespace

QtPieMenu::QtPieMenu(QWidget* parent, unsigned innerRadius, unsigned outerRadius)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      innerRadius(static_cast<int>(innerRadius)), outerRadius(static_cast<int>(outerRadius)) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The press that closes the menu from outside is not passed on to the widget under it.
    setAttribute(Qt::WA_NoMouseReplay);
    // Moves are then reported with no button held, so the highlight follows the bare pointer.
    setMouseTracking(true);
    setFixedSize(2 * this->outerRadius, 2 * this->outerRadius);
    // A mask needs no compositor, unlike a translucent background.
    setMask(QRegion(rect(), QRegion::Ellipse));
}

void QtPieMenu::insertItem(QAction* action, int index) {
    // An index outside the list appends: 7 in a menu of three items goes last.
    items.insert(index < 0 || index > std::ssize(items) ? items.end() : items.begin() + index, action);
}

void QtPieMenu::popup(const QPoint& position) {
    move(KeepOnScreen(QRect(position - QPoint(outerRadius, outerRadius), size()), position));
    show();
}

QAction* QtPieMenu::actionAt(const QPoint& position) const {
    const std::optional<int> sector = sectorAt(position);
    return sector ? items[*sector].data() : nullptr;
}

std::optional<int> QtPieMenu::sectorAt(const QPoint& position) const {
    const QLineF ray(QRectF(rect()).center(), position);
    // The check for no items also keeps the modulo below from dividing by zero.
    if (items.empty() || ray.length() < innerRadius || ray.length() > outerRadius)
        return std::nullopt;
    // The extra full turn keeps the value positive for every angle, and rounding puts an item's
    // direction in the middle of its sector. With four items and the pointer at three o'clock the
    // angle is 0, which gives 1.25 turns, then 5, and modulo 4 sector 1. At twelve o'clock it is 1
    // turn, then 4, and sector 0.
    const double turns = (kFullTurn + kTop - ray.angle()) / kFullTurn;
    const int sector = static_cast<int>(std::lround(turns * items.size()) % std::ssize(items));
    return isOffered(sector) ? std::optional(sector) : std::nullopt;
}

bool QtPieMenu::isOffered(int sector) const {
    // Also false for an action deleted since it was inserted, as its QPointer is then null.
    return items[sector] && items[sector]->isEnabled();
}

QPainterPath QtPieMenu::sectorPath(int sector) const {
    const QPointF centre = QRectF(rect()).center();
    const double span = kFullTurn / items.size();
    // Begins half a sector before the centre: of four, sector 1 runs clockwise from 45 to -45
    // degrees.
    const double start = kTop - (sector - 0.5) * span;
    QPainterPath path;
    path.arcMoveTo(Circle(centre, outerRadius), start);
    path.arcTo(Circle(centre, outerRadius), start, -span);
    // Back along the hub in the opposite direction; arcTo adds one straight side on its way there,
    // and closing the path adds the other.
    path.arcTo(Circle(centre, innerRadius), start - span, span);
    path.closeSubpath();
    return path;
}

void QtPieMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    painter.fillRect(rect(), palette().window());
    for (int sector = 0; sector < std::ssize(items); ++sector)
        paintSector(painter, sector);
    painter.setPen(QPen(palette().dark(), kOutlineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(Circle(centre, outerRadius));

    // Drawn after the sectors, to cover their inner edges.
    const QRectF hub = Circle(centre, innerRadius);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().window());
    painter.drawEllipse(hub);
    // The action may have been deleted while its sector was highlighted.
    if (highlighted && items[*highlighted])
        paintHub(painter, hub, *items[*highlighted]);
}

void QtPieMenu::paintSector(QPainter& painter, int sector) const {
    const QPointF centre = QRectF(rect()).center();
    const double span = kFullTurn / items.size();
    const double angle = kTop - sector * span;
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().base());
    painter.drawPath(sectorPath(sector));
    if (highlighted == sector) {
        QColor tint = palette().color(QPalette::Highlight);
        QPainterPath rim;
        // A stroke is centred on its path, so half its width further out it starts exactly at the
        // hub's edge and is not covered by the hub.
        const QRectF rimCircle = Circle(centre, innerRadius + kHighlightRimWidth / 2.0);
        rim.arcMoveTo(rimCircle, angle - span / 2);
        rim.arcTo(rimCircle, angle - span / 2, span);
        painter.strokePath(rim, QPen(tint, kHighlightRimWidth, Qt::SolidLine, Qt::FlatCap));
        tint.setAlpha(kHighlightAlpha);
        painter.fillPath(sectorPath(sector), tint);
    }
    // An empty place keeps the ring whole.
    if (!items[sector])
        return;
    const double ringWidth = outerRadius - innerRadius;
    // With radii of 50 and 100 the icon's centre lies 77.5 from the middle, and its side is 21.
    const QPointF place = centre + QLineF::fromPolar(innerRadius + ringWidth * kIconPosition, angle).p2();
    items[sector]->icon().paint(&painter, Circle(place, ringWidth * kIconFraction / 2).toRect(), Qt::AlignCenter,
                                isOffered(sector) ? QIcon::Normal : QIcon::Disabled);
}

void QtPieMenu::mouseMoveEvent(QMouseEvent* event) {
    highlight(sectorAt(event->pos()));
}

void QtPieMenu::mousePressEvent(QMouseEvent* event) {
    highlight(sectorAt(event->pos()));
    pressed = true;
    // A press on the hub, outside the ring or on a sector that is not offered dismisses the menu.
    if (!highlighted)
        close();
}

void QtPieMenu::mouseReleaseEvent(QMouseEvent* event) {
    // The release of the click that opened the menu chooses nothing, even where the screen's edge has moved a sector
    // under the pointer.
    if (!std::exchange(pressed, false))
        return;
    // The place of the release decides, so a press can still be dragged to another sector, or off
    // the ring to choose nothing.
    highlight(sectorAt(event->pos()));
    triggerHighlighted();
}

void QtPieMenu::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down: highlightNext(1); break;
    case Qt::Key_Left:
    case Qt::Key_Up: highlightNext(-1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: triggerHighlighted(); break;
    default: QWidget::keyPressEvent(event);
    }
}

void QtPieMenu::highlight(std::optional<int> sector) {
    if (std::exchange(highlighted, sector) != sector)
        update();
}

void QtPieMenu::highlightNext(int step) {
    const int count = static_cast<int>(items.size());
    // With nothing highlighted, a step forward tries sector 0 first and a step back the last one.
    int sector = highlighted.value_or(step > 0 ? -1 : 0);
    for (int tried = 0; tried < count; ++tried) {
        // Adding the count keeps the remainder from going negative: of four, one back from 0 is 3.
        // After a full round without an offered sector the highlight stays as it was.
        sector = (sector + step + count) % count;
        if (isOffered(sector))
            return highlight(sector);
    }
}

void QtPieMenu::triggerHighlighted() {
    if (!highlighted || !isOffered(*highlighted))
        return;
    // Fetched before closing, as the menu deletes itself; the popup is gone from the screen by the
    // time the action runs.
    QAction* action = items[*highlighted];
    close();
    action->trigger();
}
