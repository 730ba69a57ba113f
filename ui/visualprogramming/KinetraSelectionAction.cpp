/*
 * Collects one pick for each selection node and hands them to the runner as a map from node id to
 * JSON text. The number of picks made so far is also the index of the node whose prompt is shown.
 * A file-level pointer, set on construction, names the current action; the static functions use it
 * to decide whether to clear the tool manager.
 */
#include "ui/visualprogramming/KinetraSelectionAction.h"

#include "core/notifications/UI.h"
#include "core/selection/Selection.h"
#include "core/tools/ToolManager.h"
#include "gryph/ObjectTypeFilter.h"
#include "lingvel/I18N.h"
#include "ui/visualprogramming/KinetraRunner.h"

#include <QScopedValueRollback>
#include <QSettings>

namespace Velmo {

namespace {

/// The action of the selection tool, while one picks for a runner. The tool owns it.
KinetraSelectionAction* active = nullptr;

} // namespace

KinetraSelectionAction::KinetraSelectionAction(std::weak_ptr<KinetraRunner> runner, KinetraNodeRecords nodes)
    : runner(std::move(runner)), nodes(std::move(nodes)) {
    active = this;
    QSettings settings;
    const int shown = settings.value("KinetraSelectionHint", 0).toInt();
    // Only a stored count of 0 shows the hint, so it appears for the first picking session.
    if (shown < 1)
        UI::ShowNotification(I18N::tr("VelmoUI", "You can customize which object types are selectable in the "
                                                 "<b>Select + Filter</b> menu in the <b>Standard Toolbar</b>."),
                             NotificationType::Information, 10000);
    settings.setValue("KinetraSelectionHint", shown + 1);
}

KinetraSelectionAction::~KinetraSelectionAction() {
    // If a newer action has already taken the pointer, it must stay.
    if (active == this)
        active = nullptr;
}

void KinetraSelectionAction::EndIfOrphaned() {
    if (active && active->runner.expired())
        ToolManager::Instance().Clear();
}

void KinetraSelectionAction::EndFor(const KinetraRunner* owner) {
    if (active && !active->finishing && active->runner.lock().get() == owner)
        ToolManager::Instance().Clear();
}

Gryph::Utils::ObjectTypeFilter KinetraSelectionAction::GetObjectTypeFilter() const {
    Gryph::Utils::ObjectTypeFilter filter = Selection::GetObjectTypeFilter();
    filter.maxCount = 1;
    if (filter.faces)
        filter.bodies = true;
    return filter;
}

std::string KinetraSelectionAction::GetPrompt() const {
    if (selections.size() < nodes.size())
        return std::get<1>(nodes[selections.size()]);
    return I18N::tr("VelmoUI", "Select geometry, then click Finish.");
}

json KinetraSelectionAction::GetSelectedItems() const {
    json result;
    // With three nodes and one pick, only the first node gets an entry.
    for (std::size_t i = 0; i < selections.size() && i < nodes.size(); ++i)
        result[std::get<0>(nodes[i])] = json(selections[i]).dump();
    return result;
}

bool KinetraSelectionAction::Finish() {
    if (const std::shared_ptr<KinetraRunner> owner = runner.lock()) {
        // FinishSelection calls EndFor, which leaves the tool alone while this flag is set.
        const QScopedValueRollback guard(finishing, true);
        owner->FinishSelection(GetSelectedItems(), false);
    }
    // The result is false whether or not the runner still exists.
    return false;
}

} // namespace Velmo
