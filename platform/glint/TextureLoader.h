#pragma once

#include <vector>

class QImage;

namespace GN {

/// Turns the bytes of image files into pixels for textures.
class TextureLoader {
public:
    /// A new loader, for a renderer to take ownership of.
    static TextureLoader* Create();

    /// The image as RGBA8888, bottom row first, with no side longer than `maxSide`. Null when it cannot be read.
    QImage Decode(const std::vector<char>& bytes, int maxSide) const;
};

} // namespace GN
