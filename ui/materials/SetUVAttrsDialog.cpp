/*
 * Reads the five fields as one placement of the texture and writes it to the selected faces, or
 * deletes the placements stored for them. Apply and Reset both start from GetSelectedFaces, which
 * keeps the faces whose history is the one being edited, and both stop with a message box if it
 * fails or finds none. The fields hold what the user wants of the picture, while the transform is
 * built from the inverse values. Neither button closes the dialog, so a placement can be tried
 * several times.
 */
#include "ui/materials/SetUVAttrsDialog.h"

#include "core/groupedit/GroupEdit.h"
#include "core/selection/Selection.h"
#include "core/units/StringConversion.h"
#include "gryph/Attributes.h"
#include "gryph/Objects.h"
#include "gryph/math/Transf3d.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"
#include "ui/mainwindow/QtMainWindow.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Velmo;

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

// Without a main window the message is dropped.
void Tell(QtMainWindow::MessageBoxKind kind, const QString& text) {
    if (QtMainWindow* window = GetMainWindow())
        window->ShowMessageBox(kind, kind == QtMainWindow::kWarningBox ? QTr("Warning") : QTr("Error"), text);
}

// Translates the text itself, so callers pass it untranslated.
QLabel* Header(const char* text) {
    auto* label = new QLabel(QTr(text));
    label->setObjectName("DialogHeader");
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return label;
}

QFrame* Separator() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The maximum stays at Qt's default of 99.99. Negative factors are allowed and mirror the picture;
// 0 can be entered too, which is why Apply tests for it.
QDoubleSpinBox* ScaleBox() {
    auto* box = new QDoubleSpinBox;
    box->setMinimum(-100.0);
    box->setDecimals(4);
    box->setSingleStep(0.01);
    box->setValue(1.0);
    return box;
}

/// Minus the length typed; 0 for a text that is no length.
double Offset(const QLineEditEx* field) {
    const auto [parsed, value] = StringConversion::StringToLinearValue(field->text().toStdString(), false);
    // A typed 3 becomes -3, in line with the inverse scale and turn in Apply. A text that does not
    // parse counts as no shift and raises no message.
    return parsed ? -value : 0.0;
}

} // namespace

SetUVAttrsDialog::SetUVAttrsDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QTr("Adjust Material Placement"));
    setMinimumWidth(300);
    auto* form = new QFormLayout(this);

    horizontalScale = ScaleBox();
    verticalScale = ScaleBox();
    const QString zero = QString::fromStdString(StringConversion::LinearValueToString(0.0, false));
    horizontalOffset = new QLineEditEx(zero);
    horizontalOffset->setObjectName("UVDialogUOffset");
    verticalOffset = new QLineEditEx(zero);
    verticalOffset->setObjectName("UVDialogVOffset");
    rotation = new QDoubleSpinBox;
    rotation->setRange(-360.0, 360.0);
    rotation->setDecimals(4);
    rotation->setSingleStep(1.0);
    rotation->setValue(0.0);

    horizontalScale->setToolTip(QTr("Scale the placement of this Material horizontally"));
    verticalScale->setToolTip(QTr("Scale the placement of this Material vertically"));
    horizontalOffset->setToolTip(QTr("Offset the placement of this Material horizontally, using Velmo canvas units"));
    verticalOffset->setToolTip(QTr("Offset the placement of this Material vertically, using Velmo canvas units"));
    rotation->setToolTip(QTr("Rotate the placement of this Material"));

    form->addRow(Header("Scale"));
    form->addRow(QTr("Horizontal Scale:"), horizontalScale);
    form->addRow(QTr("Vertical Scale:"), verticalScale);
    form->addRow(Separator());
    form->addRow(Header("Offset"));
    auto* uLabel = new QLabel(QTr("Horizontal Offset:"));
    uLabel->setObjectName("UOffsetLabel");
    form->addRow(uLabel, horizontalOffset);
    auto* vLabel = new QLabel(QTr("Vertical Offset:"));
    vLabel->setObjectName("VOffsetLabel");
    form->addRow(vLabel, verticalOffset);
    form->addRow(Separator());
    form->addRow(Header("Rotation"));
    form->addRow(QTr("Rotation (degrees):"), rotation);

    auto* buttonsRow = new QWidget;
    auto* row = new QHBoxLayout(buttonsRow);
    row->setContentsMargins(0, 10, 0, 0);
    auto* apply = new QPushButton(QTr("Apply"));
    apply->setToolTip(QTr("Apply Material placement changes to the selected faces"));
    auto* reset = new QPushButton(QTr("Reset"));
    reset->setToolTip(QTr("Reset the Materials of the selected faces to their default placement"));
    row->addWidget(apply);
    row->addWidget(reset);
    form->addRow(buttonsRow);
    connect(apply, &QPushButton::clicked, this, &SetUVAttrsDialog::Apply);
    connect(reset, &QPushButton::clicked, this, &SetUVAttrsDialog::Reset);

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal);
    close->button(QDialogButtonBox::Close)->setText(QTr("Close"));
    // A Close button has the reject role, so the box emits rejected; reject hides the dialog and
    // leaves the fields as they are.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(close);
}

