#pragma once

#include "core/cameras/Camera.h"
#include "core/files/FileOptions.h"
#include "core/messages/MessageListener.h"

#include <QImage>
#include <QObject>

#include <memory>

class QProgressDialog;
class QtMainWindow;
class VideoWriter;

/// Asks for a file, and records the animation into it.
void StartMovieExport(const Velmo::Files::WmvExportOptions& options);

/// One recording: it renders each frame that the core announces and hands it to a VideoWriter.
/// It belongs to the main window, and deletes itself when the recording has ended.
class ExportMovie : public QObject, public Velmo::MessageListener {
public:
    /// Stops whatever plays, and starts to record. An odd width or height grows by one.
    static void Record(Velmo::Files::WmvExportOptions options, const std::string& outputPath);

    ~ExportMovie() override;

private:
    using WeightedFrames = std::vector<std::pair<QImage, double>>;

    ExportMovie(const Velmo::Files::WmvExportOptions& options, const std::string& outputPath);

    // False stops the recording.
    bool OnRecordStart(std::uint64_t frameCount);
    bool OnRecordFrame(std::uint64_t frame, double weight);
    void OnRecordEnd();
    QImage Render() const;

    QtMainWindow& window;
    const Velmo::Files::WmvExportOptions options;
    std::unique_ptr<VideoWriter> writer;
    QProgressDialog* progressDialog = nullptr;
    /// The parts of a blended frame, and the frames to be averaged.
    WeightedFrames pendingFrames;
    WeightedFrames ringFrames;
    bool savedHighlightPreselect = false;
    /// The view before the recording, which it gets back at the end.
    Velmo::Camera userCamera;
};
