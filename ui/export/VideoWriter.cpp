/*
 * Takes frames to a finished video by way of a draft, which replaces the old file only on commit.
 * Open checks the name, gets an encoder and starts it on the draft; WriteFrame passes frames on
 * and notes whether the latest went through; Close ends the encoding and decides from that note
 * whether to commit. Failures in Open and WriteFrame are only stored, so Close must be called
 * after them too for the user to learn the reason.
 */
#include "ui/export/VideoWriter.h"

#include "core/notifications/UI.h"
#include "core/system/FileSystem.h"
#include "gryph/Module.h"
#include "gryph/Result.h"
#include "lingvel/I18N.h"
#include "ui/export/VideoEncoder.h"

#include <QImage>

using namespace Velmo;

namespace {

/// A new encoder from the video module, which the first video loads; null, with the reason, if it cannot be loaded.
std::unique_ptr<VideoEncoder> MakeEncoder(std::string& failure) {
    // Static, because the code of the encoders lives in the library, which has to stay loaded
    // while one of them exists.
    static Gryph::Module module(kVideoModuleFile, kVideoModuleEntry);
    try {
        return module.Get<const VideoEncoders>().Make();
    } catch (const Gryph::Error& error) {
        failure = QTr("the video encoder could not be loaded (%1).").arg(error.what()).toStdString();
        return nullptr;
    }
}

} // namespace

VideoWriter::VideoWriter(std::string outputPath, int width, int height, int framesPerSecond)
    : outputPath(std::move(outputPath)), width(width), height(height), framesPerSecond(framesPerSecond) {}

VideoWriter::~VideoWriter() = default;

bool VideoWriter::IsVideoName(const std::string& path) {
    const std::string extension = FileSystem::GetFileExtension(path);
    return extension == "mp4" || extension == "wmv";
}

bool VideoWriter::Open() {
    if (!IsVideoName(outputPath)) {
        failure = QTr("%1 names no video: the name must end in .mp4 or .wmv.")
                      .arg(QString::fromStdString(FileSystem::GetFileName(outputPath)))
                      .toStdString();
        return false;
    }
    const bool isMp4 = FileSystem::GetFileExtension(outputPath) == "mp4";
    // Without an encoder, nothing is written, not even the draft beside the old file.
    encoder = MakeEncoder(failure);
    if (!encoder)
        return false;
    draft = std::make_unique<FileSystem::DraftFile>(outputPath);
    if (const FileSystem::WriteResult created = draft->Create(); !created)
        failure = created.error;
    else if (!encoder->Open(draft->GetPath(), isMp4 ? VideoEncoder::Format::Mp4 : VideoEncoder::Format::Wmv,
                            {width, height}, framesPerSecond))
        failure = encoder->GetError();
    // Without an encoder, later WriteFrame calls return false and Close commits nothing.
    if (!failure.empty())
        encoder.reset();
    return encoder != nullptr;
}

bool VideoWriter::WriteFrame(const QImage& frame) {
    // Each frame overwrites the flag, so a failed last frame prevents the commit even after good
    // ones.
    lastFrameWritten = encoder && encoder->Write(frame.convertToFormat(QImage::Format_RGBA8888));
    if (encoder && !lastFrameWritten)
        failure = encoder->GetError();
    return lastFrameWritten;
}

bool VideoWriter::Close() {
    const QString name = QString::fromStdString(FileSystem::GetFileName(outputPath));
    // The flag is true only if WriteFrame had an encoder, so the encoder and the draft exist
    // below. Clearing it makes a second Close skip both.
    const bool framesWritten = std::exchange(lastFrameWritten, false);
    const bool ended = framesWritten && encoder->Finish();
    if (framesWritten && !ended)
        // The frames are in the file and only its ending is amiss, which some players get over.
        UI::ShowNotification(QTr("The video %1 could not be finished (%2); what was written is kept.")
                                 .arg(name, QString::fromStdString(encoder->GetError()))
                                 .toStdString(),
                             NotificationType::Warning);
    // Destroyed before the commit, so that the encoder has let go of the draft even if finishing
    // it failed.
    encoder.reset();
    bool committed = false;
    if (framesWritten) {
        const FileSystem::WriteResult result = draft->Commit();
        committed = static_cast<bool>(result);
        failure = result.error;
    } else if (failure.empty()) {
        failure = QTr("no frame was written to %1.").arg(name).toStdString();
    }
    draft.reset();
    if (!committed)
        UI::ShowError(QTr("Export video failed: %1").arg(QString::fromStdString(failure)).toStdString());
    // A video without a proper ending may have been committed, yet it still counts as a failure
    // here.
    return ended && committed;
}
