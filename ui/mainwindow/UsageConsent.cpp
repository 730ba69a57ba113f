#include "ui/mainwindow/UsageConsent.h"

#include "core/app/Statistics.h"
#include "lingvel/I18N.h"
#include "ui/common/QMessageBoxEx.h"
#include "ui/mainwindow/WindowSettings.h"

#include <QSettings>

namespace Quorva::QvpDesktopSDK {

bool IsOptedIn() {
    return !QSettings().value(kAnalyticsOptOutKey).toBool();
}

void SetOptedIn(bool optedIn) {
    QSettings().setValue(kAnalyticsOptOutKey, !optedIn);
    Velmo::Statistics::OptOutTracking(!optedIn);
}

void DisplayDADialog(QWidget* parent) {
    QMessageBoxEx::Information(
        parent, Tr("Data Collection and Use"),
        Tr("Velmo counts how often each command and panel is used. The counts hold nothing of your sketches, "
           "stay on this computer and are never sent anywhere.\n\n"
           "You can withdraw your approval at any time in About Velmo."));
}

} // namespace Quorva::QvpDesktopSDK
