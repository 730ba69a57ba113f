#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <utility>

namespace GN {

/// Hands what has been drawn on to be rasterised whenever it comes to a number of primitives. A rasteriser that runs
/// on the processor sorts the primitives into the tiles of the picture and holds them until it is flushed or they
/// reach a limit of its own: a frame of 100,000 boxes, or their highlight, would otherwise hold tens of megabytes of
/// them, which the allocator keeps afterwards. Each hand-over also waits until the one before it has been rasterised,
/// so that no more than two are held at once: the rasteriser takes a new store for each hand-over that finds the
/// others still in use, and each store keeps what it last held until it is used again, which after a frame of the
/// highlight of 100,000 boxes was 10 MB that no later frame needed. A graphics card needs none of this.
class DrawnWork {
public:
    /// Counts nothing while `flushes` is false.
    explicit DrawnWork(bool flushes = false) : flushes(flushes) {}
    DrawnWork(const DrawnWork&) = delete;
    DrawnWork& operator=(DrawnWork&& other) noexcept {
        std::swap(flushes, other.flushes);
        std::swap(pending, other.pending);
        std::swap(handedOver, other.handedOver);
        return *this;
    }
    ~DrawnWork() { EndFrame(); }

    /// Counts primitives that have just been drawn.
    void Add(std::size_t primitives) {
        if (!flushes || (pending += primitives) < kPrimitivesBetweenFlushes)
            return;
        GLsync next = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        if (handedOver) {
            glClientWaitSync(handedOver, 0, GL_TIMEOUT_IGNORED);
            glDeleteSync(handedOver);
        }
        handedOver = next;
        pending = 0;
    }
    /// Forgets the last hand-over, which the end of the frame waits for anyway. The context has to be current.
    void EndFrame() {
        if (handedOver)
            glDeleteSync(std::exchange(handedOver, nullptr));
    }

private:
    /// Measured with 100,000 boxes: flushing after 20,000 or 150,000 primitives keeps as little, and more often costs
    /// time for nothing.
    static constexpr std::size_t kPrimitivesBetweenFlushes = 50'000;

    bool flushes;
    std::size_t pending = 0;
    /// The fence of the last hand-over in this frame; null before the first.
    GLsync handedOver = nullptr;
};

} // namespace GN