// Appends the faces to the list, with the first selected object leading if it is a face. The list
// must come in empty, because its last entry after the first collect is taken to be that object.
// With 9 selected first and 7, 9, 12 in the selection, the result is 9, 7, 12. On a failure the
// list may be partly filled, and Apply and Reset then drop it.
Gryph::Result SetUVAttrsDialog::GetSelectedFaces(std::vector<std::uint64_t>& faces) {
    Gryph::Result result;
    const Gryph::HistoryID history = GroupEdit::GetEditingHistoryID();
    if (!Selection::HasSelections())
        return result;
    Gryph::ObjectID skipped = Gryph::INVALID_ID;
    const auto collect = [&](const Gryph::GroupInstancePath& path, std::vector<std::uint64_t>& into) {
        if (path.GetFinalHistoryID() != history || path.GetFinalObjectID() == skipped)
            return;
        Gryph::nObjectType type = Gryph::nObjectType::Unspecified;
        // Each query overwrites the shared result, so it has to be tested after each call, or a
        // later success would hide a failure.
        result = Gryph::APIGetObjectTypeReadOnly(history, path.GetFinalObjectID(), type);
        if (result && type == Gryph::nObjectType::Face)
            into.push_back(path.GetFinalObjectID());
    };
    collect(Selection::GetFirstSelectedObject(), faces);
    if (!result)
        return result;
    if (!faces.empty())
        skipped = faces.back();
    for (const Gryph::GroupInstancePath& path : Selection::GetSelections()) {
        collect(path, faces);
        if (!result)
            break;
    }
    return result;
}

void SetUVAttrsDialog::Apply() {
    // Tested before anything else, since both values are divisors below.
    if (horizontalScale->value() == 0.0 || verticalScale->value() == 0.0)
        return Tell(QtMainWindow::kCriticalBox, QTr("Scale cannot be zero."));
    std::vector<std::uint64_t> faces;
    if (const Gryph::Result result = GetSelectedFaces(faces); !result)
        return Tell(QtMainWindow::kCriticalBox, QTr(result.GetErrorString()));
    if (faces.empty())
        return Tell(QtMainWindow::kWarningBox, QTr("No faces selected."));

    // The transform works in the inverse sense of the fields: a scale of 2 gives 0.5, a rotation
    // of 90 degrees gives -1.5708 radians, and the lengths come back negated from Offset. A
    // negative scale keeps its sign, so -2 gives -0.5.
    const double su = 1.0 / horizontalScale->value(), sv = 1.0 / verticalScale->value();
    const Gryph::Transf3d turn =
        Gryph::Transf3d::rotation(Gryph::Line3d({0, 0, 0}, {0, 0, 1}), rotation->value() * kDegreesToRadians * -1.0);
    const Gryph::Transf3d scale = Gryph::Transf3d::scaling({0, 0, 0}, {su, sv, 1.0});
    const Gryph::Transf3d shift = Gryph::Transf3d::translation({Offset(horizontalOffset), Offset(verticalOffset), 0.0});
    // The factors do not commute: another order gives another placement as soon as an offset is
    // combined with a turn or a scale.
    const Gryph::Transf3d placement = (shift * turn) * scale;
    if (!Gryph::APISetFaceUVDataAttributes(GroupEdit::GetEditingHistoryID(), faces, placement, false))
        Tell(QtMainWindow::kCriticalBox, QTr("Error occured setting UV attributes."));
}

void SetUVAttrsDialog::Reset() {
    std::vector<std::uint64_t> faces;
    if (const Gryph::Result result = GetSelectedFaces(faces); !result)
        return Tell(QtMainWindow::kCriticalBox, QTr(result.GetErrorString()));
    if (faces.empty())
        return Tell(QtMainWindow::kWarningBox, QTr("No faces selected."));
    const Gryph::HistoryID history = GroupEdit::GetEditingHistoryID();
    Gryph::ObjectIDs doomed;
    // The placements of all faces are collected before any is deleted, so a failing query leaves
    // the faces untouched. A face may contribute none or several, and they go in one call.
    for (const std::uint64_t face : faces) {
        Gryph::ObjectIDs placements;
        if (const Gryph::Result result =
                Gryph::APIGetObjectsByTypeReadOnly(history, face, Gryph::nObjectType::FaceUV, placements, false);
            !result)
            return Tell(QtMainWindow::kCriticalBox, QTr(result.GetErrorString()));
        doomed.insert(doomed.end(), placements.begin(), placements.end());
    }
    // No placement is stored on any of the faces, so there is nothing to delete and no message.
    if (doomed.empty())
        return;
    if (const Gryph::Result result = Gryph::APIDeleteObjects(history, doomed); !result)
        Tell(QtMainWindow::kCriticalBox, QTr(result.GetErrorString()));
}
