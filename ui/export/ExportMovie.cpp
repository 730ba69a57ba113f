/*
 * Records a scene animation into a video file, driven by messages from the scene player.
 * StartMovieExport() asks for the path and Record() creates an ExportMovie, whose constructor
 * subscribes to the start, frame and end messages. Each frame message renders the view, mixes
 * pictures where blending or averaging asks for it, and passes the result to the writer. A handler
 * that returns false stops the animation, while the cleanup sits in OnRecordEnd().
 */
#include "ui/export/ExportMovie.h"

#include "core/app/Statistics.h"
#include "core/cameras/Cameras.h"
#include "core/scenes/Playback.h"
#include "core/styles/VisualStyles.h"
#include "ui/common/SaveDialog.h"
#include "ui/export/VideoWriter.h"
#include "ui/mainwindow/FileFilters.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/mainwindow/WindowSettings.h"

#include <QFileInfo>
#include <QProgressDialog>

using namespace Velmo;

namespace {

constexpr int kMovieExportedEvent = 114;

/// The weighted sum of frames of one size; null if one of them is.
QImage Mix(const std::vector<std::pair<QImage, double>>& frames) {
    // `frames` must not be empty, since the first one serves as the template for the result.
    if (std::ranges::any_of(frames, [](const auto& frame) { return frame.first.isNull(); }))
        return {};
    QImage mixed = frames.front().first.copy();
    // One float per byte, so that fractions are not lost between frames. Bytes 100 and 200 with
    // weights 0.25 and 0.75 add up to 25 + 150 = 175. The weights should sum to 1, or the picture
    // gets darker or brighter.
    std::vector<float> sums(mixed.sizeInBytes());
    for (const auto& [frame, weight] : frames)
        std::ranges::transform(sums, std::span(frame.constBits(), sums.size()), sums.begin(),
                               [weight](float sum, uchar byte) { return sum + float(byte * weight); });
    // The small term keeps equal bytes from coming out one lower.
    std::ranges::transform(sums, mixed.bits(), [](float sum) { return uchar(std::clamp(sum + 0.01f, 0.f, 255.f)); });
    return mixed;
}

} // namespace

void StartMovieExport(const Files::WmvExportOptions& options) {
    QtMainWindow* window = GetMainWindow();
    const auto types = Files::GetSupportedFilesList(Files::Action::Export, Files::ContentType::Video, false,
                                                    UI::VelmoDialogBox::Local);
    // A typed extension is kept, so one that the writer does not write is refused before anything is written.
    const auto refuse = [](const QString& typed) {
        const QFileInfo file(typed);
        return file.suffix().isEmpty() || VideoWriter::IsVideoName(typed.toStdString())
                   ? QString()
                   : QTr("%1 cannot be written: a video is written as .mp4 or .wmv, in lower case.")
                         .arg(file.fileName());
    };
    const QString path =
        Utils::GetSaveFileName(window, Tr("Specify video file to save to..."), window->GetDefaultSaveFilePath(),
                               QString::fromStdString(JoinFileFilters(types)), nullptr, refuse);
    if (path.isEmpty())
        return;
    GetWindowSettings().modelPath = path;
    ExportMovie::Record(options, path.toStdString());
    Statistics::Log(kMovieExportedEvent);
}

void ExportMovie::Record(Files::WmvExportOptions options, const std::string& outputPath) {
    // Adding the remainder turns 1281 into 1282 and leaves 1280 alone. It is done before the
    // constructor runs, so that the writer and Render() use the same size.
    options.width += options.width % 2;
    options.height += options.height % 2;
    Scenes::StopAnimation();
    auto* movie = new ExportMovie(options, outputPath);
    // Taken before playback starts, because playing moves the view.
    movie->userCamera = Cameras::GetCamera();
    // If nothing starts, the object is deleted here; otherwise OnRecordEnd() does it.
    if (!Scenes::StartStopAnimation(true, options.animationName, {}, true, options.framesPerSecond,
                                    options.averageFrames, options.blendSceneTransitions))
        delete movie;
}

