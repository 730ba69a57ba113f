#pragma once

#include "core/materials/MaterialData.h"
#include "core/materials/MaterialPreview.h"

#include <QColor>
#include <QDialog>
#include <QImage>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

class ImageChoiceButton;
class MaterialPreviewWidget;
class QCheckBox;
class QColorDialogEx;
class QLabel;
class QLineEdit;
class QLineEditEx;
class QPushButton;
class QSlider;

/// Edits one material: colour, texture, bump and cutout maps, tile size, transparency, reflections, gloss and name.
/// Every change shows at once on the material in the view, and in a flat and a turning preview here. The caller's
/// record is written in place; the caller stores it when `exec()` returns Accepted. Any other ending puts the
/// material in the view back as the model has it. `previewOnly` shows a material without letting it be changed.
class MaterialEditorDialog : public QDialog {
    Q_OBJECT

public:
    MaterialEditorDialog(QWidget* parent, Velmo::Materials::MaterialData* data, std::uint64_t materialId,
                         bool previewOnly);
    ~MaterialEditorDialog() override;

    /// Ends as Cancel does, also for Escape and the window's close button.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

public slots:
    void onOK();
    void onCancel();
    void r0Changed();
    void r90Changed();
    void glossChanged();
    void transparencyChanged();
    std::pair<double, double> GetDimensions();
    bool UpdateMaterial();
    bool IsMapChanged(const char* key, const ImageChoiceButton* slot) const;
    void ConvertAndValidate(QLineEdit* edited, QLineEdit* other);
    void colorClicked();
    void onNameChanged();
    void colorChanged(const QColor& color);

private:
    enum Fraction { kDirect, kOblique, kGloss };

    static QImage PreviewImage(const Velmo::Materials::MaterialData& data);
    void BuildLayout(int side, int width3D, int button);
    void LoadMaterial();
    void RefreshPreview(bool mapsChanged);
    void UpdateScaleLock(bool locked);
    void FitScaleToImage(ImageChoiceButton* slot);
    void UpdateColorButton();
    void OnMapChanged(ImageChoiceButton* slot, bool isTexture);
    void SendColor();
    void SendFraction(QCheckBox* box, QSlider* slider, int which);
    void SendScales();
    Gryph::Color CurrentColor() const;
    static bool IsChecked(const QCheckBox* box);

    MaterialPreviewWidget* preview3D = nullptr;
    Velmo::MaterialPreviewInfo previewInfo;
    int side2D = 0;
    QColorDialogEx* colorDialog = nullptr;
    QPushButton* colorButton = nullptr;
    ImageChoiceButton* textureSlot = nullptr;
    ImageChoiceButton* bumpSlot = nullptr;
    ImageChoiceButton* cutoutSlot = nullptr;
    QColor currentColor;
    Velmo::Materials::MaterialData* data;
    std::uint64_t materialId;
    QLineEditEx* nameField = nullptr;
    QLineEditEx* horizontalField = nullptr;
    QLineEditEx* verticalField = nullptr;
    bool previewOnly;
    bool scaleLocked = true;
    bool loaded = false;
    QSlider* transparencySlider = nullptr;
    QSlider* directSlider = nullptr;
    QSlider* obliqueSlider = nullptr;
    QSlider* glossSlider = nullptr;
    QCheckBox* transparencyBox = nullptr;
    QCheckBox* directBox = nullptr;
    QCheckBox* obliqueBox = nullptr;
    QCheckBox* glossBox = nullptr;
    /// Each fraction's control as it was loaded, none where unchecked, in the order of `Fraction`. A control the user
    /// left alone leaves its stored text alone, also one that the dialog cannot read.
    std::array<std::optional<int>, 3> loadedFractions;
    QPushButton* lockButton = nullptr;
    QLabel* label2D = nullptr;
    /// Whether the dialog has ended, so that the material is put back once.
    bool ended = false;
};
