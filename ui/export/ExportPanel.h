#pragma once

#include "core/files/FileOptions.h"

#include <QWidget>

#include <memory>

class QVBoxLayout;

/// The page of one format in the export dialog: what the format is, and its settings.
class ExportPanel : public QWidget {
public:
    using Options = std::unique_ptr<Velmo::Files::FileOptions>;

    /// The help may be rich text with links. A format without settings needs nothing more.
    ExportPanel(Velmo::Files::Types type, const QString& help);

    Velmo::Files::Types GetFileType() const { return type; }
    /// Gives `options` a new record of the settings.
    virtual Options& CreateExportOptions(Options& options);
    /// Whether all, visible or selected objects can be chosen.
    virtual bool SupportsExportScope() const { return true; }

protected:
    /// Adds a control with a help button below those added so far.
    void AddControl(QWidget* control, const QString& help, const QString& label = {});

    QVBoxLayout* controls;

private:
    Velmo::Files::Types type;
};
