#pragma once

#include "ui/panels/properties/PropertiesPanel.h"

#include <QWidget>

#include <memory>

/// The inputs and watched outputs of the Kinetra group in context, in the Properties panel. It shows one group's
/// customizer at a time out of a pool of three, so that a group whose edits have not run yet, or whose run is under
/// way, keeps them while another group is shown.
class CustomizerPropertiesController : public QWidget, public PropertiesPanel::CancelActionData {
    Q_OBJECT

public:
    explicit CustomizerPropertiesController(QWidget* parent = nullptr);
    ~CustomizerPropertiesController() override;

    /// Shows the graph of that Kinetra history; -1 empties the customizer shown.
    void SetHistory(std::size_t history);
    /// Runs the customizer shown.
    void Run();

    void Cancel() override {}
    void SetCancelCallback(std::function<void(bool)> callback) override;

    class Impl;

signals:
    void PropertyChanged();

private:
    Impl* impl;
};
