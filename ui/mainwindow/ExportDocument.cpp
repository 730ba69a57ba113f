/*
 * Exports the document as a model, an image or a movie, and renders the view for pictures and
 * thumbnails. The export dialog yields an options object, whose concrete type decides which way is
 * taken. Models and images ask for a path and write the file; a successful export, except of a
 * scene package, leaves its path as the base of the next proposal. Thumbnails are made in two
 * steps, preparing the view and drawing it, so that a save can be handed the second step as a
 * function.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "core/files/Files.h"
#include "core/system/FileSystem.h"
#include "core/system/SafeFile.h"
#include "core/system/Text.h"
#include "ui/common/SaveDialog.h"
#include "ui/common/WaitCursor.h"
#include "ui/export/ExportDialog.h"
#include "ui/export/ExportMovie.h"
#include "ui/mainwindow/DocumentState.h"
#include "ui/mainwindow/FileFilters.h"
#include "ui/mainwindow/FileMenu.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/view/QtGlintGLView.h"

#include <QBuffer>
#include <QDir>
#include <QStandardPaths>

using namespace Velmo;

namespace {

constexpr QSize kThumbnailSize(200, 150);

/// Writes a rendering in the format of the path's extension, or tells the user why not.
bool WriteViewImage(const QImage& image, const std::string& path) {
    if (image.isNull()) {
        UI::ShowError(Tr("The view cannot be rendered at this size."));
        return false;
    }
    // QImage::save is given no format and takes it from the extension of the path it receives, so
    // that path must end as the chosen one does.
    const FileSystem::WriteResult written = FileSystem::ReplaceFileSafely(
        path, [&](const std::string& target) { return image.save(QString::fromStdString(target)); });
    if (!written)
        UI::ShowError(Tr("The image could not be saved.") + "\n" + written.error);
    return static_cast<bool>(written);
}

} // namespace

void QtMainWindow::ExportLocally(const std::string& caption) {
    ExportDialog dialog(this, IsDotMenuShown());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const SaveOptions scope = dialog.GetSaveOption();
    std::unique_ptr<Files::FileOptions> options;
    dialog.GetExportOptions(options);
    if (const auto* image = dynamic_cast<Files::PngExportOptions*>(options.get()))
        ExportImageAdvanced(image->width, image->height);
    else if (const auto* movie = dynamic_cast<Files::WmvExportOptions*>(options.get()))
        StartMovieExport(*movie);
    else
        ExportModel(*options, scope, caption);
}

void QtMainWindow::ExportModel(const Files::FileOptions& options, SaveOptions scope, const std::string& caption) {
    const QString chosen =
        Utils::GetSaveFileName(this, caption.empty() ? Tr("Specify file to save to...") : I18nString(caption),
                               GetDefaultSaveFilePath(), QString::fromStdString(options.description));
    if (chosen.isEmpty())
        return;

    const Utils::WaitCursor waitCursor;
    const std::string path = chosen.toStdString();
    // Lower case, so that "Model.VMD" also counts as a sketch below.
    const std::string extension = Utils::ToLower(FileSystem::GetFileExtension(path));
    if (!SaveFile(path, scope, PaintThumbnail(), false, &options))
        return;
    // A scene package is made for a renderer, and nothing opens it again.
    if (extension != "znr")
        GetWindowSettings().modelPath = chosen;
    // The recent files are sketches, which open as they were saved; an exported model would open as a new sketch.
    if (extension == "vmd")
        controls->fileMenu->AddRecentFile(RecentFile(path));
}

void QtMainWindow::ExportImageAdvanced(int width, int height) {
    const std::string filter = JoinFileFilters(GetDialogFileTypes(Files::Action::Save, Files::ContentType::Image));
    const QString path = Utils::GetSaveFileName(this, Tr("Specify file to save to..."), GetDefaultSaveFilePath(),
                                                QString::fromStdString(filter));
    if (path.isEmpty())
        return;

    const Utils::WaitCursor waitCursor;
    QImage image;
    GenerateImageAtResolution(width, height, image);
    AddSolarLegend(image);
    // The path is remembered only after a successful write, so a failed export leaves the next
    // proposal unchanged.
    if (WriteViewImage(image, path.toStdString()))
        GetWindowSettings().modelPath = path;
}

// Renders without the solar legend, asks for no path and leaves the remembered one alone.
void QtMainWindow::SaveViewImage(const std::string& path, const ImageSize& size) {
    QImage image;
    GenerateImageAtResolution(size.width, size.height, image);
    WriteViewImage(image, path);
}

void QtMainWindow::GenerateImageAtResolution(int w, int h, QImage& result) {
    result = view->RenderImage(w, h);
}

std::vector<char> QtMainWindow::CreateThumbnailPNG() {
    return PaintThumbnail()();
}

// The view is prepared now, while the returned function draws and encodes when it is called. It
// holds only the prepared drawing, not the window pointer, and yields an empty vector if the PNG
// cannot be written.
std::function<std::vector<char>()> QtMainWindow::PaintThumbnail() {
    return [draw = view->PrepareImage(kThumbnailSize.width(), kThumbnailSize.height())]() -> std::vector<char> {
        QBuffer png;
        if (!draw().save(&png, "PNG"))
            return {};
        return {png.data().begin(), png.data().end()};
    };
}

// Proposes the folder used last, then the documents folder if it exists, then the home folder.
// With "/work/Tower.v2.vmd" remembered and a document that has a path, the proposal is
// "/work/Tower", since baseName stops at the first dot; a document without a path gets "Untitled"
// in the same folder.
QString QtMainWindow::GetDefaultSaveFilePath() const {
    const QString& lastPath = GetWindowSettings().modelPath;
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QDir folder = !lastPath.isEmpty() ? QFileInfo(lastPath).dir() : documents.exists() ? documents : QDir::home();
    const bool untitled = document->file.IsPathEmpty() || lastPath.isEmpty();
    return folder.filePath(untitled ? QTr("Untitled") : QFileInfo(lastPath).baseName());
}
