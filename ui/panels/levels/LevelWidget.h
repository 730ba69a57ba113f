#pragma once

#include "core/messages/MessageListener.h"

#include <QWidget>

class QMenu;
class QTreeWidget;

/// The Levels panel: the levels from the top down, with their floor areas and elevations.
class LevelWidget : public QWidget, public Velmo::MessageListener {
public:
    explicit LevelWidget(QWidget* parent);
    ~LevelWidget() override;

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;

protected:
    void enterEvent(QEvent* event) override;

private:
    void SetupToolbar();
    void SetupList();
    void FillContextMenu(QMenu& menu);
    void Rebuild();

    void AddMultipleLevels();
    void DeleteSelectedLevels();

    QAction* deleteAction = nullptr;
    QAction* renumberAction = nullptr;
    QTreeWidget* list = nullptr;
};
