#include "ui/mainwindow/WebPages.h"

#include "core/notifications/UI.h"
#include "lingvel/I18N.h"

#include <QDesktopServices>
#include <QUrl>

using namespace Velmo;

void OpenURL(const std::string& url) {
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::TolerantMode)))
        UI::ShowError(Tr("No web browser could be started."));
}

void OpenServicePage(Services::Service site, const std::string& path) {
    if (const auto url = Services::GetUrl(site, path))
        OpenURL(*url);
    else
        UI::ShowNotification(Services::DescribeMissingSetting(site), NotificationType::Warning);
}
