/*
 * Builds widget rows for the nodes of a history's graph, collects the values changed in them and
 * hands these to the history's runner. A row's valueChanged goes through OnValueChanged into
 * pending, and Run passes pending on. Two messages drive the rest: a model change rebuilds the
 * rows, and a runner state change updates the spinner and may end the run. The end is reported
 * first to the shared callback and then through RunComplete. The member history tells which graph
 * the rows show, while runHistory stays with the run, so the two can differ.
 */
#include "ui/visualprogramming/HistoryCustomizer.h"

#include "core/document/Model.h"
#include "core/kinetra/Kinetra.h"
#include "core/kinetra/KinetraKeys.h"
#include "gryph/ModelChangeData.h"
#include "lingvel/I18N.h"
#include "ui/common/WaitingSpinner.h"
#include "ui/visualprogramming/InputWidgets.h"
#include "ui/visualprogramming/KinetraRunner.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace XCustomizerPropertiesController {

namespace {

// The static lives in a function, so it is constructed on first use, and every customizer shares
// it.
std::function<void(bool)>& CancelCallback() {
    static std::function<void(bool)> callback;
    return callback;
}

} // namespace

HistoryCustomizer::HistoryCustomizer()
    : layout(new QVBoxLayout(this)),
      spinner(new WaitingSpinner(this, {6, 12}, 6, 3, 1, 200, 60,
                                 WaitingSpinner::CoverParent | WaitingSpinner::DisableParent)) {
    layout->setContentsMargins(10, 0, 10, 10);
    AddMessageHandler(Velmo::kModelChanged, [this](const Velmo::MessageStruct&,
                                                   const Velmo::MessagePayloadStruct& payload) {
        const Gryph::ModelChangeData& change = Velmo::kModelChanged.extract(payload);
        // Previews during a drag change nothing that the rows show.
        if (history != Gryph::INVALID_ID && change.history == history && change.kind != Gryph::ChangeKind::Transient)
            SetHistory(history);
    });
    AddMessageHandler(Velmo::kKinetraRunStateChanged,
                      [this](const Velmo::MessageStruct&, const Velmo::MessagePayloadStruct&) {
                          UpdateBusyIndicator();
                          // The message may concern another runner, so the one that the run was
                          // started on is asked; history could have moved on since Run.
                          if (running && !KinetraRunner::GetRunnerForHistory(runHistory)->IsBusy())
                              OnRunFinished();
                      });
}

HistoryCustomizer::~HistoryCustomizer() {
    // From here on the model-change handler finds no history and rebuilds nothing.
    history = Gryph::INVALID_ID;
}

void HistoryCustomizer::SetCancelCallback(std::function<void(bool)> callback) {
    CancelCallback() = std::move(callback);
}

bool HistoryCustomizer::IsBusy() const {
    return KinetraRunner::IsCurrentRunnerBusy();
}

void HistoryCustomizer::UpdateBusyIndicator() {
    if (IsBusy())
        spinner->Start();
    else
        spinner->Stop(true);
}

