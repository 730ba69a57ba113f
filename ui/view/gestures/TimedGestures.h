#pragma once

#include <QBasicTimer>
#include <QGesture>

class QTouchEvent;

/// A gesture that must be completed in time. Its recognizer gets the timer's event.
class QtTimedGesture : public QGesture {
public:
    /// Stops the timer and forgets the gesture's progress.
    virtual void Reset() { StopTimer(); }
    virtual int TimeoutMs() const { return 750; }

    void StartTimer() { timer.start(TimeoutMs(), Qt::CoarseTimer, this); }
    void StopTimer() { timer.stop(); }
    bool IsTimerRunning() const { return timer.isActive(); }
    bool IsTimeout(const QObject* watched, const QEvent* event) const;

private:
    QBasicTimer timer;
};

/// One finger taps, comes down again and drags.
class QtTapAndDragGesture : public QtTimedGesture {
public:
    enum class Phase { Idle, FirstDown, Lifted, SecondDown, Dragging };

    void Reset() override;
    int TimeoutMs() const override { return 500; }

    QPointF position;
    Phase phase = Phase::Idle;
};

/// A gesture of two fingers. Places are fractions of the touch surface.
class QtTimedTwoPointGesture : public QtTimedGesture {
public:
    void Reset() override;

    /// Notes where the fingers started or, after that, where they are.
    void UpdatePoints(const QTouchEvent& event);
    bool IsStationary() const;

    QLineF start;
    QLineF current;
    bool hasStart = false;
};

/// Two fingers tap twice. It also finishes, with a lower count, when the second tap does not come.
class QtTapTwoTouchGesture : public QtTimedTwoPointGesture {
public:
    /// Keeps the count, which is read after the gesture has finished.
    void Reset() override;

    int tapCount = 0;
    bool twoTouchesSeen = false;
    bool twoTouchesDown = false;
};
