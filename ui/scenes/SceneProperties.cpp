/*
 * Builds the panes below the tree, fills them from the selected rows and writes edits back. Values
 * are read from the core whenever the selection is shown, and an edit goes from a widget's signal
 * through its handler to a setter, once for each selected name. One pane can stand for several
 * scenes, so boxes have a partial state and number fields the word "varies"; the handlers must
 * recognize both and store nothing for them. Filling a widget must not look like an edit: boxes
 * are filled with their signals blocked, and fields are told apart by their modified flag.
 */
#include "ui/scenes/ScenesWidget.h"

#include "core/notifications/UI.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"
#include "ui/scenes/DragDropReorderTreeWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

using namespace Velmo;
using namespace Velmo::Scenes;

/// One number of a scene, as its field shows and edits it.
struct ScenesWidget::NumberProperty {
    const char* objectName;
    QString label;
    QString unit;
    double (*get)(const std::string&);
    bool (*set)(const std::string&, double);
    // Answers whether the text is acceptable and which number it means. The second string receives
    // the message that the user sees on a refusal.
    std::pair<bool, double> (*validate)(const std::string&, std::string&);
};

namespace {

using Names = std::vector<std::string>;

// These are indexes into the stack, so they must keep the order in which SetupUi calls the three
// Build functions.
enum Pane { kScenePane, kAnimationPane, kMessagePane };

/// Shows whether the test holds for all the names, for some or for none, and answers whether it holds for any.
bool ShowSwitch(QCheckBox* box, const Names& names, const std::function<bool(const std::string&)>& test) {
    // With three names, a count of 3 gives a checked box, 0 an unchecked one, and 1 or 2 a partial
    // one.
    const auto count = std::ranges::count_if(names, test);
    const bool mixed = count > 0 && count < std::ssize(names);
    // Without the blocker, stateChanged would run the handler that stores the box's value in the
    // selected rows and then refreshes this pane again.
    const QSignalBlocker quiet(box);
    // Tristate is on only while the values differ, so that a user's clicks on a uniform box go
    // between on and off. A click on a partial box leads to checked.
    box->setTristate(mixed);
    box->setCheckState(mixed ? Qt::PartiallyChecked : count > 0 ? Qt::Checked : Qt::Unchecked);
    return count > 0;
}

void ShowNumber(QLineEdit* field, const Names& scenes, double (*get)(const std::string&)) {
    // The list must not be empty.
    const double first = get(scenes.front());
    // The stored numbers are compared, not their texts: 12.31 and 12.34 would both read "12.3" but
    // give "varies".
    const bool same = std::ranges::all_of(scenes, [&](const std::string& scene) { return get(scene) == first; });
    // setText also clears the modified flag, which is what lets TakeEdit see this text as
    // untouched.
    field->setText(same ? QString::number(first, 'g', 3) : QTr("varies"));
}

// A name belongs to one row, so with several selected the field is empty and disabled.
void ShowName(QLineEdit* field, const Names& names) {
    field->setText(names.size() == 1 ? QString::fromStdString(names[0]) : QString());
    field->setEnabled(names.size() == 1);
}

QLineEdit* AddNameRow(QBoxLayout* pane, const char* objectName) {
    // The widgets get no parent here; adding the row to the pane's layout hands them to the group
    // box.
    auto* field = new QLineEditEx;
    field->setObjectName(objectName);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Tr("Name:")));
    row->addWidget(field);
    pane->addLayout(row);
    return field;
}

/// The text, once, if the user has changed it. A field shows three digits, so an untouched one must store nothing.
std::optional<std::string> TakeEdit(QLineEdit* field) {
    if (!field->isModified())
        return std::nullopt;
    // editingFinished can come twice for one edit, at Return and again when the field loses the
    // focus. Clearing the flag before the text is used makes the second one find nothing.
    field->setModified(false);
    return field->text().toStdString();
}

// Stores a new name if exactly one row is selected and the name differs. The validator gets the
// old name too, and a refused name is replaced in the field by the old one: typing "Scene 1" for
// "Scene 2" while "Scene 1" exists brings back "Scene 2".
void Rename(QLineEdit* field, const Names& names, auto validate, auto rename) {
    const auto newName = TakeEdit(field);
    if (!newName || names.size() != 1 || *newName == names[0])
        return;
    if (std::string message; validate(names[0], *newName, message)) {
        rename(names[0], *newName);
    } else {
        UI::ShowError(message);
        ShowName(field, names);
    }
}

} // namespace

QVBoxLayout* ScenesWidget::CreatePaneGroupBox() {
    auto* box = new QGroupBox;
    box->setObjectName("groupBox");
    panes->addWidget(box);
    return new QVBoxLayout(box);
}

