#pragma once

#include "core/messages/MessageListener.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class MaterialListWidget;
class QAction;
class QComboBox;
class QLineEditEx;
class QStackedWidget;
class QToolBar;
class SampleMaterialsWidget;

/// The Materials panel: the sketch's materials ("In Sketch") or one sample collection, chosen in the source box,
/// with the commands to create, delete, pick and purge materials.
class MaterialWidget : public QWidget, public Velmo::MessageListener {
    Q_OBJECT

public:
    explicit MaterialWidget(QWidget* parent);
    ~MaterialWidget() override;

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;

    MaterialListWidget* GetList() const { return materialList; }
    SampleMaterialsWidget* GetSampleBrowser() const { return sampleBrowser; }
    QComboBox* GetSourceBox() const { return sourceBox; }

public slots:
    void OnFilterTextChanged(QString text);
    void OnMaterialSourceChanged(int index);

protected:
    void enterEvent(QEvent* event) override;

private:
    void CreateMaterial();
    void OpenMaterialLibrary();
    void PurgeUnused();
    /// Shows which materials the model uses, and whether any is unused.
    void RefreshUsage();
    void UpdatePurgeAction();
    void UpdateRefreshAction();
    void UpdateDeleteAction();
    void FillSources(const std::vector<std::uint64_t>& folders);
    std::uint64_t SourceNode(int index) const;

    QLineEditEx* filterBox = nullptr;
    bool nodeLoading = false;
    bool sourcesFilled = false;
    /// A change has been told since the usage was last counted.
    bool usageStale = false;
    MaterialListWidget* materialList = nullptr;
    SampleMaterialsWidget* sampleBrowser = nullptr;
    QAction* createAction = nullptr;
    QAction* deleteAction = nullptr;
    QAction* eyedropperAction = nullptr;
    QAction* purgeAction = nullptr;
    QAction* refreshAction = nullptr;
    QToolBar* toolbar = nullptr;
    QComboBox* sourceBox = nullptr;
    QWidget* directoriesWidget = nullptr;
    /// Kept after it closes, for the page's answer to Import, until the next one opens.
    QPointer<QDialog> libraryDialog;
    QStackedWidget* views = nullptr;
    /// Cleared by the destructor, so that the core's history callback no longer reaches the panel.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
