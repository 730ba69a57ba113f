/*
 * Declares the panel whose methods fall into two groups: one runs the tree, the toolbar and the
 * core's messages, the other the property panes. They meet in the tree's selection, which both
 * read by name, and in OnSelectionChanged, which the property handlers call after storing a switch
 * or flag. The constructor has to create the widgets before any of these methods can run.
 */
#pragma once

#include "core/messages/MessageListener.h"
#include "core/scenes/Scenes.h"

#include <QWidget>

#include <string>
#include <vector>

// The header uses these types only through pointers, so declarations are enough.
class DragDropReorderTreeWidget;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QTreeWidgetItem;
class QVBoxLayout;

/// The Scenes panel: a toolbar, the tree of scenes and animations, and the properties of the selected rows.
/// It keeps only names; it sends each edit to the core, and is rebuilt at the next tick after the core's answer.
class ScenesWidget : public QWidget, public Velmo::MessageListener {
    Q_OBJECT

public:
    explicit ScenesWidget(QWidget* parent);

    /// The playable animation that the selection stands for, or nothing.
    std::string GetSelectedAnimationName() const;

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;

protected:
    void enterEvent(QEvent* event) override;

private:
    using Names = std::vector<std::string>;
    // Defined in SceneProperties.cpp; here it is only passed by reference.
    struct NumberProperty;

    // ScenesWidget.cpp
    void SetupUi();
    QToolBar* CreateToolbar();
    void Subscribe();
    void RequestRebuild(const Names& selectAfterwards, bool scrollToThem);
    void Rebuild();
    void OnSelectionChanged();
    Names GetSelectedSceneNames() const;
    Names GetSelectedAnimationNames() const;
    void AddScene();
    void AddAnimation();
    void RemoveSelected();
    void UpdateScene();
    void PlayStop();
    void StopAnimationIfPresenting();
    void ToggleEditCameras();
    void SyncEditCameras(bool toggle);
    void ActivateScene(QTreeWidgetItem* item);
    void ShowContextMenu(const QPoint& position);

    // SceneProperties.cpp
    QVBoxLayout* CreatePaneGroupBox();
    void BuildScenePane();
    void BuildAnimationPane();
    void BuildMessagePane();
    QLineEdit* AddNumberField(QGridLayout* grid, const NumberProperty& property);
    // The setter runs for the selected animations if forAnimations is true, else for the selected
    // scenes.
    QCheckBox* CreateSwitch(const QString& text, bool (*setter)(const std::string&, bool), bool forAnimations);
    void ToggleProperties();
    void ShowScenePane();
    void ShowAnimationPane();
    void ShowMessagePane();
    void UpdateScenePane(const Names& scenes);
    void UpdateAnimationPane(const Names& animations);
    void OnSceneNameEdited();
    void OnAnimationNameEdited();
    void OnNumberEdited(QLineEdit* field, const NumberProperty& property);
    void OnCaptureFlagsChanged();

    // The widgets and actions belong to their Qt parents, so these pointers are never deleted
    // here. SetupUi sets them.
    DragDropReorderTreeWidget* tree;
    QAction* removeAction;
    QAction* updateAction;
    QAction* editCamerasAction;
    QAction* playStopAction;

    QPushButton* header;
    QStackedWidget* panes;
    QLineEdit* sceneNameField;
    // Filled once by BuildScenePane. The key is the bit that the box shows and changes.
    std::map<Velmo::SceneCaptureFlags, QCheckBox*> captureBoxes;
    QCheckBox* includeBox;
    QLineEdit* pauseTimeField;
    QLineEdit* transitionTimeField;
    QCheckBox* useSpeedBox;
    QLineEdit* cameraSpeedField;
    QLineEdit* animationNameField;
    QCheckBox* loopBox;

    // Starts true so that the first tick fills the tree without waiting for a message.
    bool rebuildPending = true;
    // The names to select after the next rebuild, which empties the list.
    Names reselectNames;
    // True from the request for a new or renamed row until the rebuild. Meanwhile, requests that
    // only keep the selection must not replace reselectNames.
    bool scrollToSelection = false;
};