void ScenesWidget::BuildScenePane() {
    QVBoxLayout* pane = CreatePaneGroupBox();
    sceneNameField = AddNameRow(pane, "nameLE");
    connect(sceneNameField, &QLineEdit::editingFinished, this, &ScenesWidget::OnSceneNameEdited);

    // This list is the one place that names the flags with a box. Filling the pane and storing the
    // flags both go through captureBoxes.
    for (const auto& [flag, text] : {std::pair{kCaptureCamera, QTr("Camera")},
                                     {kCaptureLayers, QTr("Layers")},
                                     {kCaptureSunAndShadows, QTr("Sun And Shadows")},
                                     {kCaptureVisualStyles, QTr("Visual Styles")}}) {
        pane->addWidget(captureBoxes[flag] = new QCheckBox(text));
        connect(captureBoxes[flag], &QCheckBox::stateChanged, this, &ScenesWidget::OnCaptureFlagsChanged);
    }
    pane->addWidget(includeBox = CreateSwitch(Tr("Include in Playback"), SetIncludeInAnimation, false));

    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    pauseTimeField = AddNumberField(
        grid, {"pauseTimeLE", Tr("Pause Time:"), Tr("Seconds"), GetPauseTime, SetPauseTime, IsValidScenePauseTime});
    transitionTimeField = AddNumberField(grid, {"transTimeLE", Tr("Transition Time:"), Tr("Seconds"), GetTransitionTime,
                                                SetTransitionTime, IsValidSceneTransitionTime});
    useSpeedBox = CreateSwitch(Tr("Use Camera Speed"), SetUseCameraSpeed, false);
    // The box takes the next free row and spans all the columns.
    grid->addWidget(useSpeedBox, grid->rowCount(), 0, 1, -1);
    cameraSpeedField = AddNumberField(
        grid, {"speedLE", Tr("Camera Speed:"), Tr("mph"), GetCameraSpeed, SetCameraSpeed, IsValidSceneCameraSpeed});
    pane->addLayout(grid);
}

void ScenesWidget::BuildAnimationPane() {
    QVBoxLayout* pane = CreatePaneGroupBox();
    animationNameField = AddNameRow(pane, "AnimationNameLE");
    connect(animationNameField, &QLineEdit::editingFinished, this, &ScenesWidget::OnAnimationNameEdited);
    pane->addWidget(loopBox = CreateSwitch(Tr("Continuous loop"), SetAnimationLoop, true));
    pane->addStretch();
}

void ScenesWidget::BuildMessagePane() {
    auto* label = new QLabel(Tr("Select a Scene or Animation to view and modify its properties."));
    label->setObjectName("message label");
    label->setWordWrap(true);
    CreatePaneGroupBox()->addWidget(label, 0, Qt::AlignTop);
}

QLineEdit* ScenesWidget::AddNumberField(QGridLayout* grid, const NumberProperty& property) {
    auto* field = new QLineEditEx;
    field->setObjectName(property.objectName);
    field->setMaximumWidth(field->fontMetrics().averageCharWidth() * 11);
    // The lambda copies the property, because callers pass a temporary that is gone by the time
    // the user edits the field.
    connect(field, &QLineEdit::editingFinished, this, [=, this] { OnNumberEdited(field, property); });
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(property.label), row, 0);
    grid->addWidget(field, row, 1);
    grid->addWidget(new QLabel(property.unit), row, 2);
    return field;
}

// Makes a box that sends its state to the setter for each selected row of one kind.
QCheckBox* ScenesWidget::CreateSwitch(const QString& text, bool (*setter)(const std::string&, bool),
                                      bool forAnimations) {
    auto* box = new QCheckBox(text);
    connect(box, &QCheckBox::stateChanged, this, [=, this](int state) {
        // A partial state means that the rows differ, so it must not be written to them.
        if (state != Qt::PartiallyChecked)
            for (const std::string& name : tree->GetSelectedNames(forAnimations))
                setter(name, state == Qt::Checked);
        // Other widgets depend on this one, such as the camera speed field on its switch, so the
        // pane is refreshed. ShowSwitch blocks signals, which keeps this from recursing.
        OnSelectionChanged();
    });
    return box;
}

void ScenesWidget::ToggleProperties() {
    // isHidden() tells whether the panes themselves were hidden, so a hidden window does not count
    // as collapsed.
    const bool expand = panes->isHidden();
    panes->setVisible(expand);
    header->setIcon(
        QIcon(expand ? ":/Images/Scenes/button_scene_collapse.png" : ":/Images/Scenes/button_scene_expand.png"));
}

