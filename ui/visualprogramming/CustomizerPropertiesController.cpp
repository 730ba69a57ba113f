#include "ui/visualprogramming/CustomizerPropertiesController.h"

#include "core/document/Model.h"
#include "core/kinetra/Kinetra.h"
#include "core/kinetra/KinetraKeys.h"
#include "gryph/ModelChangeData.h"
#include "lingvel/I18N.h"
#include "ui/visualprogramming/KinetraInputs.h"
#include "ui/visualprogramming/KinetraRunner.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

CustomizerPropertiesController::CustomizerPropertiesController(QWidget* parent)
    : QWidget(parent), rows(new QFormLayout(this)) {
    setObjectName("KinetraCustomizer");
    rows->setContentsMargins(0, 0, 0, 0);
    On(Velmo::kModelChanged, [this](const Gryph::ModelChangeData& change) {
        if (history != Gryph::INVALID_ID && change.history == history && change.kind != Gryph::ChangeKind::Transient)
            SetHistory(history);
    });
    On(Velmo::kKinetraRunStateChanged, [this] { setEnabled(!KinetraRunner::IsCurrentRunnerBusy()); });
}

void CustomizerPropertiesController::Clear() {
    while (rows->count() > 0) {
        QLayoutItem* item = rows->takeAt(0);
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

void CustomizerPropertiesController::SetHistory(std::size_t id) {
    Clear();
    history = id;
    pending = json::object();
    if (history == Gryph::INVALID_ID)
        return;
    BuildInputs();
    setEnabled(!KinetraRunner::IsCurrentRunnerBusy());
}

void CustomizerPropertiesController::BuildInputs() {
    const std::shared_ptr<KinetraRunner> runner = KinetraRunner::GetRunnerForHistory(history);
    const Velmo::KinetraFile& graph = runner->GetGraph();
    if (!graph.GetDescription().empty()) {
        auto* description = new QLabel(QString::fromStdString(graph.GetDescription()));
        description->setWordWrap(true);
        rows->addRow(description);
    }
    const auto addRows = [&](const char* title, const Velmo::KinetraNodeRecords& records) {
        if (records.empty())
            return;
        auto* label = new QLabel(I18N::tr("VelmoUI", title));
        label->setObjectName("KinetraSectionLabel");
        rows->addRow(label);
        for (const Velmo::KinetraNodeRecord& record : records) {
            json node = graph.GetNode(std::get<0>(record));
            node[Velmo::KinetraKeys::kKeys.node.name] = std::get<1>(record);
            if (QWidget* input = Velmo::KinetraInputs::MakeInput(
                    node, [this](const std::string& id, const json& value) { OnValueChanged(id, value); }))
                rows->addRow(QString::fromStdString(std::get<1>(record)), input);
        }
    };
    addRows("Inputs", graph.GetIsSetAsInputInputNodes());
    const Velmo::KinetraNodeRecords selections = graph.GetSelectionNodes(false);
    if (!selections.empty()) {
        rows->addRow(new QLabel(I18N::tr("VelmoUI", "Selections")));
        for (const Velmo::KinetraNodeRecord& node : selections) {
            auto* button = new QPushButton(I18N::tr("VelmoUI", "Select"));
            button->setObjectName(QString::fromStdString(std::get<0>(node)));
            const std::weak_ptr<KinetraRunner> weak = runner;
            // The tool rebuilds these rows, and this button with them, so the press only asks for it later.
            connect(button, &QPushButton::clicked, this, [weak, node] {
                QMetaObject::invokeMethod(
                    qApp,
                    [weak, node] {
                        if (const std::shared_ptr<KinetraRunner> alive = weak.lock())
                            alive->StartSelectMode({node});
                    },
                    Qt::QueuedConnection);
            });
            rows->addRow(QString::fromStdString(std::get<1>(node)), button);
        }
    }
    addRows("Outputs", graph.GetWatchNodes());
}

void CustomizerPropertiesController::OnValueChanged(const std::string& id, const json& value) {
    pending[id] = value;
    emit PropertyChanged();
}

void CustomizerPropertiesController::Run() {
    if (history == Gryph::INVALID_ID || KinetraRunner::IsCurrentRunnerBusy())
        return;
    KinetraRunner::GetRunnerForHistory(history)->SetNodeValues(pending, false);
}
