#pragma once

#include <QSize>

#include <memory>
#include <string>

class QImage;

/// Encodes frames into one video file. The video module (module/), which alone links libav, makes them; VideoWriter
/// loads it when a video is first exported.
class VideoEncoder {
public:
    enum class Format { Mp4, Wmv };

    virtual ~VideoEncoder() = default;

    virtual bool Open(const std::string& path, Format format, QSize size, int framesPerSecond) = 0;
    /// Takes a frame of the size opened, as RGBA.
    virtual bool Write(const QImage& rgba) = 0;
    virtual bool Finish() = 0;
    /// Why the last step failed.
    virtual const std::string& GetError() const = 0;
};

/// What the module's entry gives.
class VideoEncoders {
public:
    virtual std::unique_ptr<VideoEncoder> Make() const = 0;

protected:
    ~VideoEncoders() = default;
};

/// The module's library and the function of it that returns its `VideoEncoders`.
inline constexpr char kVideoModuleFile[] = "libVelmoVideo.so";
inline constexpr char kVideoModuleEntry[] = "VelmoVideoEncoders";
