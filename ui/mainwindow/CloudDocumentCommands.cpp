#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/Statistics.h"
#include "core/ardel/Ardel.h"
#include "core/files/Files.h"
#include "core/tarsis/Tarsis.h"
#include "ui/clouddocs/PageData.h"
#include "ui/cloudservices/ClimoraClient.h"
#include "ui/common/WebPages.h"
#include "ui/export/ExportDialog.h"
#include "ui/mainwindow/CloudDocsState.h"
#include "ui/mainwindow/DocumentState.h"
#include "ui/mainwindow/WebPages.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Velmo;
using Tarsis::ErrorCode;

namespace {

constexpr Statistics::UITrackingTypes kExportEvent = 79;
constexpr Statistics::UITrackingTypes kSaveEvent = 94;
constexpr Statistics::UITrackingTypes kSaveAsEvent = 95;
constexpr Statistics::UITrackingTypes kViewFilesEvent = 96;
constexpr Statistics::UITrackingTypes kExportCommandEvent = 97;

void NotifyWithReason(ErrorCode code, ErrorCode reason) {
    const Tarsis::UI::Message message = Tarsis::UI::ConstructMessageWithReason(code, reason);
    UI::ShowNotification(message.text, static_cast<NotificationType>(message.type), message.durationMs);
}

/// House and House.VMD become House.vmd; House.obj becomes House.obj.vmd.
std::string SketchFileName(const std::string& confirmed) {
    QString name = QString::fromStdString(confirmed);
    static const QRegularExpression kSketch(QRegularExpression::anchoredPattern(".+(\\.vmd)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (name.size() > 4 && kSketch.match(name).hasMatch())
        name.chop(4);
    return (name + ".vmd").toStdString();
}

/// Tower becomes Tower.obj for OBJ, Tower.OBJ stays, Tower.v2 becomes Tower.v2.obj.
std::string ExportFileName(const std::string& confirmed, const std::string& extension) {
    const size_t dot = confirmed.rfind('.');
    if (dot != std::string::npos && dot + 1 < confirmed.size() &&
        QString::fromStdString(confirmed.substr(dot + 1)).toLower().toStdString() == extension)
        return confirmed;
    return confirmed + "." + extension;
}

} // namespace

std::string QtMainWindow::DefaultCloudName(const std::string& name) const {
    if (!name.empty())
        return name;
    const QString base = QFileInfo(document->file.GetFilePathQString()).baseName();
    return base.isEmpty() ? Tr("Untitled") : base.toStdString();
}

void QtMainWindow::OpenFromDepotraDocs() {
    ConfirmDiscardChanges(Tr("Confirm and discard"),
                          [this] { RunWithSignIn([this] { DoOpenFromDepotraDocs(); }, true); });
}

void QtMainWindow::DoOpenFromDepotraDocs() {
    const bool asked = Ardel::IsEditingLink();
    if (asked && !ConfirmOpenDisconnectsArdel())
        return;
    try {
        {
            const FileOperation operation(*document);
            if (!operation)
                return;
            Web().RunCloudOpenDialog(cloudDocs->helper, this, false);
        }
        if (asked)
            StopArdelLink();
    } catch (const std::exception&) {
        NotifyWithReason(ErrorCode::DownloadFailed, ErrorCode::Unexpected);
    }
}

void QtMainWindow::ImportFromDepotra() {
    try {
        const FileOperation operation(*document);
        if (!operation)
            return;
        Web().RunCloudOpenDialog(cloudDocs->helper, this, true);
    } catch (const std::exception&) {
        NotifyWithReason(ErrorCode::DownloadFailed, ErrorCode::Unexpected);
    }
}

void QtMainWindow::SaveToDepotraDocs() {
    Statistics::Log(kSaveEvent);
    RunWithSignIn([this] { DoSaveToDepotraDocs(); }, true);
}

void QtMainWindow::DoSaveToDepotraDocs() {
    const CurrentFileState& file = document->file;
    const Tarsis::FileInfo cloud = file.GetFileInfo();
    if (!file.IsPathEmpty() && file.IsCloudDocument() && cloud.extension == "vmd" &&
        !cloud.permissions.IsViewAndDownloadOnly())
        return UploadToDepotraDocs(file.GetFileName(), DepotraDocsActionType::Save, SaveOptions::All, nullptr);

    const bool asked = Ardel::IsEditingLink();
    if (asked && !ConfirmSaveToDocsDisconnectsArdel())
        return;
    Statistics::Log(kSaveAsEvent);
    RunWithSignIn([this, asked] { DoSaveAsToDepotraDocs({}, asked); }, true);
}

void QtMainWindow::SaveAsToDepotraDocs(const I18nString& name) {
    const bool asked = Ardel::IsEditingLink();
    if (asked && !ConfirmSaveToDocsDisconnectsArdel())
        return;
    Statistics::Log(kSaveAsEvent);
    const std::string given = name;
    RunWithSignIn([this, given, asked] { DoSaveAsToDepotraDocs(given, asked); }, true);
}

void QtMainWindow::DoSaveAsToDepotraDocs(const std::string& name, bool disconnectArdel) {
    try {
        const auto chosen = Web().RunCloudSaveDialog(cloudDocs->helper, this, DefaultCloudName(name), false);
        if (!chosen)
            return;
        const std::string fileName = SketchFileName(*chosen);
        GetClimoraClient()->Reset();
        UploadToDepotraDocs(fileName, DepotraDocsActionType::SaveAs, SaveOptions::All, nullptr);
        if (disconnectArdel)
            StopArdelLink();
    } catch (const std::exception&) {
        NotifyWithReason(ErrorCode::SaveFailed, ErrorCode::Unexpected);
    }
}

void QtMainWindow::ExportToDepotraDocs(const I18nString& name) {
    Statistics::Log(kExportCommandEvent);
    const std::string given = name;
    RunWithSignIn([this, given] { DoExportToDepotraDocs(given); }, true);
}

void QtMainWindow::DoExportToDepotraDocs(const std::string& name) {
    if (document->file.IsCloudDocument() && document->file.GetFileInfo().permissions.IsViewAndDownloadOnly())
        return ExportLocally(
            Tr("You do not have permission to export files to Quorva Docs. Export locally instead..."));
    try {
        ExportDialog exportDialog(this, IsDotMenuShown());
        if (exportDialog.exec() != QDialog::Accepted)
            return;
        const SaveOptions scope = exportDialog.GetSaveOption();
        std::unique_ptr<Files::FileOptions> options;
        exportDialog.GetExportOptions(options);
        if (!options)
            return;

        const auto chosen = Web().RunCloudSaveDialog(cloudDocs->helper, this, DefaultCloudName(name), true);
        if (!chosen)
            return;
        UploadToDepotraDocs(ExportFileName(*chosen, options->extension), DepotraDocsActionType::Export, scope,
                            options.get());
        Statistics::Log(kExportEvent);
    } catch (const std::exception&) {
        NotifyWithReason(ErrorCode::ExportFailed, ErrorCode::Unexpected);
    }
}

void QtMainWindow::ViewFilesOnDepotraDocs() {
    Statistics::Log(kViewFilesEvent);
    const std::string url = DepotraDocs::GetProjectsPageUrl();
    if (url.empty())
        UI::ShowNotification(Services::DescribeMissingSetting(Services::Service::CloudDocsPage),
                             NotificationType::Warning);
    else
        OpenURL(url);
}
