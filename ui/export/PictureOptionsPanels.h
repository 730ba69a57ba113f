#pragma once

#include "ui/export/ExportPanel.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

/// The base of the formats that are pictures of the view: it offers their size.
class _2DOptionsPanel : public ExportPanel {
public:
    /// What a panel remembers for the rest of the run.
    struct StoredSize {
        int preset = 1;
        QSize size;
    };

    bool SupportsExportScope() const override { return false; }

protected:
    _2DOptionsPanel(Velmo::Files::Types type, const QString& help, StoredSize& stored);

    /// The chosen size, which is remembered from now on.
    QSize TakeSize();

private:
    void ApplyPreset(int index);

    StoredSize& stored;
    QComboBox* presetBox;
    QSpinBox* widthBox;
    QSpinBox* heightBox;
};

class ImageOptionsPanel final : public _2DOptionsPanel {
public:
    ImageOptionsPanel();
    Options& CreateExportOptions(Options& options) override;
};

class MovieOptionsPanel final : public _2DOptionsPanel {
public:
    MovieOptionsPanel();
    Options& CreateExportOptions(Options& options) override;

private:
    void ListAnimations();
    int GetFrameRate() const;

    QComboBox* animationBox;
    QComboBox* frameRateBox;
    QCheckBox* blendBox;
};
