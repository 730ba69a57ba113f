// The editor's widgets: the previews, the map buttons and the properties, and what each change sets off.

#include "ui/materials/MaterialEditorDialog.h"

#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"
#include "ui/materials/ImageChoiceButton.h"
#include "ui/materials/MaterialPreviewWidget.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Stacks a heading over `content` in a new widget. Adding the layout hands it, and the widgets
// already in it, to the section. The section itself has no parent until the caller puts it in a
// layout.
QWidget* Section(const QString& title, QLayout* content) {
    auto* section = new QWidget;
    section->setObjectName("MaterialEditorSectionContainerWidget");
    section->setContentsMargins(5, 0, 5, 5);
    auto* layout = new QVBoxLayout(section);
    layout->setObjectName("MaterialSectionWidget");
    auto* label = new QLabel(title);
    label->setObjectName("MaterialEditorLabel");
    label->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addLayout(content);
    return section;
}

/// Shows a slider's value and takes a typed one; it is enabled while the slider is.
class SliderValueBox : public QSpinBox {
public:
    // The range, value, enabled state and accessible name are copied once, so the slider has to be
    // set up before the box is made. The two connections point at each other and still come to
    // rest, because setting a value that is already there emits nothing: typing 40 moves the
    // slider to 40, the slider sets the box to 40, and the chain ends.
    explicit SliderValueBox(QSlider* slider) : slider(slider) {
        setRange(slider->minimum(), slider->maximum());
        setValue(slider->value());
        setEnabled(slider->isEnabled());
        setAccessibleName(slider->accessibleName());
        connect(slider, &QSlider::valueChanged, this, &QSpinBox::setValue);
        connect(this, qOverload<int>(&QSpinBox::valueChanged), slider, &QSlider::setValue);
        // Qt has no signal for a widget being enabled or disabled, so the box watches the slider's
        // events instead.
        slider->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == slider && event->type() == QEvent::EnabledChange)
            setEnabled(slider->isEnabled());
        // The event is only watched: returning true would keep it from the slider itself.
        return false;
    }

private:
    QSlider* slider;
};

} // namespace

