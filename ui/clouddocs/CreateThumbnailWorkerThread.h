#pragma once

#include "core/clouddocs/DocsWorkers.h"
#include "core/tarsis/Records.h"

#include <QThread>

#include <condition_variable>
#include <mutex>
#include <vector>

/// Asks the service to make the pictures of files whose thumbnails failed to load, and tells when each file is done,
/// whatever its outcome. Files are asked for side by side, on the shared thread pool: while the service makes one
/// picture, the others need not wait. The files in hand are finished before a stop.
class CreateThumbnailWorkerThread : public QThread {
    Q_OBJECT

public:
    /// How often the service is asked while it answers busy, and how long to pause after each such answer.
    static constexpr int kAttempts = 3;
    static constexpr std::chrono::milliseconds kBusyPause{10000};
    /// How many requests are under way at once.
    static constexpr size_t kSideBySide = 8;

    CreateThumbnailWorkerThread();

    /// Queues a copy; the same file queued twice is asked for twice.
    void Enqueue(const Velmo::Tarsis::FileInfo& file);
    /// Ends the thread once the files in hand are done. Wait for it afterwards.
    void Stop();

signals:
    void ThumbnailRequestedSignal(Velmo::Tarsis::FileInfo file);

protected:
    void run() override;

private:
    struct Request {
        Velmo::Tarsis::FileInfo file;
        int attempts = 0;
    };

    /// Takes the queued files; waits for one while `waiting` is empty. False once a stop is asked with nothing in
    /// hand.
    bool TakeQueued(std::vector<Request>& waiting);
    /// Asks once for every request and keeps those that the service answered busy.
    void AskAll(std::vector<Request>& requests);

    std::vector<Velmo::Tarsis::FileInfo> queue;
    bool stopRequested = false;
    // The standard library's lock, whose hand-over the thread sanitizer sees, unlike that of Qt's.
    std::mutex mutex;
    std::condition_variable condition;
};
