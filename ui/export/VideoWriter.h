#pragma once

#include "core/system/SafeFile.h"

#include <memory>
#include <string>

class QImage;
class VideoEncoder;

/// Writes frames of one size as H.264 in a file named *.mp4, or as WMV2 in one named *.wmv: libavcodec encodes WMV up
/// to version 8 only, so a WMV file is of that version. The extension is taken exactly as it stands, in lower case.
/// An existing file is replaced only by a video whose last frame was written. The encoding is done by the video module,
/// which the first Open loads; when it cannot be loaded, Open fails and Close tells the user why.
class VideoWriter {
public:
    VideoWriter(std::string outputPath, int width, int height, int framesPerSecond);
    ~VideoWriter();

    /// Whether the writer makes videos of files named so.
    static bool IsVideoName(const std::string& path);

    bool Open();
    bool WriteFrame(const QImage& frame);
    /// Finishes the file, and tells the user of a failure with its reason. Fails unless the last frame was written,
    /// and then leaves any old file as it was. When only finishing fails, what was written is kept and the user is
    /// told so.
    bool Close();

private:
    std::string outputPath;
    int width;
    int height;
    int framesPerSecond;
    std::unique_ptr<Velmo::FileSystem::DraftFile> draft;
    std::unique_ptr<VideoEncoder> encoder;
    bool lastFrameWritten = false;
    /// Why the writer cannot go on; empty while all is well.
    std::string failure;
};
