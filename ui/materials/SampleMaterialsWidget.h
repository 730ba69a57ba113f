#pragma once

#include "core/materials/SampleMaterials.h"
#include "core/messages/MessageListener.h"

#include <QTimer>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

class QAction;
class QGridLayout;
class QLabel;
class QLineEditEx;
class QScrollArea;
class QToolBar;
class QToolButtonContextMenu;
class WaitingSpinner;

/// Shows one node of the sample collections as a grid of tiles: folders, then sketch files, then materials, each by
/// name. A click opens a folder or copies a material into the sketch; a right click previews a material. The core
/// answers every request later; a spinner covers the grid if the answer is slow.
class SampleMaterialsWidget : public QWidget, public Velmo::MessageListener {
    Q_OBJECT

public:
    explicit SampleMaterialsWidget(QWidget* parent);

    /// Makes `root` the collection shown, on `current` if that is a node; `refresh` shows it at once.
    void SetRoot(Velmo::SampleNode root, Velmo::SampleNode current, bool refresh);
    /// Reads the node shown again from the disk.
    void Reload();
    /// The path of the node shown last; empty before the first.
    std::string GetCurrentPath() const { return currentPath; }
    /// The tiles, in grid order.
    const std::vector<QToolButtonContextMenu*>& GetButtons() const { return buttons; }

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;

public slots:
    void OnFilterTextChanged(QString filter);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetupUi();
    Velmo::SampleNode CurrentNode() const;
    void ShowCurrentNode();
    void BuildGrid(const std::vector<Velmo::SampleNode>& children);
    QToolButtonContextMenu* CreateNodeButton(Velmo::SampleNode node);
    void LayoutGrid();
    void NavigateTo(Velmo::SampleNode node);
    void NavigateUp();
    void ClearFilter();
    void StartSpinner();
    void StopSpinner();
    void CopyToSketch(Velmo::SampleNode node);
    void ShowMaterialMenu(Velmo::SampleNode node, QToolButtonContextMenu* button, const QPoint& position);
    void PreviewMaterial(Velmo::SampleNode node);
    void ShowBackgroundMenu(const QPoint& position);

    QToolBar* toolbar = nullptr;
    QAction* navigateUpAction = nullptr;
    QWidget* buttonHolder = nullptr;
    QGridLayout* gridLayout = nullptr;
    std::vector<QToolButtonContextMenu*> buttons;
    QScrollArea* scrollArea = nullptr;
    QLabel* currentDirectoryLabel = nullptr;
    QLineEditEx* filterBox = nullptr;
    QString filterText;
    QLabel* messageLabel = nullptr;
    WaitingSpinner* spinner = nullptr;
    std::string currentPath;
    QTimer filterLockTimer;
    Velmo::SampleNode activeRoot = Velmo::kNoSampleNode;
    std::map<Velmo::SampleNode, Velmo::SampleNode> currentNodeByRoot;
};
