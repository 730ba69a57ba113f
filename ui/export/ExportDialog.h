#pragma once

#include "core/files/Files.h"
#include "ui/export/ExportPanel.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QListWidget;
class QStackedWidget;

/// Asks what to export and in which format; it writes nothing. It opens where the last one of this run left off.
class ExportDialog : public QDialog {
    Q_OBJECT

public:
    /// `developer` lists the formats for developers too.
    ExportDialog(QWidget* parent, bool developer);

    Velmo::SaveOptions GetSaveOption();
    ExportPanel::Options& GetExportOptions(ExportPanel::Options& options);

private:
    QLayout* CreateScopeControls();
    void AddPanels();
    void AddPanel(const QString& label, ExportPanel* panel);
    void ChooseFirstRow();
    void OnFormatChanged(int row);
    ExportPanel& PanelAt(int row) const;

    const bool developer;
    QButtonGroup* scopeButtons;
    /// Only in a group whose coordinates differ from the world's.
    QCheckBox* worldCoordinates = nullptr;
    QListWidget* formatList;
    QStackedWidget* panels;
};
