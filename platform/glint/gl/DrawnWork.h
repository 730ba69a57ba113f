#pragma once

#include <GL/glew.h>

#include <cstddef>

namespace GN {

/// Hands what has been drawn on to be rasterised whenever it comes to a number of primitives. A rasteriser that runs
/// on the processor sorts the primitives into the tiles of the picture and holds them until it is flushed or they
/// reach a limit of its own: a frame of 100,000 boxes, or their highlight, would otherwise hold tens of megabytes of
/// them, which the allocator keeps afterwards. A graphics card needs none of this.
class DrawnWork {
public:
    /// Counts nothing while `flushes` is false.
    explicit DrawnWork(bool flushes = false) : flushes(flushes) {}

    /// Counts primitives that have just been drawn.
    void Add(std::size_t primitives) {
        if (!flushes || (pending += primitives) < kPrimitivesBetweenFlushes)
            return;
        glFlush();
        pending = 0;
    }

private:
    /// Measured with 100,000 boxes: flushing after 20,000 or 150,000 primitives keeps as little, and more often costs
    /// time for nothing.
    static constexpr std::size_t kPrimitivesBetweenFlushes = 50'000;

    bool flushes;
    std::size_t pending = 0;
};

} // namespace GN
