/*
 * Builds the about window once, in the constructor: a header image over the full width, and below
 * it the version lines, a checkbox for the consent to usage data and the licence text. After that
 * only the checkbox has an effect; it passes each change straight to the SDK, so closing the
 * window has nothing to save.
 */
#include "ui/mainwindow/AboutDialog.h"

#include "core/app/Version.h"
#include "core/system/FileSystem.h"
#include "gryph/Histories.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"
#include "ui/mainwindow/UsageConsent.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Quorva;

namespace {

constexpr int kWidth = 580;
constexpr int kMargin = 16;
constexpr int kAgreementHeight = 300;

QString LoadAgreementText() {
    // The leading colon names a Qt resource inside the program. If it cannot be read, the text box
    // is simply empty.
    return QString::fromStdString(
        Velmo::FileSystem::ReadFile(":/LicenseAgreement/VelmoPlusLicenseAgreement.txt").value_or(""));
}

QString VersionText() {
    const Velmo::Version& version = Velmo::GetVersion();
    const auto dotted = [](int major, int minor, int patch) {
        return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
    };
    QStringList lines = {
        QTr("Release Version: ") + dotted(version.releaseMajor, version.releaseMinor, version.releasePatch),
        QTr("Build Version: ") + dotted(version.buildMajor, version.buildMinor, version.buildPatch) + " (" +
            QString::fromStdString(version.buildLabel) + ")",
    };
    // The line is left out if the version cannot be read. The last two digits of the minor number
    // become decimals: 3 and 7 give 3.07, but 3 and 20 give 3.2, as the 'g' format drops trailing
    // zeros.
    if (std::uint64_t major = 0, minor = 0; Gryph::APIGetDatabaseVersionReadOnly(major, minor).IsGood())
        lines << QTr("Gryph Database Version: ") + QString::number(major + minor % 100 / 100.0, 'g', 6);
    return lines.join('\n');
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Tr("About Quorva Velmo"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setObjectName("AboutWidget");
    setFixedWidth(kWidth);

    auto* header = new QLabel;
    header->setObjectName("AboutWidgetHeaderImage");
    header->setPixmap(QPixmap(":/Images/Backgrounds/AboutWidgetHeader.bmp"));

    auto* versions = new QLabel(VersionText());
    versions->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* approval = new QCheckBox(Tr("Approve collection of usage data"));
    // Set before connecting, so that showing the stored consent is not handled as a change by the
    // user.
    approval->setChecked(QvpDesktopSDK::IsOptedIn());
    connect(approval, &QCheckBox::toggled, this, &AboutDialog::ShowDataCollectionDialog);

    auto* agreement = new QTextEditEx;
    agreement->setPlainText(LoadAgreementText());
    agreement->setReadOnly(true);
    agreement->setMinimumHeight(kAgreementHeight);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QTr("Close"));
    // A Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(kMargin, kMargin / 2, kMargin, kMargin);
    body->addWidget(versions);
    body->addWidget(approval);
    body->addWidget(agreement, 1);
    body->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    // Without outer margins the image reaches the window's edges; the body sets its own.
    layout->setContentsMargins({});
    layout->addWidget(header);
    layout->addLayout(body, 1);
}

void AboutDialog::ShowDataCollectionDialog(bool approved) {
    // The agreement appears only when consent is newly given; withdrawing it needs no dialog.
    if (approved && !QvpDesktopSDK::IsOptedIn())
        QvpDesktopSDK::DisplayDADialog(this);
    QvpDesktopSDK::SetOptedIn(approved);
}
