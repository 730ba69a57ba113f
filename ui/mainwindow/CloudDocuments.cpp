#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/Statistics.h"
#include "core/clouddocs/DepotraDocsHelper.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/system/FileSystem.h"
#include "core/system/SafeFile.h"
#include "core/system/Services.h"
#include "syndral/MultiPart.h"
#include "ui/account/SignInManager.h"
#include "ui/mainwindow/CloudDocsState.h"
#include "ui/mainwindow/FileFilters.h"
#include "ui/mainwindow/WebPages.h"
#include "ui/mainwindow/WindowSettings.h"

#include <QFileDialog>
#include <QFileInfo>

using namespace Velmo;
using Services::Service;

namespace {

constexpr Statistics::UITrackingTypes kConvertedImportEvent = 82;

} // namespace

DepotraDocs::DepotraDocsHelper* QtMainWindow::GetDocsHelper() const {
    return cloudDocs->helper;
}

void QtMainWindow::SubscribeToCloudDocsMessages() {
    cloudDocs->helper = new DepotraDocs::DepotraDocsHelper(this);
    MessageListener& listener = cloudDocs->listener;
    listener.On(kLoadComplete, [this] { ++cloudDocs->generation; });
    // What one user listed is not the next one's.
    listener.On(kPelloraAuthenticationStatusChanged, [this] {
        DepotraDocs::DepotraCache::Instance().Clear();
        cloudDocs->helper->ClearSelection();
        if (SignInManager::Instance()->IsLoggedIn())
            cloudDocs->helper->Refresh();
    });
    if (SignInManager::Instance()->IsLoggedIn())
        cloudDocs->helper->Refresh();
}

void QtMainWindow::ImportModelCloud() {
    WindowSettings& settings = GetWindowSettings();
    QString filter = settings.fileTypeFilter;
    const Files::FileOptionsList types = Files::GetSupportedFilesList(Files::Action::Import, Files::ContentType::Model,
                                                                      IsDotMenuShown(), UI::VelmoDialogBox::Local);
    const QString path = QFileDialog::getOpenFileName(this, QTr("Select file to import"), settings.modelPath,
                                                      QString::fromStdString(BuildFileDialogFilter(types)), &filter);
    if (path.isEmpty())
        return;
    ImportFile(UploadForConversion(path.toStdString()), true, Gryph::INVALID_ID, false);
    settings.modelPath = path;
    settings.fileTypeFilter = filter;
}

std::string QtMainWindow::UploadForConversion(const std::string& path) {
    const std::optional<std::string> url = Services::GetUrl(Service::Converter, "/v1/converter");
    if (!url) {
        UI::ShowNotification(Services::DescribeMissingSetting(Service::Converter), NotificationType::Warning);
        return {};
    }
    std::string reply;
    try {
        web::utils::MultiPartContent content;
        if (!content.addFileFromPath("srcfile", QFileInfo(QString::fromStdString(path)).fileName().toStdString(), path))
            return {};
        content.addPart("targetextension", ".vmd");
        reply = web::utils::MultiPartUpload(*url, content);
    } catch (const std::exception&) {
        return {};
    }
    if (reply.empty())
        return {};
    const std::string converted = FileSystem::PathJoin({FileSystem::GetTemporaryFolder(true), "velmoCloudImport.vmd"});
    if (const FileSystem::WriteResult written = FileSystem::WriteFileSafely(converted, reply); !written) {
        UI::ShowError(Tr("The converted file could not be stored.") + "\n" + written.error);
        return {};
    }
    Statistics::Log(kConvertedImportEvent);
    return converted;
}

void QtMainWindow::LearnAboutDepotraDocs() {
    OpenServicePage(Service::OnlineHelp, "/page/velmo-depotra-docs");
}
