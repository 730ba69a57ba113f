/*
 * Builds the balloon, runs its timeout and keeps the balloons of one parent stacked. The timer
 * starts in create, pauses while the pointer is inside, and closes the balloon through the same
 * closeEvent as the close button. The stack has no list of its own: moveEvent and closeRanks look
 * up the other balloons among the parent's direct children and read their geometry, so a hidden
 * balloon counts for nothing.
 */
#include "components/QtBalloonTip.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

constexpr int kWidth = 420;
constexpr int kGap = 8;
constexpr QMargins kMargins(12, 10, 8, 12);

QString IconPath(QtBalloonTip::Kind kind) {
    switch (kind) {
    case QtBalloonTip::Kind::Information: return ":/Images/Balloon/information@2x.png";
    case QtBalloonTip::Kind::Warning: return ":/Images/Balloon/warning@2x.png";
    case QtBalloonTip::Kind::Error: return ":/Images/Balloon/error@2x.png";
    case QtBalloonTip::Kind::Success: return ":/Images/Balloon/success@2x.png";
    }
    return {};
}

/// Gives every link a colour that can be read on the dark balloon, whatever the text asks for.
QString WithLegibleLinks(QString text) {
    // The first group holds the tag up to its style attribute, so the replacement drops only the
    // quoted style and leaves the other attributes as they were.
    static const QRegularExpression kOwnStyle(R"((<a\b[^>]*?)\sstyle\s*=\s*("[^"]*"|'[^']*'))");
    return "<style>a { color: #8cc6ff; }</style>" + text.replace(kOwnStyle, "\\1");
}

} // namespace

QtBalloonTip* QtBalloonTip::create(QWidget* parent, Kind kind, const QString& title, const QString& text,
                                   int milliseconds, LinkHandler onLink, std::function<void()> onClosed) {
    auto* balloon = new QtBalloonTip(parent, kind, title, text);
    balloon->onLink = std::move(onLink);
    balloon->onClosed = std::move(onClosed);
    // A link needs the time that the user takes to reach it: such a balloon stays until it is closed.
    static const QRegularExpression kLink(R"(<a\b[^>]*\bhref\s*=)", QRegularExpression::CaseInsensitiveOption);
    // A timer that is not started keeps its interval of 0, by which leaveEvent tells a lasting
    // balloon from a paused one.
    if (milliseconds > 0 && !text.contains(kLink))
        balloon->timer->start(milliseconds);
    balloon->show();
    balloon->raise();
    return balloon;
}

QtBalloonTip::QtBalloonTip(QWidget* parent, Kind kind, const QString& title, const QString& text)
    : QFrame(parent), timer(new QTimer(this)) {
    // Deletion follows an accepted close event, so a pointer kept beyond that has to be a
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_NoMousePropagation);
    setCursor(Qt::ArrowCursor);
    connect(timer, &QTimer::timeout, this, &QWidget::close);

    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(IconPath(kind)));
    auto* heading = new QLabel(title, this);
    heading->setObjectName("BalloonTitle");
    auto* body = new QLabel(this);
    body->setObjectName("BalloonText");
    body->setTextFormat(Qt::RichText);
    body->setText(WithLegibleLinks(text));
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Queued, as the handler may close the balloon or run a dialog.
    connect(body, &QLabel::linkActivated, this, &QtBalloonTip::followLink, Qt::QueuedConnection);
    auto* closeButton = new QToolButton(this);
    closeButton->setIcon(QIcon(":/Images/Balloon/close@2x.png"));
    closeButton->setFocusPolicy(Qt::NoFocus);
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(kMargins);
    grid->setHorizontalSpacing(kGap);
    grid->setVerticalSpacing(0);
    grid->addWidget(icon, 0, 0);
    grid->addWidget(heading, 0, 1);
    grid->addWidget(closeButton, 0, 2);
    grid->addWidget(body, 1, 1);
    grid->setColumnStretch(1, 1);
    // Style and fonts have to be in force before heightForWidth measures the text.
    ensurePolished();
    // Leaves a gap on either side in a narrow parent: 300 pixels give a balloon of 284, while 800
    // give the full 420.
    const int width = parent ? std::min(kWidth, parent->width() - 2 * kGap) : kWidth;
    resize(width, heightForWidth(width));
}

void QtBalloonTip::followLink(const QString& link) {
    const QUrl url(link);
    // Called through a copy, which outlives the balloon should the handler bring about its
    // deletion.
    if (const LinkHandler handler = onLink)
        handler(link);
    else if (url.scheme() == "https" || url.scheme() == "http")
        QDesktopServices::openUrl(url);
}

void QtBalloonTip::closeEvent(QCloseEvent* event) {
    event->accept();
    // Hidden first, so that the balloons below can take its place, if it held one.
    const bool shown = !isHidden();
    hide();
    if (shown)
        closeRanks();
    // Taken out before the call, so that a second close event finds nothing left to run.
    if (const auto handler = std::exchange(onClosed, {}))
        handler();
}

void QtBalloonTip::closeRanks() {
    if (!parentWidget())
        return;
    std::vector<QtBalloonTip*> below;
    for (auto* other : parentWidget()->findChildren<QtBalloonTip*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Balloons belong to the same column if they overlap this one horizontally.
        const bool sameColumn = other->x() < geometry().right() && geometry().left() < other->geometry().right();
        if (other != this && !other->isHidden() && sameColumn && other->y() > y())
            below.push_back(other);
    }
    // Moved from the top down, each goes into space that is already free; in another order
    // moveEvent could find an overlap and push it down again.
    std::ranges::sort(below, {}, &QWidget::y);
    // The first takes this one's place, and the rest keep their spacing.
    const int rise = below.empty() ? 0 : below.front()->y() - y();
    // If this one is at y 10 and the others at 70 and 150, both rise by 60, to 10 and 90.
    for (QtBalloonTip* other : below)
        other->move(other->x(), other->y() - rise);
}

// Slides below a visible balloon that it overlaps. That move raises another move event, which
// repeats the search from the new place, always further down, until nothing overlaps. An older
// balloon at y 10 with a height of 60 has its bottom at 69, so this one goes to 77. Where the
// parent has no room left below, the overlap stays.
void QtBalloonTip::moveEvent(QMoveEvent*) {
    if (!parentWidget())
        return;
    for (const auto* other : parentWidget()->findChildren<QtBalloonTip*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int below = other->geometry().bottom() + kGap;
        const bool covers = other != this && !other->isHidden() && other->geometry().intersects(geometry());
        if (covers && below + height() <= parentWidget()->height())
            return move(x(), below);
    }
}

void QtBalloonTip::enterEvent(QEvent*) {
    timer->stop();
}

void QtBalloonTip::leaveEvent(QEvent*) {
    // Runs the whole interval afresh, not just what was left of it.
    if (timer->interval() > 0)
        timer->start();
}
