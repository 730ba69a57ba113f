/*
 * Works through queued files in rounds on a thread of its own, with the requests themselves made
 * on the global pool. Enqueue and Stop touch the queue and the stop flag under the mutex, while
 * the list of files in hand belongs to run() and needs no lock. Files answered busy stay in that
 * list for the next round; the others are reported by signal and leave it.
 */
#include "ui/clouddocs/CreateThumbnailWorkerThread.h"

#include "core/app/Testing.h"
#include "core/system/QtHandOver.h"
#include "core/tarsis/Tarsis.h"
#include "ui/account/SignInManager.h"

#include <QThreadPool>

#include <algorithm>
#include <future>
#include <memory>

using Velmo::Tarsis::ErrorCode;

CreateThumbnailWorkerThread::CreateThumbnailWorkerThread() {
    // A queued connection can carry the signal's argument to another thread only if its type is
    // registered.
    qRegisterMetaType<Velmo::Tarsis::FileInfo>("Velmo::Tarsis::FileInfo");
}

void CreateThumbnailWorkerThread::Enqueue(const Velmo::Tarsis::FileInfo& file) {
    const std::lock_guard lock(mutex);
    queue.push_back(file);
    condition.notify_one();
}

void CreateThumbnailWorkerThread::Stop() {
    // Asked and tested under the mutex, so that the worker cannot miss the wake-up between its test and its wait.
    const std::lock_guard lock(mutex);
    stopRequested = true;
    requestInterruption();
    condition.notify_all();
}

bool CreateThumbnailWorkerThread::TakeQueued(std::vector<Request>& waiting) {
    std::unique_lock lock(mutex);
    // With busy files in hand this does not wait, so their next attempt is not held up by an empty
    // queue.
    condition.wait(lock, [&] { return !waiting.empty() || !queue.empty() || stopRequested; });
    // Once a stop is asked, files still in the queue are not taken up; those in `waiting` go on to
    // their last attempt.
    if (stopRequested)
        return !waiting.empty();
    for (Velmo::Tarsis::FileInfo& file : queue)
        waiting.push_back({std::move(file)});
    queue.clear();
    return true;
}

void CreateThumbnailWorkerThread::AskAll(std::vector<Request>& requests) {
    // Fetched once per round, so a later attempt does not reuse the token of an earlier one.
    const std::string bearer = SignInManager::Instance()->GetAccessToken();
    std::vector<Request> busy;
    // Each group is answered in full before the next starts: 20 requests go out as 8, 8 and 4.
    for (size_t first = 0; first < requests.size(); first += kSideBySide) {
        const size_t end = std::min(requests.size(), first + kSideBySide);
        std::vector<std::future<ErrorCode>> answers;
        for (size_t i = first; i < end; ++i) {
            // A packaged task cannot be copied, so the lambda shares it by pointer and keeps it
            // alive until it has run.
            auto ask = std::make_shared<std::packaged_task<ErrorCode()>>(
                [bearer, file = requests[i].file] { return Velmo::Tarsis::CreateThumbNailDerivative(bearer, file); });
            answers.push_back(ask->get_future());
            Velmo::QtHandOver::Start(*QThreadPool::globalInstance(), [ask] { (*ask)(); });
        }
        for (size_t i = first; i < end; ++i) {
            Request& request = requests[i];
            ++request.attempts;
            if (answers[i - first].get() == ErrorCode::Busy)
                busy.push_back(std::move(request));
            else
                emit ThumbnailRequestedSignal(request.file);
        }
    }
    requests = std::move(busy);
}

void CreateThumbnailWorkerThread::run() {
    const auto pause = Velmo::Testing::ScaledWait(kBusyPause);
    // Each file is asked at most kAttempts times, with a pause after each busy answer, the last one included;
    // files queued meanwhile join the next round.
    std::vector<Request> waiting;
    while (TakeQueued(waiting)) {
        AskAll(waiting);
        if (waiting.empty())
            continue;
        QThread::msleep(static_cast<unsigned long>(pause.count()));
        // With three attempts allowed, a file asked once or twice stays and one asked three times
        // is reported. The stable partition keeps the files in the order they were queued.
        const auto done = std::stable_partition(waiting.begin(), waiting.end(),
                                                [](const Request& request) { return request.attempts < kAttempts; });
        for (auto request = done; request != waiting.end(); ++request)
            emit ThumbnailRequestedSignal(request->file);
        waiting.erase(done, waiting.end());
    }
}
