#pragma once

#include "core/system/SafeFile.h"

#include <memory>
#include <string>

class QImage;

/// Writes frames of one size as H.264 in a file named *.mp4, or as WMV2 in one named *.wmv.
/// An existing file is replaced only by a finished video.
class VideoWriter {
public:
    VideoWriter(std::string outputPath, int width, int height, int framesPerSecond);
    ~VideoWriter();

    bool Open();
    bool WriteFrame(const QImage& frame);
    /// Finishes the file. Fails, and tells the user, unless the last frame was written.
    bool Close();

private:
    class Encoder;

    std::string outputPath;
    int width;
    int height;
    int framesPerSecond;
    std::unique_ptr<Velmo::FileSystem::DraftFile> draft;
    std::unique_ptr<Encoder> encoder;
    bool lastFrameWritten = false;
};
