#pragma once

#include "core/kinetra/KinetraFile.h"
#include "core/messages/MessageListener.h"
#include "gryph/Ids.h"
#include "gryph/Json.h"

#include <QWidget>

class QVBoxLayout;
class WaitingSpinner;

namespace XCustomizerPropertiesController {

class InputBaseWidget;

/// The inputs and watched outputs of one Kinetra group's graph, one row a node, and a button for each of its
/// selection nodes. The values the user changes wait here until Run hands them to the group's runner.
class HistoryCustomizer : public QWidget, public Velmo::MessageListener {
    Q_OBJECT

public:
    HistoryCustomizer();
    ~HistoryCustomizer() override;

    /// The row for a node, or none for a node that has no widget.
    static InputBaseWidget* CreateInputWidget(const json& node, HistoryCustomizer* customizer);

    /// Whether the runner of the Kinetra group in context is at work.
    bool IsBusy() const;
    void UpdateBusyIndicator();
    void Clear();
    /// Shows the graph of that history, with no values changed; -1 shows nothing.
    void SetHistory(std::size_t history);
    /// Hands the changed values to the runner, unless it is busy; they stay here for another Run.
    void Run();
    void OnValueChanged(const std::string& nodeId, const json& value);
    /// The run that Run started has been baked.
    void OnRunFinished();

    Gryph::HistoryID GetHistory() const { return history; }
    bool IsDirty() const { return dirty; }
    /// Whether it keeps nothing: no edits that have not run, and no run under way.
    bool IsFree() const { return !dirty && !running; }
    const json& GetPendingValues() const { return pending; }

    /// The one callback of every customizer that learns of finished runs.
    static void SetCancelCallback(std::function<void(bool)> callback);

signals:
    void RunComplete(HistoryCustomizer* cus, std::size_t history);
    void CustomizerHasChanged();

private:
    void BuildInputs();
    void AddSectionLabel(const std::string& text);
    void BuildRows(const Velmo::KinetraNodeRecords& records, const Velmo::KinetraFile& graph);

    Gryph::HistoryID history = Gryph::INVALID_ID;
    QVBoxLayout* layout;
    WaitingSpinner* spinner;
    json pending = json::object();
    bool dirty = false;
    bool running = false;
    /// The group whose run is under way: the rows may have gone to another group, or to none, meanwhile.
    Gryph::HistoryID runHistory = Gryph::INVALID_ID;
};

} // namespace XCustomizerPropertiesController
