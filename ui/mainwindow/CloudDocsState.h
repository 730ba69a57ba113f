#pragma once

#include "core/messages/MessageListener.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Velmo::DepotraDocs {
class DepotraDocsHelper;
}

/// The window's share of the cloud documents: its docs helper, and the uploads on their way.
struct CloudDocsState {
    /// Waits until no upload runs; those that have not sent yet give up.
    void FinishUploads() {
        std::unique_lock lock(mutex);
        closing = true;
        idle.wait(lock, [this] { return running == 0; });
    }

    /// A child of the window.
    Velmo::DepotraDocs::DepotraDocsHelper* helper = nullptr;
    Velmo::MessageListener listener;
    /// Grows whenever another document replaces the open one; an upload applies its result only to the document it
    /// was made of.
    std::uint64_t generation = 0;

    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
    bool closing = false;
    /// One upload at a time, in the order they were started.
    std::mutex sending;
};