void HistoryCustomizer::Clear() {
    history = Gryph::INVALID_ID;
    UpdateBusyIndicator();
    // A row may be clearing itself from its own handler, a selection button's press: it goes after the handler.
    while (QLayoutItem* item = layout->takeAt(0)) {
        // takeAt hands the item to the caller, who must delete it, but the item does not own its
        // widget. Spacers have no widget. The spinner is not in the layout, so it survives.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void HistoryCustomizer::SetHistory(std::size_t id) {
    // Clear resets history, and the model-change handler passes that very member; id is a copy and
    // still holds the number afterwards.
    Clear();
    if (id == Gryph::INVALID_ID)
        return;
    history = id;
    BuildInputs();
    UpdateBusyIndicator();
}

void HistoryCustomizer::Run() {
    if (IsBusy())
        return;
    // Cleared before the values go out, so that an edit made during the run marks the customizer
    // dirty again.
    dirty = false;
    // This and runHistory are set before the runner starts, because a state message may arrive
    // while SetNodeValues is still executing, and its handler relies on both. If that message has
    // already ended the run, running is false again and the check below does not report it twice.
    running = true;
    runHistory = history;
    const std::shared_ptr<KinetraRunner> runner = KinetraRunner::GetRunnerForHistory(history);
    runner->SetNodeValues(json(pending), false);
    // A run that did not begin has ended.
    if (running && !runner->IsBusy())
        OnRunFinished();
}

void HistoryCustomizer::OnRunFinished() {
    // Reset first, so that a state message raised by the callback cannot end the same run again.
    running = false;
    if (CancelCallback())
        CancelCallback()(false);
    UpdateBusyIndicator();
    emit RunComplete(this, std::exchange(runHistory, Gryph::INVALID_ID));
}

void HistoryCustomizer::OnValueChanged(const std::string& nodeId, const json& value) {
    // Keyed by node, so a second edit of a node replaces the first, and nodes left alone are not
    // sent.
    pending[nodeId] = value;
    dirty = true;
    emit CustomizerHasChanged();
}

void HistoryCustomizer::BuildInputs() {
    pending = json::object();
    const std::shared_ptr<KinetraRunner> runner = KinetraRunner::GetRunnerForHistory(history);
    const Velmo::KinetraFile& graph = runner->GetGraph();
    if (!graph.GetDescription().empty()) {
        auto* description = new QLabel(QString::fromStdString(graph.GetDescription()), this);
        description->setWordWrap(true);
        layout->addWidget(description);
    }
    const Velmo::KinetraNodeRecords selections = graph.GetSelectionNodes(false);
    const Velmo::KinetraNodeRecords watches = graph.GetWatchNodes();
    const Velmo::KinetraNodeRecords inputs = graph.GetIsSetAsInputInputNodes();
    if (!selections.empty() || !inputs.empty())
        AddSectionLabel(I18N::tr("VelmoUI", "INPUTS:"));
    for (const Velmo::KinetraNodeRecord& node : selections) {
        if (!std::get<2>(node))
            continue;
        auto* button = new QPushButton(QIcon(":/Images/Kinetra/Kinetra_select@2x.png"),
                                       " " + QString::fromStdString(std::get<1>(node)), this);
        button->setObjectName("KinetraSelectionButton");
        // The runner of the group when the button is pressed, which may be another than now.
        connect(button, &QPushButton::pressed, this,
                [this, node] { KinetraRunner::GetRunnerForHistory(history)->StartSelectMode({node}); });
        layout->addWidget(button);
    }
    BuildRows(inputs, graph);
    if (!watches.empty()) {
        AddSectionLabel(I18N::tr("VelmoUI", "WATCH NODE OUTPUTS:"));
        BuildRows(watches, graph);
    }
}

void HistoryCustomizer::AddSectionLabel(const std::string& text) {
    layout->addSpacerItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Minimum));
    auto* label = new QLabel(QString::fromStdString(text), this);
    label->setObjectName("KinetraInputOutputLabel");
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    layout->addSpacerItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Minimum));
}

void HistoryCustomizer::BuildRows(const Velmo::KinetraNodeRecords& records, const Velmo::KinetraFile& graph) {
    for (const Velmo::KinetraNodeRecord& record : records) {
        // A copy, so the record's name put in below reaches the row's label and the choice of
        // widget but not the graph.
        json node = graph.GetNode(std::get<0>(record));
        if (!node.is_object())
            continue;
        node[Velmo::KinetraKeys::kKeys.node.name] = std::get<1>(record);
        InputBaseWidget* row = CreateInputWidget(node, this);
        if (!row)
            continue;
        row->layout()->setContentsMargins(0, 3, 0, 3);
        layout->addWidget(row);
        // The records are gone by the time the signal comes, so the handler keeps its own copy of
        // the id.
        const std::string id = std::get<0>(record);
        connect(row, &InputBaseWidget::valueChanged, this, [this, id](json value) { OnValueChanged(id, value); });
    }
}

} // namespace XCustomizerPropertiesController
