#pragma once

#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace Velmo {
class PixwellController;
}

/// The form of a cloud render's settings: output type, quality, camera, image size with its aspect ratio,
/// exposure, file format, alpha channel and e-mail notification. Shows the controller's settings when it is built
/// and writes every change straight back.
class RenderSettingWidget : public QWidget {
    Q_OBJECT

public:
    explicit RenderSettingWidget(std::shared_ptr<Velmo::PixwellController> controller, QWidget* parent = nullptr);
    ~RenderSettingWidget() override;

    /// Shows the controller's settings, then emits CheckCredit.
    void UpdateUIFromOptions();

signals:
    /// The price of the job may have changed.
    void CheckCredit();

public slots:
    void OnImageSizeHeightChanged(int newHeight);
    void OnImageSizeWidthChanged(int newWidth);
    void OnImageSizeOrRatioChanged();
    void UpdateOptionsFromUI();

private:
    /// What a choice shows, and the value that is stored.
    using Table = std::vector<std::pair<QString, QString>>;

    static void FillCombo(QComboBox* combo, const Table& table);
    /// Height divided by width of the chosen aspect ratio; 0 for a free one.
    float CurrentRatio() const;

    std::shared_ptr<Velmo::PixwellController> controller;
    QComboBox* typeCombo = nullptr;
    QComboBox* qualityCombo = nullptr;
    QComboBox* cameraCombo = nullptr;
    /// Item data: the long side in pixels, 0 for "Custom".
    QComboBox* sizeCombo = nullptr;
    QSpinBox* widthSpin = nullptr;
    QSpinBox* heightSpin = nullptr;
    /// Item data: height divided by width, 0 for a free ratio.
    QComboBox* ratioCombo = nullptr;
    QComboBox* exposureCombo = nullptr;
    QComboBox* formatCombo = nullptr;
    QCheckBox* emailCheck = nullptr;
    QCheckBox* alphaCheck = nullptr;
    Table typeTable;
    Table qualityTable;
    Table exposureTable;
    Table cameraTable;
};
