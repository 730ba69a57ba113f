#pragma once

#include "core/messages/MessageListener.h"

#include <QWidget>

#include <memory>
#include <vector>

class QColorDialogEx;
class QLabel;
class QRadioButton;
class QTreeWidget;
class StylePage;

/// The Visual Styles dock: four pages of controls that write straight to the core and follow its changes.
class VisualStylesPanel : public QWidget, public Velmo::MessageListener {
    Q_OBJECT

public:
    explicit VisualStylesPanel(QWidget* parent);
    ~VisualStylesPanel() override;

    /// Each builds its page unless it is shown already, then loads the core's values into it.
    void showSurfaceOptions() { ShowPage(Page::Surfaces); }
    void showEdgeOptions() { ShowPage(Page::Edges); }
    void showEnvironmentOptions() { ShowPage(Page::Environment); }
    void showModelDiagnosticOptions() { ShowPage(Page::Diagnostics); }

    /// Shows the page of the checked button.
    void RefreshCurrentPage();

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;

protected:
    void enterEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// In the order of the buttons.
    enum class Page { Surfaces, Edges, Environment, Diagnostics };

    QWidget* CreatePageButtons();
    void MarkPageButton(Page page);
    void ShowPage(Page page);
    /// Centres the icons in the page buttons.
    void resizeOptionButtons();

    QColorDialogEx* colorDialog;
    std::vector<QRadioButton*> pageButtons;
    QLabel* header;
    QTreeWidget* pageArea;
    Page currentPage = Page::Surfaces;
    std::unique_ptr<StylePage> page; ///< Null until the first page is built.
};
