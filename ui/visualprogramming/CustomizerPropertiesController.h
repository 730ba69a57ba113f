#pragma once

#include "core/messages/MessageListener.h"
#include "gryph/Ids.h"
#include "gryph/Json.h"

#include <QWidget>

class QFormLayout;

/// The inputs and watched outputs of a Kinetra group's graph, as rows of the Properties panel. Edited values wait
/// until Run sends them to the group's runner, which evaluates the graph and bakes the result.
class CustomizerPropertiesController : public QWidget, public Velmo::MessageListener {
    Q_OBJECT

public:
    explicit CustomizerPropertiesController(QWidget* parent = nullptr);

    /// Shows the graph of that Kinetra history; -1 shows nothing.
    void SetHistory(std::size_t history);
    /// Sends the edited values, unless the runner is busy.
    void Run();
    /// Node id -> the value edited since the rows were built.
    const json& GetPendingValues() const { return pending; }

signals:
    void PropertyChanged();

private:
    void Clear();
    void BuildInputs();
    void OnValueChanged(const std::string& id, const json& value);

    Gryph::HistoryID history = Gryph::INVALID_ID;
    QFormLayout* rows;
    json pending = json::object();
};
