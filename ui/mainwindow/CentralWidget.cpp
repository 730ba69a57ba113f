#include "ui/mainwindow/CentralWidget.h"

#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr QSize kMinimumSize(300, 200);
constexpr int kMarginWhileResizing = 8;
constexpr int kMargin = 12;
constexpr int kTipMargin = 10;
constexpr int kTipGap = 8;

} // namespace

CentralWidget::CentralWidget(QWidget* parent) : QWidget(parent) {
    setMinimumSize(kMinimumSize);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void CentralWidget::SetView(QWidget* widget) {
    view = widget;
    view->setGeometry(rect());
}

void CentralWidget::SetNavigationBars(const std::vector<QWidget*>& bars) {
    navigationBars.assign(bars.begin(), bars.end());
}

void CentralWidget::UpdateOverlayPositions() {
    StackNavigationBars(kMargin);
}

void CentralWidget::PositionTip(QWidget* tip) {
    if (!tip)
        return;
    std::erase_if(tips, [tip](const QPointer<QWidget>& other) { return !other || other == tip; });

    int y = kTipMargin;
    for (const QPointer<QWidget>& other : tips) {
        if (other->isVisible())
            y = std::max(y, kTipMargin + other->height() + kTipGap);
    }
    const QPoint corner = mapToGlobal(QPoint(kTipMargin, y));
    tip->move(tip->isWindow() ? corner : tip->parentWidget()->mapFromGlobal(corner));
    tips.emplace_back(tip);
}

void CentralWidget::resizeEvent(QResizeEvent* event) {
    if (view)
        view->resize(event->size());
    StackNavigationBars(kMarginWhileResizing);
}

void CentralWidget::StackNavigationBars(int margin) {
    int y = margin;
    for (const QPointer<QWidget>& bar : navigationBars) {
        if (!bar)
            continue;
        bar->adjustSize();
        bar->move(width() - margin - bar->width(), y);
        y += bar->height() + margin;
    }
}
