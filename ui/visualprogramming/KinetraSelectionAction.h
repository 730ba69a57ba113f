#pragma once

#include "core/kinetra/KinetraFile.h"
#include "core/tools/MultiSelectAction.h"

#include <memory>

class KinetraRunner;

namespace Velmo {

/// Picks the geometry of a graph's selection nodes, one step a node, for the runner that asked. It holds the runner
/// weakly: when the runner goes while the user picks, finishing hands the picks to nobody and ends the tool.
class KinetraSelectionAction final : public MultiSelectAction {
public:
    KinetraSelectionAction(std::weak_ptr<KinetraRunner> runner, KinetraNodeRecords nodes);
    ~KinetraSelectionAction() override;

    /// Ends the selection tool at once when the runner it picks for has gone.
    static void EndIfOrphaned();
    /// Ends the selection tool when it picks for that runner, whose picks have come from elsewhere (a script).
    static void EndFor(const KinetraRunner* owner);

    Gryph::Utils::ObjectTypeFilter GetObjectTypeFilter() const override;
    std::string GetPrompt() const override;
    bool Finish() override;
    bool HasFurtherSteps() const override { return selections.size() < nodes.size() - 1; }
    bool IsOnLastStep() const override { return selections.size() == nodes.size() - 1; }
    bool IsComplete() const override { return selections.size() == nodes.size(); }

    /// Node id -> the JSON text of the paths picked for it; null when nothing was picked.
    json GetSelectedItems() const;

private:
    std::weak_ptr<KinetraRunner> runner;
    KinetraNodeRecords nodes;
    /// Set while the picks go to the runner; the tool then ends itself.
    bool finishing = false;
};

} // namespace Velmo
