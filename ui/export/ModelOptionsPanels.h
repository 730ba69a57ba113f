#pragma once

#include "ui/export/ExportPanel.h"

class QCheckBox;
class QComboBox;

/// The help text of a format: its name as a link to an article on it, or to our own page, and then the sentence.
QString LinkedHelp(const QString& name, const QString& article, const QString& sentence);

class VmdOptionsPanel final : public ExportPanel {
public:
    VmdOptionsPanel();
    Options& CreateExportOptions(Options& options) override;

private:
    QCheckBox* withHistory;
};

class KmxOptionsPanel final : public ExportPanel {
public:
    KmxOptionsPanel();
    Options& CreateExportOptions(Options& options) override;

private:
    QComboBox* version;
    QCheckBox* generateBackfaces;
    QCheckBox* ascii;
};
