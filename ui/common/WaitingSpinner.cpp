/*
 * Drives the spinner with two timers: a single-shot one that delays its appearance and a repeating
 * one that animates it. Start and Stop only change the count and note the time; Tick and painting
 * derive opacity and pulse from the elapsed times. After the last Stop the animation runs on until
 * the fade has reached zero, and only then is the widget hidden and the parent enabled again.
 */
#include "ui/common/WaitingSpinner.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFrameMilliseconds = 40;
constexpr int kMillisecondsPerMinute = 60000;
/// How far a bar grows on each side at full emphasis, as a fraction of its size.
constexpr double kGrowth = 0.2;
const QColor kVeil(167, 167, 167, 127);
const QColor kFill(150, 150, 150);
const QColor kEmphasizedFill = kFill.darker(170);
const QColor kOutline = kFill.darker(120);
const QColor kEmphasizedOutline = kOutline.darker(220);

QColor Blend(const QColor& from, const QColor& to, double amount) {
    const auto mix = [amount](int a, int b) { return static_cast<int>(std::lerp(a, b, amount)); };
    return {mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())};
}

/// The emphasis, from 0 to 1, of each bar that is visible at a phase of the pulse: the bars rest, appear one by one,
/// sink back together, and rest again.
std::vector<double> GetEmphases(double phase, int barCount) {
    // The cycle has 2 * barCount + 3 steps, starting at -1. With 3 bars, phase 0.25 is step 1.25:
    // two bars show, with emphases 0.5 and 1. Phase 0.5 is step 3.5: all three show, the last at 2
    // - 3.5 / 3 = 0.83. While resting, all bars show with emphasis 0.
    const double step = phase * (2 * barCount + 3) - 1;
    const bool growing = step >= 0 && step < barCount;
    const bool sinking = step >= barCount && step < 2 * barCount;
    const double strength = growing ? 1 : sinking ? 2 - step / barCount : 0;
    std::vector<double> emphases(growing ? static_cast<size_t>(std::ceil(step)) : barCount);
    for (size_t index = 0; index < emphases.size(); ++index)
        emphases[index] = strength * (index + 1) / emphases.size();
    return emphases;
}

} // namespace

// The fade lasts at least 1 ms because Opacity divides by it. cyclesPerMinute must lie between 1
// and 60000, since 0 divides by zero here and more makes the period 0, by which painting takes a
// remainder.
WaitingSpinner::WaitingSpinner(QWidget* parent, const QSize& barSize, int spacing, int barCount, int outlineWidth,
                               int fadeMilliseconds, int cyclesPerMinute, int flags)
    : QWidget(parent), barSize(barSize), spacing(spacing), barCount(barCount), outlineWidth(outlineWidth),
      fadeMilliseconds(std::max(fadeMilliseconds, 1)), periodMilliseconds(kMillisecondsPerMinute / cyclesPerMinute),
      flags(flags) {
    hide();
    delayTimer.setSingleShot(true);
    animationTimer.setInterval(kFrameMilliseconds);
    connect(&delayTimer, &QTimer::timeout, this, &WaitingSpinner::Appear);
    connect(&animationTimer, &QTimer::timeout, this, &WaitingSpinner::Tick);
}

void WaitingSpinner::Start() {
    if (startCount++ > 0)
        return;
    // Ends a fade-out that may still be running, so that the new run waits for its own delay. The
    // fade-in is timed from here, not from Appear, so after a delay of 200 ms or more the default
    // spinner appears at full opacity.
    StopSpinner();
    sinceStart.start();
    delayTimer.start();
}

void WaitingSpinner::Stop(bool force) {
    if (!IsSpinning())
        return;
    startCount = force ? 0 : startCount - 1;
    if (IsSpinning())
        return;
    // A job that ends before the delay is over never shows the spinner.
    delayTimer.stop();
    sinceStop.start();
}

void WaitingSpinner::Appear() {
    // A parent that was already disabled is left alone and not recorded, so StopSpinner will not
    // enable it.
    if ((flags & DisableParent) && parentWidget() && parentWidget()->isEnabled()) {
        parentWidget()->setEnabled(false);
        parentDisabled = true;
    }
    animationTimer.start();
    Tick();
    show();
    raise();
}

void WaitingSpinner::Tick() {
    // Ended here rather than in painting, so that a parent that is out of sight is enabled again too.
    if (!IsSpinning() && Opacity() == 0)
        return StopSpinner();
    // Repeated on each tick, so the spinner follows a parent that is resized.
    if ((flags & CoverParent) && parentWidget())
        setGeometry(parentWidget()->rect());
    const int reach = outlineWidth + static_cast<int>(std::ceil(std::max(barSize.width(), barSize.height()) * kGrowth));
    const QRect bars = BarRect(0).united(BarRect(barCount - 1)).adjusted(-reach, -reach, reach, reach);
    // A changed opacity affects the veil too and needs the whole widget; otherwise repainting the
    // bars and their growth is enough.
    update(Opacity() == paintedOpacity ? bars : rect());
}

void WaitingSpinner::StopSpinner() {
    animationTimer.stop();
    if (std::exchange(parentDisabled, false))
        parentWidget()->setEnabled(true);
    hide();
}

double WaitingSpinner::Opacity() const {
    // With a 200 ms fade, 50 ms after the start gives 0.25, and 50 ms after the stop gives 0.75.
    const double progress = std::min(1.0, double((IsSpinning() ? sinceStart : sinceStop).elapsed()) / fadeMilliseconds);
    return IsSpinning() ? progress : 1 - progress;
}

QRect WaitingSpinner::BarRect(int index) const {
    // Centres the row: in a width of 100 the default bars start at 35, 47 and 59.
    const int left = (width() - (barCount - 1) * spacing - barCount * barSize.width()) / 2;
    return {QPoint(left + index * (barSize.width() + spacing), (height() - barSize.height()) / 2), barSize};
}

void WaitingSpinner::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const double opacity = Opacity();
    // Recorded only for a full repaint, so that after a partial one Tick keeps asking for the
    // whole widget.
    if (event->rect() == rect())
        paintedOpacity = opacity;
    painter.setOpacity(opacity);
    if (parentDisabled)
        painter.fillRect(event->rect(), kVeil);
    const double phase = double(sinceStart.elapsed() % periodMilliseconds) / periodMilliseconds;
    int index = 0;
    for (const double emphasis : GetEmphases(phase, barCount))
        PaintBar(painter, index++, emphasis);
}

void WaitingSpinner::PaintBar(QPainter& painter, int index, double emphasis) const {
    const int across = static_cast<int>(barSize.width() * emphasis * kGrowth);
    const int up = static_cast<int>(barSize.height() * emphasis * kGrowth);
    painter.setBrush(Blend(kFill, kEmphasizedFill, emphasis));
    painter.setPen(
        QPen(Blend(kOutline, kEmphasizedOutline, emphasis), outlineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(BarRect(index).adjusted(-across, -up, across, up));
}
