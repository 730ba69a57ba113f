/*
 * Adds a row to Qt's save dialog for choosing which objects to export, and refills it whenever
 * another file type is selected. Each item carries its SaveOptions value as data, and
 * onMethodChanged copies the current one into scope, which GetSaveOption returns.
 */
#include "ui/export/QtExportFileDialog.h"

#include "lingvel/I18N.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

using Velmo::SaveOptions;

QtExportFileDialog::QtExportFileDialog(QWidget* parent, const QString& fileName, const QString& nameFilter)
    : QFileDialog(parent, Tr("Export")), scopeBox(new QComboBox(this)) {
    scopeBox->setObjectName("scopeBox");
    setAcceptMode(AcceptSave);
    // Only Qt's own dialog has a widget layout that can take the extra row.
    setOption(DontUseNativeDialog);
    setFileMode(AnyFile);
    setHistory({});
    selectFile(fileName);
    setNameFilter(nameFilter);

    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(Tr("Save")), row, 0);
        grid->addWidget(scopeBox, row, 1);
    }
    connect(scopeBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &QtExportFileDialog::onMethodChanged);
    connect(this, &QFileDialog::filterSelected, this,
            [this](const QString& filter) { UpdateMethods(filter.toStdString()); });
    UpdateMethods(selectedNameFilter().toStdString());
}

void QtExportFileDialog::UpdateMethods(const std::string& filter) {
    // Read before clear(), because refilling changes the current index and so overwrites scope.
    const int chosen = static_cast<int>(scope);
    const auto add = [&](const QString& text, SaveOptions option) {
        scopeBox->addItem(text, static_cast<int>(option));
    };
    scopeBox->clear();
    add(Tr("All Objects"), SaveOptions::All);
    if (filter.find("vmd") != std::string::npos || filter.find("gryph") != std::string::npos)
        add(Tr("All Objects With History"), SaveOptions::AllWithHistory);
    add(Tr("Visible Objects Only"), SaveOptions::VisibleOnly);
    add(Tr("Selected Objects Only"), SaveOptions::SelectedOnly);
    // A choice the new type lacks falls back to the first item: with the history chosen, a switch
    // to OBJ makes findData return -1, and All Objects is selected.
    scopeBox->setCurrentIndex(std::max(scopeBox->findData(chosen), 0));
}

void QtExportFileDialog::onMethodChanged(int index) {
    // Clearing the box reports index -1, which has no data to take.
    if (index >= 0)
        scope = static_cast<SaveOptions>(scopeBox->itemData(index).toInt());
}
