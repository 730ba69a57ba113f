#pragma once

#include "core/clouddocs/DocsWorkers.h"
#include "core/tarsis/Records.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <vector>

/// Asks the service to make the pictures of files whose thumbnails failed to load, one file at a time in the order
/// they came, and tells when each request is done, whatever its outcome. A file in hand is finished before a stop.
class CreateThumbnailWorkerThread : public QThread {
    Q_OBJECT

public:
    /// How often the service is asked while it answers busy, and how long to pause after each such answer.
    static constexpr int kAttempts = 3;
    static constexpr std::chrono::milliseconds kBusyPause{10000};

    CreateThumbnailWorkerThread();

    /// Queues a copy; the same file queued twice is asked for twice.
    void Enqueue(const Velmo::Tarsis::FileInfo& file);
    /// Ends the thread once the file in hand is done. Wait for it afterwards.
    void Stop();

signals:
    void ThumbnailRequestedSignal(Velmo::Tarsis::FileInfo file);

protected:
    void run() override;

private:
    std::vector<Velmo::Tarsis::FileInfo> queue;
    bool stopRequested = false;
    QMutex mutex;
    QWaitCondition condition;
};