void ScenesWidget::ShowScenePane() {
    header->setText("  " + QTr("SCENE PROPERTIES"));
    panes->setCurrentIndex(kScenePane);
}

void ScenesWidget::ShowAnimationPane() {
    header->setText("  " + QTr("ANIMATION PROPERTIES"));
    panes->setCurrentIndex(kAnimationPane);
}

void ScenesWidget::ShowMessagePane() {
    header->setText("  " + QTr("SCENES AND ANIMATIONS"));
    panes->setCurrentIndex(kMessagePane);
}

// Needs at least one scene. The switches are filled first, because their results decide which
// fields can be edited.
void ScenesWidget::UpdateScenePane(const Names& scenes) {
    ShowName(sceneNameField, scenes);
    for (const auto& capture : captureBoxes)
        ShowSwitch(capture.second, scenes,
                   [&](auto& scene) { return GetPropertiesToCapture(scene).second & capture.first; });
    // Valid only after the loop above. A partial box counts too: one scene that captures the
    // camera is enough.
    const bool anyCamera = captureBoxes[kCaptureCamera]->checkState() != Qt::Unchecked;
    const bool anyIncluded = ShowSwitch(includeBox, scenes, GetIncludeInAnimation);
    const bool anySpeed = ShowSwitch(useSpeedBox, scenes, GetUseCameraSpeed);
    ShowNumber(pauseTimeField, scenes, GetPauseTime);
    ShowNumber(transitionTimeField, scenes, GetTransitionTime);
    ShowNumber(cameraSpeedField, scenes, GetCameraSpeed);

    // Looks for the first scene whose include flag differs from that of scenes[0], so that one
    // scene of each state is tested. If scenes[0] is included and in an animation, but the first
    // one not included is in none, the box is disabled.
    const auto differing = std::ranges::find(scenes, !GetIncludeInAnimation(scenes[0]), GetIncludeInAnimation);
    includeBox->setEnabled(!GetAnimationForScene(scenes[0]).empty() &&
                           (differing == scenes.end() || !GetAnimationForScene(*differing).empty()));
    // The conditions build up: times need an included scene, the speed switch also a captured
    // camera, and the speed itself also the switch. These may come from different scenes of the
    // selection.
    pauseTimeField->setEnabled(anyIncluded);
    transitionTimeField->setEnabled(anyIncluded);
    useSpeedBox->setEnabled(anyIncluded && anyCamera);
    cameraSpeedField->setEnabled(anyIncluded && anyCamera && anySpeed);
}

void ScenesWidget::UpdateAnimationPane(const Names& animations) {
    ShowName(animationNameField, animations);
    ShowSwitch(loopBox, animations, GetAnimationLoop);
}

void ScenesWidget::OnSceneNameEdited() {
    Rename(sceneNameField, GetSelectedSceneNames(), IsValidSceneName, SetSceneName);
}

void ScenesWidget::OnAnimationNameEdited() {
    Rename(animationNameField, GetSelectedAnimationNames(), IsValidAnimationName, SetAnimationName);
}

void ScenesWidget::OnNumberEdited(QLineEdit* field, const NumberProperty& property) {
    const Names scenes = GetSelectedSceneNames();
    const auto text = TakeEdit(field);
    // TakeEdit has run by now, so the edit counts as used even when it is dropped here. An emptied
    // field is not read as zero.
    if (scenes.empty() || !text || text->empty() || *text == Tr("varies"))
        return;
    std::string message;
    const auto [valid, value] = property.validate(*text, message);
    if (!valid) {
        UI::ShowError(message);
        // The refused text gives way to the stored number of the first scene.
        return ShowNumber(field, {scenes[0]}, property.get);
    }
    // Every selected scene gets the same number, so "varies" turned into 3 stores 3 in each.
    for (const std::string& scene : scenes)
        property.set(scene, value);
}

void ScenesWidget::OnCaptureFlagsChanged() {
    for (const std::string& scene : GetSelectedSceneNames()) {
        // Starting from the scene's own flags keeps the bits of partial boxes and any bits that
        // have no box. If one scene captures layers and another does not, a click on Camera
        // changes the camera bit in both and leaves that difference alone.
        unsigned flags = GetPropertiesToCapture(scene).second;
        for (const auto& [flag, box] : captureBoxes)
            if (box->checkState() != Qt::PartiallyChecked)
                flags = box->isChecked() ? flags | flag : flags & ~flag;
        SetPropertiesToCapture(scene, static_cast<SceneCaptureFlags>(flags));
    }
    // The speed switch and field depend on the Camera box and must follow it.
    OnSelectionChanged();
}
