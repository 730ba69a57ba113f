#pragma once

#include <QElapsedTimer>

#include <deque>

/// The frame rate that the last few renders would allow, worked out about twice a second.
class FrameStatistics {
public:
    FrameStatistics() { sinceUpdate.start(); }

    void AddFrame(double seconds);
    double GetAverageFramesPerSecond() const { return framesPerSecond; }

private:
    std::deque<double> durations;
    QElapsedTimer sinceUpdate;
    double framesPerSecond = 0;
};
