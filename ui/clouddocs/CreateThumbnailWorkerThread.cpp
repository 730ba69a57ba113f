#include "ui/clouddocs/CreateThumbnailWorkerThread.h"

#include "core/app/Testing.h"
#include "core/tarsis/Tarsis.h"
#include "ui/account/SignInManager.h"

CreateThumbnailWorkerThread::CreateThumbnailWorkerThread() {
    qRegisterMetaType<Velmo::Tarsis::FileInfo>("Velmo::Tarsis::FileInfo");
}

void CreateThumbnailWorkerThread::Enqueue(const Velmo::Tarsis::FileInfo& file) {
    const QMutexLocker lock(&mutex);
    queue.push_back(file);
    condition.wakeOne();
}

void CreateThumbnailWorkerThread::Stop() {
    // Asked and tested under the mutex, so that the worker cannot miss the wake-up between its test and its wait.
    const QMutexLocker lock(&mutex);
    stopRequested = true;
    requestInterruption();
    condition.wakeAll();
}

void CreateThumbnailWorkerThread::run() {
    using Velmo::Tarsis::ErrorCode;
    for (;;) {
        Velmo::Tarsis::FileInfo file;
        {
            QMutexLocker lock(&mutex);
            while (queue.empty() && !stopRequested)
                condition.wait(&mutex);
            if (stopRequested)
                return;
            file = queue.front();
            queue.erase(queue.begin());
        }
        const std::string bearer = SignInManager::Instance()->GetAccessToken();
        const auto pause = Velmo::Testing::ScaledWait(kBusyPause);
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (Velmo::Tarsis::CreateThumbNailDerivative(bearer, file) != ErrorCode::Busy)
                break;
            QThread::msleep(static_cast<unsigned long>(pause.count()));
        }
        emit ThumbnailRequestedSignal(file);
    }
}
