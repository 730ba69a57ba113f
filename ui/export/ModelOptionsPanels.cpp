/*
 * Provides the option pages for VMD and KMX and the linked help text that the simpler formats use
 * too. Each page hands its widgets to AddControl() and copies their state into a fresh record of
 * its own type when CreateExportOptions() is called. Nothing is stored between dialogs, so these
 * settings start at their defaults each time.
 */
#include "ui/export/ModelOptionsPanels.h"

#include "core/system/FileSystem.h"
#include "lingvel/I18N.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QUrl>

using namespace Velmo::Files;

QString LinkedHelp(const QString& name, const QString& article, const QString& sentence) {
    const QString ownPage =
        QString::fromStdString(Velmo::FileSystem::GetInstalledDataFolder()) + "docs/file-formats.md";
    const QUrl url =
        article.isEmpty() ? QUrl::fromLocalFile(ownPage) : QUrl("https://en.wikipedia.org/wiki/" + article);
    // Full encoding keeps characters such as a space in the install path from spoiling the link;
    // it becomes %20. The name and the sentence are inserted as they are, so they must be valid
    // rich text.
    return "<a href=\"" + url.toString(QUrl::FullyEncoded) + "\">" + name + "</a>" + sentence;
}

VmdOptionsPanel::VmdOptionsPanel()
    : ExportPanel(Types::Vmd,
                  Tr("VMD is the native Velmo format.\n\nExport an VMD to create a snapshot of the model at a "
                     "specific time. Or create a file that has a subset of the model, like visible or "
                     "selected elements only.")),
      withHistory(new QCheckBox(Tr("With History"))) {
    AddControl(withHistory, Tr("Includes the entire Undo/Redo history with the file.\n\nNext time the file is opened, "
                               "previous operations can still be undone or redone.\n\nThis increases the file size."));
}

ExportPanel::Options& VmdOptionsPanel::CreateExportOptions(Options& options) {
    // The derived type matters: ExportDialog::GetSaveOption() casts to it to find out about the
    // history.
    auto record = std::make_unique<VmdExportOptions>();
    record->withHistory = withHistory->isChecked();
    return options = std::move(record);
}

KmxOptionsPanel::KmxOptionsPanel()
    : ExportPanel(Types::Kmx, LinkedHelp("KMX", {}, Tr(" is a 3D scene exchange format."))), version(new QComboBox),
      generateBackfaces(new QCheckBox(Tr("Generate Backfaces"))), ascii(new QCheckBox(Tr("ASCII"))) {
    // A position in SupportedVersions(), here the ninth entry, and not a version number. Inserting
    // a name before it changes the default.
    constexpr int kDefaultVersion = 8;
    for (const std::string& name : KmxExportOptions::SupportedVersions())
        version->addItem(QString::fromStdString(name));
    version->setCurrentIndex(kDefaultVersion);

    controls->addWidget(new QLabel(Tr("KMX Version")));
    AddControl(version, Tr("The KMX file format is updated frequently. \n\nGenerally, older files have broader "
                           "compatibility, and newer files have more features."));
    AddControl(generateBackfaces,
               Tr("Some renderers and middleware do not render backfaces, which can lead to some surfaces seeming "
                  "invisible. \n\nIf this option is checked, extra backface geometry is generated to avoid this issue. "
                  "However, this is less efficient and creates objects which are no longer solids, so it's recommended "
                  "that you leave this option disabled unless you know you need it."));
    AddControl(ascii, Tr("Exports as human-readable text.\n\nTextures will not be exported with this option."));
}

ExportPanel::Options& KmxOptionsPanel::CreateExportOptions(Options& options) {
    auto record = std::make_unique<KmxExportOptions>();
    record->generateBackfaces = generateBackfaces->isChecked();
    record->ascii = ascii->isChecked();
    // The names were added untranslated, so the text shown is exactly the name from
    // SupportedVersions().
    record->version = version->currentText().toStdString();
    return options = std::move(record);
}
