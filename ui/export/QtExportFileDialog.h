#pragma once

#include "core/files/Files.h"

#include <QFileDialog>

class QComboBox;

/// A save dialog with a row that chooses what to export. Its choices follow the selected file type.
class QtExportFileDialog : public QFileDialog {
    Q_OBJECT

public:
    QtExportFileDialog(QWidget* parent, const QString& fileName, const QString& nameFilter);

    Velmo::SaveOptions GetSaveOption() const { return scope; }
    void UpdateMethods(const std::string& filter);

private:
    void onMethodChanged(int index);

    QComboBox* scopeBox;
    Velmo::SaveOptions scope = Velmo::SaveOptions::All;
};
