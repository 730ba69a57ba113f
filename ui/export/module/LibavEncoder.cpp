/*
 * Encodes RGBA images with libav into an MP4 or ASF file, and exports the function through which a
 * program that loads this library gets its encoders. Open sets up the container, codec, converter
 * and output file; Write converts one image to YUV and sends it to the codec; Finish drains the
 * codec and ends the file. Write and Finish need an Open that succeeded, since they use its
 * objects without testing them.
 */
#include "ui/export/VideoEncoder.h"

#include "lingvel/I18N.h"

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

/// Owns libav's objects for one file.
class LibavEncoder final : public VideoEncoder {
public:
    // Also runs after an Open that stopped halfway. The free functions accept null, but file must
    // be tested before its pb is reached, and avformat_free_context does not close pb itself.
    ~LibavEncoder() override {
        sws_freeContext(converter);
        av_packet_free(&packet);
        av_frame_free(&picture);
        avcodec_free_context(&codec);
        if (file)
            avio_closep(&file->pb);
        avformat_free_context(file);
    }

    bool Open(const std::string& path, Format format, QSize size, int framesPerSecond) override {
        av_log_set_level(AV_LOG_ERROR);
        const char* container = format == Format::Mp4 ? "mp4" : "asf";
        const AVCodecID codecId = format == Format::Mp4 ? AV_CODEC_ID_H264 : AV_CODEC_ID_WMV2;
        const AVCodec* encoder = avcodec_find_encoder(codecId);
        if (!encoder) {
            error = QTr("this system has no encoder for %1 video").arg(avcodec_get_name(codecId)).toStdString();
            return false;
        }
        if (!Check(avformat_alloc_output_context2(&file, nullptr, container, nullptr)))
            return false;
        codec = avcodec_alloc_context3(encoder);
        codec->width = picture->width = size.width();
        codec->height = picture->height = size.height();
        picture->format = codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->colorspace = AVCOL_SPC_SMPTE170M; // what the converter makes
        // Eight bits a second for each pixel, whatever the frame rate: 320 × 240 gives 614,400.
        // The 64-bit factor comes first so that the product cannot overflow an int.
        codec->bit_rate = std::int64_t{8} * size.width() * size.height();
        // One tick is one frame, so a frame's pts is simply its number.
        codec->time_base = {1, framesPerSecond};
        codec->framerate = {framesPerSecond, 1};
        // Such containers keep the codec's parameters in their header instead of the stream. The
        // flag has to be set before the codec is opened.
        if (file->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

        stream = avformat_new_stream(file, nullptr);
        // Only a wish: writing the header may change the stream's time base, which is why Encode
        // rescales.
        stream->time_base = codec->time_base;
        stream->avg_frame_rate = codec->framerate;
        converter = sws_getContext(size.width(), size.height(), AV_PIX_FMT_RGBA, size.width(), size.height(),
                                   codec->pix_fmt, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        // The prefix keeps libav from reading a path as the address of one of its protocols.
        return Check(converter ? 0 : AVERROR(ENOMEM)) && Check(avcodec_open2(codec, encoder, nullptr)) &&
               Check(av_frame_get_buffer(picture, 0)) &&
               Check(avcodec_parameters_from_context(stream->codecpar, codec)) &&
               Check(avio_open(&file->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE)) &&
               Check(avformat_write_header(file, nullptr));
    }

    bool Write(const QImage& rgba) override {
        // The converter reads rows of the width given to Open, so a narrower image would be read
        // past its end.
        if (rgba.size() != QSize(codec->width, codec->height)) {
            error = QTr("a frame of %1 × %2 pixels came for a video of %3 × %4")
                        .arg(rgba.width())
                        .arg(rgba.height())
                        .arg(codec->width)
                        .arg(codec->height)
                        .toStdString();
            return false;
        }
        // The codec may still refer to the previous picture's buffer; in that case this provides a
        // new one instead of overwriting it.
        if (!Check(av_frame_make_writable(picture)))
            return false;
        const std::uint8_t* planes[4] = {rgba.constBits()};
        const int strides[4] = {rgba.bytesPerLine()};
        sws_scale(converter, planes, strides, 0, rgba.height(), picture->data, picture->linesize);
        picture->pts = frameCount++;
        return Encode(picture);
    }

    // Closing comes last and counts too, as buffered data may fail to reach the disk only then. It
    // also sets pb to null, so the destructor does not close it again.
    bool Finish() override { return Encode(nullptr) && Check(av_write_trailer(file)) && Check(avio_closep(&file->pb)); }

    const std::string& GetError() const override { return error; }

private:
    /// No frame flushes those that the codec still holds.
    bool Encode(const AVFrame* frame) {
        int status = avcodec_send_frame(codec, frame);
        // A frame may yield no packet or several. EAGAIN (more input wanted) and EOF (fully
        // drained) are the normal ends; a failed write also leaves the loop and reaches Check.
        while (status >= 0 && (status = avcodec_receive_packet(codec, packet)) >= 0) {
            // Counted in the codec's ticks, so it must be set before rescaling: at 5 frames a
            // second and a stream base of 1/10000, it becomes 2000.
            packet->duration = 1;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            status = av_interleaved_write_frame(file, packet);
        }
        return status == AVERROR(EAGAIN) || status == AVERROR_EOF || Check(status);
    }

    /// Whether libav's status is a success, keeping its text otherwise.
    bool Check(int status) {
        if (status >= 0)
            return true;
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(status, text, sizeof text);
        error = text;
        return false;
    }

    AVFormatContext* file = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* converter = nullptr;
    AVFrame* picture = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    std::int64_t frameCount = 0;
    std::string error;
};

class LibavEncoders final : public VideoEncoders {
public:
    std::unique_ptr<VideoEncoder> Make() const override { return std::make_unique<LibavEncoder>(); }
};

} // namespace

// C linkage keeps the name unmangled, so that it can be looked up as kVideoModuleEntry.
extern "C" void* VelmoVideoEncoders() {
    static LibavEncoders encoders;
    // Cast to the base before the type is lost in void*, because VideoEncoders is the type that
    // the caller asks for.
    return static_cast<VideoEncoders*>(&encoders);
}