// Sliders get their range and starting value before their handlers are connected, so that building
// sets off no update of the material. Widgets made without a parent get one when their layout ends
// up in the dialog's own layout at the end.
void MaterialEditorDialog::BuildLayout(int side, int width3D, int button) {
    auto* column = new QVBoxLayout;

    // Previews.
    auto* previews = new QVBoxLayout;
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    header->setContentsMargins(0, 0, 0, 0);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto* title2D = new QLabel(QTr("2D"));
    auto* title3D = new QLabel(QTr("3D"));
    for (QLabel* title : {title2D, title3D}) {
        title->setObjectName("MaterialEditorSubheaderLabel");
        title->setContentsMargins(0, 0, 0, 0);
    }
    title2D->setMaximumWidth(side);
    title3D->setMaximumWidth(width3D);
    headerRow->addWidget(title2D);
    headerRow->addSpacerItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    headerRow->addWidget(title3D);
    previews->addWidget(header);

    auto* previewRow = new QWidget;
    auto* previewLayout = new QHBoxLayout(previewRow);
    // Without an image the 2D label is not made and `label2D` stays null, so code that updates it
    // has to test it first.
    if (const QImage image = PreviewImage(*data); !image.isNull()) {
        label2D = new QLabel(this);
        label2D->setObjectName("MaterialPreviewWidget2D");
        // The image is stretched to a square whatever its shape: 400 by 200 pixels fill `side` by
        // `side` as well.
        label2D->setPixmap(QPixmap::fromImage(image.scaled(side, side, Qt::IgnoreAspectRatio)));
        label2D->setMaximumSize(side, side);
        label2D->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        previewLayout->addWidget(label2D, 0, Qt::AlignLeft);
        previewLayout->setContentsMargins(0, 0, 0, 0);
    }
    preview3D = new MaterialPreviewWidget(this);
    preview3D->setFixedSize(width3D, side);
    preview3D->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    preview3D->active = true;
    preview3D->setObjectName("MaterialPreviewWidget3D");
    preview3D->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(preview3D, 1, Qt::AlignRight);
    previews->addWidget(previewRow);
    column->addWidget(Section(QTr("PREVIEWS"), previews));

    // Maps.
    auto* maps = new QHBoxLayout;
    colorButton = new QPushButton(QTr("Color"));
    colorButton->setFixedSize(button, button);
    colorButton->setObjectName("MaterialColorPickerButton");
    colorButton->setStyleSheet("QWidget { text-align: center;}");
    colorButton->setEnabled(!previewOnly);
    if (!previewOnly)
        colorButton->setToolTip(QTr("Click to select color"));
    connect(colorButton, &QPushButton::clicked, this, &MaterialEditorDialog::colorClicked);
    maps->addWidget(colorButton);
    // Makes one map button and adds it to the row. The literals are marked with TrNoop at the
    // calls and translated here, since QTr gets only a variable.
    const auto slot = [&](const char* label, const char* tip) {
        auto* made = new ImageChoiceButton(this, QTr(label), QTr(tip), data->name, !previewOnly);
        made->setFixedSize(button, button);
        maps->addWidget(made);
        return made;
    };
    textureSlot = slot(TrNoop("Texture"), TrNoop("Click to select texture map"));
    bumpSlot = slot(TrNoop("Bump"), TrNoop("Click to select bump map"));
    cutoutSlot = slot(TrNoop("Cutout"), TrNoop("Click to select cutout map"));
    // The callbacks are set once the members hold the buttons, and they read the member when they
    // run. Only the texture passes true.
    textureSlot->changedCallback = [this] { OnMapChanged(textureSlot, true); };
    bumpSlot->changedCallback = [this] { OnMapChanged(bumpSlot, false); };
    cutoutSlot->changedCallback = [this] { OnMapChanged(cutoutSlot, false); };
    column->addWidget(Section(QTr("MAPS"), maps));

    // Properties.
    auto* grid = new QGridLayout;
    nameField = new QLineEditEx(QString::fromStdString(data->name));
    nameField->setObjectName("MaterialNameField");
    connect(nameField, &QLineEdit::editingFinished, this, &MaterialEditorDialog::onNameChanged);
    grid->addWidget(new QLabel(QTr("Name")), 0, 0);
    grid->addWidget(nameField, 0, 1);

    auto* scaleLabels = new QVBoxLayout;
    scaleLabels->addWidget(new QLabel(QTr("Horizontal Scale")));
    scaleLabels->addWidget(new QLabel(QTr("Vertical Scale")));
    grid->addLayout(scaleLabels, 1, 0);
    auto* scaleFields = new QVBoxLayout;
    horizontalField = new QLineEditEx("12'");
    horizontalField->setObjectName("MaterialHorizontalScaleField");
    verticalField = new QLineEditEx("12'");
    verticalField->setObjectName("MaterialVerticalScaleField");
    scaleFields->addWidget(horizontalField);
    scaleFields->addWidget(verticalField);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addLayout(scaleFields);
    lockButton = new QPushButton;
    lockButton->setIconSize({30, 30});
    // Buttons in a QDialog are auto-default unless told otherwise, and Return in a scale field
    // could then press the lock.
    lockButton->setAutoDefault(false);
    lockButton->setObjectName("MaterialAspectLockButton");
    scaleRow->addWidget(lockButton);
    grid->addLayout(scaleRow, 1, 1);
    // The edited field is passed first, so the vertical field's handler passes the two the other
    // way round. ConvertAndValidate runs before SendScales, so that the scales go out only after
    // the check.
    connect(horizontalField, &QLineEdit::editingFinished, this, [this] {
        ConvertAndValidate(horizontalField, verticalField);
        SendScales();
    });
    connect(verticalField, &QLineEdit::editingFinished, this, [this] {
        ConvertAndValidate(verticalField, horizontalField);
        SendScales();
    });
    connect(lockButton, &QPushButton::clicked, this, [this] {
        UpdateScaleLock(!scaleLocked);
        SendScales();
        RefreshPreview(false);
    });

    // Fills one row of the grid. `box` and `slider` are references to the dialog's pointers, so
    // each call sets two members. The slider gets its range and accessible name before
    // SliderValueBox copies them. Rows start at 2 because the name and the scales take 0 and 1.
    const auto property = [&](int row, const char* text, int maximum, QCheckBox*& box, QSlider*& slider) {
        box = new QCheckBox(QTr(text));
        slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, maximum);
        slider->setValue(0);
        slider->setAccessibleName(QTr(text));
        auto* value = new SliderValueBox(slider);
        auto* line = new QHBoxLayout;
        line->addWidget(slider, 1);
        line->addWidget(value);
        grid->addWidget(box, row, 0);
        grid->addLayout(line, row, 1);
    };
    property(2, TrNoop("Transparency"), 255, transparencyBox, transparencySlider);
    property(3, TrNoop("Reflection: Direct"), 100, directBox, directSlider);
    property(4, TrNoop("Reflection: Oblique"), 100, obliqueBox, obliqueSlider);
    property(5, TrNoop("Gloss"), 100, glossBox, glossSlider);
    // The number boxes are not listed, because each follows its slider through the event filter.
    for (QWidget* control : std::initializer_list<QWidget*>{
             nameField, horizontalField, verticalField, lockButton, transparencyBox, directBox, obliqueBox, glossBox,
             transparencySlider, directSlider, obliqueSlider, glossSlider})
        control->setEnabled(!previewOnly);
    UpdateScaleLock(true);

    connect(transparencySlider, &QSlider::valueChanged, this, &MaterialEditorDialog::transparencyChanged);
    connect(directSlider, &QSlider::valueChanged, this, &MaterialEditorDialog::r0Changed);
    connect(obliqueSlider, &QSlider::valueChanged, this, &MaterialEditorDialog::r90Changed);
    connect(glossSlider, &QSlider::valueChanged, this, &MaterialEditorDialog::glossChanged);
    // Transparency goes out with the colour through SendColor, whereas the three properties below
    // have a `Fraction` each. Checking or clearing the box enables the slider to match, but a
    // preview-only dialog keeps it disabled.
    connect(transparencyBox, &QCheckBox::stateChanged, this, [this] {
        transparencySlider->setEnabled(IsChecked(transparencyBox) && !previewOnly);
        RefreshPreview(false);
        SendColor();
    });
    // The inner lambda copies its arguments, since it runs long after this call has returned and
    // references to them would dangle.
    const auto fractionBox = [this](QCheckBox* box, QSlider* slider, int which) {
        connect(box, &QCheckBox::stateChanged, this, [this, box, slider, which] {
            slider->setEnabled(IsChecked(box) && !previewOnly);
            RefreshPreview(false);
            SendFraction(box, slider, which);
        });
    };
    fractionBox(directBox, directSlider, kDirect);
    fractionBox(obliqueBox, obliqueSlider, kOblique);
    fractionBox(glossBox, glossSlider, kGloss);
    column->addWidget(Section(QTr("PROPERTIES"), grid));

    // A preview-only dialog has no Cancel button, and asking for it would give null; hence the
    // test below before it is named and connected.
    auto* buttons = new QDialogButtonBox(
        previewOnly ? QDialogButtonBox::Ok : QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    buttons->button(QDialogButtonBox::Ok)->setText(QTr("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &MaterialEditorDialog::onOK);
    if (!previewOnly) {
        buttons->button(QDialogButtonBox::Cancel)->setText(QTr("Cancel"));
        connect(buttons, &QDialogButtonBox::rejected, this, &MaterialEditorDialog::onCancel);
    }

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addLayout(column);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);
}
