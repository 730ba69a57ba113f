/*
 * Lays out a format's page as help text above a column of controls, and supplies a plain options
 * record that holds just the type.
 */
#include "ui/export/ExportPanel.h"

#include "ui/common/HelpBox.h"

#include <QBoxLayout>
#include <QLabel>

ExportPanel::ExportPanel(Velmo::Files::Types type, const QString& help) : controls(new QVBoxLayout), type(type) {
    setObjectName("ExportPanel");
    auto* label = new QLabel(help);
    label->setWordWrap(true);
    label->setOpenExternalLinks(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addSpacing(5);
    // Still empty here: derived constructors fill it later, and their controls appear between the
    // help and the stretch.
    layout->addLayout(controls);
    layout->addStretch(1);
}

ExportPanel::Options& ExportPanel::CreateExportOptions(Options& options) {
    return options = std::make_unique<Velmo::Files::FileOptions>(type);
}

void ExportPanel::AddControl(QWidget* control, const QString& help, const QString& label) {
    QHBoxLayout* row = Velmo::Utils::CreateHelpButtonRow(this, help, control);
    if (!label.isEmpty())
        row->insertWidget(0, new QLabel(label));
    controls->addLayout(row);
}
