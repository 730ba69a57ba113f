#include "ui/export/VideoWriter.h"

#include "core/notifications/UI.h"
#include "core/system/FileSystem.h"
#include "core/system/Text.h"
#include "lingvel/I18N.h"

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

using namespace Velmo;

/// Owns libav's objects for one file.
class VideoWriter::Encoder {
public:
    ~Encoder() {
        sws_freeContext(converter);
        av_packet_free(&packet);
        av_frame_free(&picture);
        avcodec_free_context(&codec);
        if (file)
            avio_closep(&file->pb);
        avformat_free_context(file);
    }

    bool Open(const std::string& path, const char* container, AVCodecID codecId, QSize size, int framesPerSecond) {
        av_log_set_level(AV_LOG_ERROR);
        const AVCodec* encoder = avcodec_find_encoder(codecId);
        if (!encoder || avformat_alloc_output_context2(&file, nullptr, container, nullptr) < 0)
            return false;
        codec = avcodec_alloc_context3(encoder);
        codec->width = picture->width = size.width();
        codec->height = picture->height = size.height();
        picture->format = codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->colorspace = AVCOL_SPC_SMPTE170M; // what the converter makes
        codec->bit_rate = std::int64_t{8} * size.width() * size.height();
        codec->time_base = {1, framesPerSecond};
        codec->framerate = {framesPerSecond, 1};
        if (file->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

        stream = avformat_new_stream(file, nullptr);
        stream->time_base = codec->time_base;
        stream->avg_frame_rate = codec->framerate;
        converter = sws_getContext(size.width(), size.height(), AV_PIX_FMT_RGBA, size.width(), size.height(),
                                   codec->pix_fmt, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        // The prefix keeps libav from reading a path as the address of one of its protocols.
        return converter && avcodec_open2(codec, encoder, nullptr) >= 0 && av_frame_get_buffer(picture, 0) >= 0 &&
               avcodec_parameters_from_context(stream->codecpar, codec) >= 0 &&
               avio_open(&file->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE) >= 0 &&
               avformat_write_header(file, nullptr) >= 0;
    }

    bool Write(const QImage& rgba) {
        if (rgba.size() != QSize(codec->width, codec->height) || av_frame_make_writable(picture) < 0)
            return false;
        const std::uint8_t* planes[4] = {rgba.constBits()};
        const int strides[4] = {rgba.bytesPerLine()};
        sws_scale(converter, planes, strides, 0, rgba.height(), picture->data, picture->linesize);
        picture->pts = frameCount++;
        return Encode(picture);
    }

    bool Finish() { return Encode(nullptr) && av_write_trailer(file) >= 0 && avio_closep(&file->pb) >= 0; }

private:
    /// No frame flushes those that the codec still holds.
    bool Encode(const AVFrame* frame) {
        int status = avcodec_send_frame(codec, frame);
        while (status >= 0 && (status = avcodec_receive_packet(codec, packet)) >= 0) {
            packet->duration = 1;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            status = av_interleaved_write_frame(file, packet);
        }
        return status == AVERROR(EAGAIN) || status == AVERROR_EOF;
    }

    AVFormatContext* file = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* converter = nullptr;
    AVFrame* picture = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    std::int64_t frameCount = 0;
};

VideoWriter::VideoWriter(std::string outputPath, int width, int height, int framesPerSecond)
    : outputPath(std::move(outputPath)), width(width), height(height), framesPerSecond(framesPerSecond) {}

VideoWriter::~VideoWriter() = default;

bool VideoWriter::Open() {
    const std::string extension = Utils::ToLower(FileSystem::GetFileExtension(outputPath));
    const bool isMp4 = extension == "mp4";
    if (!isMp4 && extension != "wmv")
        return false;
    draft = std::make_unique<FileSystem::DraftFile>(outputPath);
    encoder = std::make_unique<Encoder>();
    if (!draft->Create() ||
        !encoder->Open(draft->GetPath(), isMp4 ? "mp4" : "asf", isMp4 ? AV_CODEC_ID_H264 : AV_CODEC_ID_WMV2,
                       {width, height}, framesPerSecond))
        encoder.reset();
    return encoder != nullptr;
}

bool VideoWriter::WriteFrame(const QImage& frame) {
    return lastFrameWritten = encoder && encoder->Write(frame.convertToFormat(QImage::Format_RGBA8888));
}

bool VideoWriter::Close() {
    const bool finished = std::exchange(lastFrameWritten, false) && encoder->Finish() && draft->Commit();
    encoder.reset();
    draft.reset();
    if (!finished)
        UI::ShowError(Tr("Export video failed"));
    return finished;
}
