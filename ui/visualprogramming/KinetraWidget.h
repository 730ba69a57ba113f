#pragma once

#include "core/messages/MessageListener.h"

#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class KinetraRunner;
class ElidedPathLabel;
class QAction;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QToolButton;
class QScrollArea;
class WaitingSpinner;

/// The Kinetra panel: the graph files of the samples and of the user's Kinetra folders, as tiles. A click inserts a
/// graph as a new Kinetra group; a tile's menu runs it afresh or opens it in Kinetra to edit.
class KinetraWidget : public QWidget, public Velmo::MessageListener {
    Q_OBJECT

public:
    explicit KinetraWidget(QWidget* parent);
    ~KinetraWidget() override;

    bool AddKTGInstance(const std::string& fileName, bool forceBake, bool insertDirectly, bool wait);
    bool AddVelmoKinetraStartTemplate(bool wait);
    bool EditSourceGraph(const std::string& fileName, bool wait);
    void FinishSelection(const json& selectedItems, bool wait);

    static std::string GetKinetraSamplesPath();

protected:
    void enterEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateDirectoriesCombo();
    void SelectDirectory(int index);
    void UpdateFilesList();
    void AddDirectoryTiles(const QString& folder);
    QToolButton* AddGraphTile(const std::string& path, bool withMenu);
    void OpenFolder(const QString& folder);
    void LayoutTiles();
    void ClearTiles();
    void UpdateNavigationBar();
    void NavigateUp();
    void UpdateBusy();
    void ShowFolderContextMenu(const QPoint& position);

    std::shared_ptr<KinetraRunner> runner;
    QComboBox* directories;
    std::map<int, std::string> folderByIndex;
    ElidedPathLabel* currentLabel;
    QAction* navigateUp;
    QLineEdit* filter;
    QWidget* holder;
    QGridLayout* grid;
    QScrollArea* scroll;
    WaitingSpinner* spinner;
    std::vector<QToolButton*> tiles;
    QString rootFolder;
    QString currentFolder;
    std::map<std::string, std::string> parentByFolder;
};
