/*
 * Decodes image files with Qt and shrinks what is too large.
 */
#include "glint/TextureLoader.h"

#include <QImage>

namespace GN {

TextureLoader* TextureLoader::Create() {
    return new TextureLoader;
}

QImage TextureLoader::Decode(const std::vector<char>& bytes, int maxSide) const {
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    // Each side is limited on its own: with a limit of 1000, 4000 x 500 becomes 1000 x 500.
    if (image.width() > maxSide || image.height() > maxSide)
        image =
            image.scaled(image.size().boundedTo({maxSide, maxSide}), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_RGBA8888).mirrored();
}

} // namespace GN
