#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

/// A row of pulsing bars over a busy widget. Starts are counted, so that overlapping jobs can share one spinner.
class WaitingSpinner final : public QWidget {
    Q_OBJECT

public:
    enum Flag { CoverParent = 1, DisableParent = 2 };

    /// The defaults are the look used throughout Velmo.
    explicit WaitingSpinner(QWidget* parent, const QSize& barSize = {6, 12}, int spacing = 6, int barCount = 3,
                            int outlineWidth = 1, int fadeMilliseconds = 200, int cyclesPerMinute = 60,
                            int flags = CoverParent | DisableParent);

    /// The first start makes the spinner appear, after the show delay.
    void Start();

    /// Ends one start, or all with `force`. The last one fades the spinner out; an unpaired one does nothing.
    void Stop(bool force = false);

    bool IsSpinning() const { return startCount > 0; }
    int GetShowDelay() const { return delayTimer.interval(); }
    void SetShowDelay(int milliseconds) { delayTimer.setInterval(milliseconds); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Appear();
    void Tick();
    void StopSpinner();
    double Opacity() const;
    QRect BarRect(int index) const;
    void PaintBar(QPainter& painter, int index, double emphasis) const;

    QSize barSize;
    int spacing;
    int barCount;
    int outlineWidth;
    int fadeMilliseconds;
    int periodMilliseconds;
    int flags;

    int startCount = 0;
    bool parentDisabled = false;
    double paintedOpacity = 0;
    QElapsedTimer sinceStart;
    QElapsedTimer sinceStop;
    QTimer delayTimer;
    QTimer animationTimer;
};