ExportMovie::ExportMovie(const Files::WmvExportOptions& options, const std::string& outputPath)
    : QObject(GetMainWindow()), window(*GetMainWindow()), options(options),
      writer(std::make_unique<VideoWriter>(outputPath, options.width, options.height, options.framesPerSecond)) {
    On(kScenesRecordStart, [this](std::uint64_t frameCount) {
        if (!OnRecordStart(frameCount))
            Scenes::StopAnimation();
    });
    On(kScenesRecordFrame, [this](const std::pair<std::uint64_t, double>& frame) {
        if (!OnRecordFrame(frame.first, frame.second))
            Scenes::StopAnimation();
    });
    On(kScenesRecordEnd, [this] { OnRecordEnd(); });
}

// Defined here because VideoWriter is an incomplete type in the header, and the unique_ptr needs
// the complete one to destroy it.
ExportMovie::~ExportMovie() = default;

bool ExportMovie::OnRecordStart(std::uint64_t frameCount) {
    // The window and the highlight are changed before Open() can fail, so OnRecordEnd() can
    // restore both without knowing how far the start got. `progressDialog` is then still null,
    // which delete accepts.
    window.DisableMainUI(QtMainWindow::kDisableForRecording);
    savedHighlightPreselect = VisualStyles::GetHighlightPreselect();
    VisualStyles::SetHighlightPreselect(false);
    if (!writer->Open())
        return false;
    progressDialog = new QProgressDialog({}, Tr("Cancel"), 0, static_cast<int>(frameCount), &window);
    progressDialog->setWindowTitle(Tr("Exporting Video..."));
    progressDialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    progressDialog->setMinimumDuration(0);
    progressDialog->setMinimumWidth(400);
    return true;
}

bool ExportMovie::OnRecordFrame(std::uint64_t frame, double weight) {
    if (progressDialog->wasCanceled())
        return false;
    progressDialog->setValue(static_cast<int>(frame));
    // A weight above kWholeFrame marks one part of a blended frame, which is kept and not written
    // yet. The next call with a weight that is not above it completes the frame: it mixes the kept
    // parts and renders nothing itself. With no parts kept, it renders an ordinary frame.
    if (weight > Scenes::kWholeFrame) {
        pendingFrames.emplace_back(Render(), weight);
        return true;
    }
    const QImage picture = pendingFrames.empty() ? Render() : Mix(std::exchange(pendingFrames, {}));
    if (!options.averageFrames)
        return writer->WriteFrame(picture);
    // Equal weights that sum to 1 over kAveragedFrames pictures. Until that many are collected the
    // method returns true without writing; then one averaged frame is written and the list starts
    // again empty.
    ringFrames.emplace_back(picture, 1.0 / Scenes::kAveragedFrames);
    return ringFrames.size() < Scenes::kAveragedFrames || writer->WriteFrame(Mix(std::exchange(ringFrames, {})));
}

void ExportMovie::OnRecordEnd() {
    // Comes first so that nothing done below can call back into the handlers. The object lives on
    // until the event loop runs the deferred deletion, which is needed because this method is
    // itself called from one of its handlers.
    MessageBroadcaster::UnsubscribeFromAll(this);
    window.EnableMainUI();
    writer->Close();
    delete progressDialog;
    VisualStyles::SetHighlightPreselect(savedHighlightPreselect);
    // The recording leaves the view at its last scene; the user gets back the view they had.
    Cameras::SetCamera(userCamera);
    deleteLater();
}

QImage ExportMovie::Render() const {
    QImage image;
    window.GenerateImageAtResolution(options.width, options.height, image);
    // A fixed format of four bytes per pixel gives frames of one size the same byte layout, which
    // Mix() relies on. A null image stays null.
    return image.convertToFormat(QImage::Format_RGBA8888);
}
