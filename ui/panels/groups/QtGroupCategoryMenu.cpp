/*
 * Keeps a combo box and the set of histories it writes to in step. A refresh first settles which
 * histories may be changed, then Fill offers the categories or disables the box if there are none.
 * Items carry their category key as data, and ApplyCategory writes the picked key to the whole set
 * as one undo step.
 */
#include "ui/panels/groups/QtGroupCategoryMenu.h"

#include "core/properties/SelectedProperties.h"
#include "core/undo/UndoManagement.h"
#include "lingvel/I18N.h"
#include "ui/panels/groups/InstanceRow.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <map>

using namespace Velmo;
using Gryph::GroupInstancePath;

namespace {

// A key outside kFamilyCategories is shown under the name of kMassCategory.
QString DisplayName(const std::string& key) {
    return Tr(std::ranges::count(kFamilyCategories, key) > 0 ? key : kMassCategory);
}

// Climbs from parent to parent until the path is invalid. With A among the others, A/B/C lies
// inside, by way of A/B; a path does not count as inside itself.
bool LiesInside(const GroupInstancePath& path, const std::set<GroupInstancePath>& others) {
    return path.IsValid() && (others.contains(path.Parent()) || LiesInside(path.Parent(), others));
}

} // namespace

QtGroupCategoryMenu::QtGroupCategoryMenu(QWidget* parent, bool& busyFlag, bool showLabel)
    : Picker(parent, "GroupCategoryWidget", showLabel ? QTr("Category:") : QString(), "CategoryLabel"),
      busyFlag(busyFlag) {
    // `activated` comes from the user's choice alone, so Fill can change the current item without
    // writing a category.
    connect(combo, qOverload<int>(&QComboBox::activated), this, &QtGroupCategoryMenu::ApplyCategory);
    Fill({});
}

void QtGroupCategoryMenu::Refresh(Gryph::HistoryID history, const GroupInstancePath* path) {
    const SelectedProperties group = GetPropertiesForHistory(history, path);
    categoryHistories.clear();
    if (group.categoryEditable)
        categoryHistories.insert(history);
    Fill({group.category});
    // Fill has left the box empty and disabled here. The item added has no key.
    if (group.isGroup && !group.categoryEditable)
        combo->addItem(DisplayName(group.category));
}

void QtGroupCategoryMenu::RefreshForPaths(const Gryph::GroupInstancePaths& paths) {
    const std::set<GroupInstancePath> all(paths.begin(), paths.end());
    std::set<std::string> categories;
    categoryHistories.clear();
    for (const GroupInstancePath& path : paths) {
        const Gryph::HistoryID history = ReferencedHistory(path);
        // Two instances of one group count once.
        if (categoryHistories.contains(history) || LiesInside(path, all))
            continue;
        if (const SelectedProperties group = GetPropertiesForHistory(history, &path); group.categoryEditable) {
            categoryHistories.insert(history);
            categories.insert(group.category);
        }
    }
    Fill(categories);
}

void QtGroupCategoryMenu::Fill(const std::set<std::string>& categories) {
    combo->clear();
    setEnabled(!categoryHistories.empty());
    if (categoryHistories.empty())
        return;
    // Added first, so it becomes current. It has no key, and picking it changes nothing.
    if (categories.size() > 1)
        combo->addItem(Tr("Multiple Categories"));
    // The map sorts the entries by their translated names.
    std::map<QString, QString> displayToKey;
    for (const char* key : kFamilyCategories)
        displayToKey[DisplayName(key)] = key;
    for (const auto& [name, key] : displayToKey)
        combo->addItem(name, key);
    if (categories.size() == 1)
        combo->setCurrentText(DisplayName(*categories.begin()));
}

void QtGroupCategoryMenu::ApplyCategory(int index) {
    const std::string key = combo->itemData(index).toString().toStdString();
    if (key.empty())
        return;
    // Declared before the state, so the flag stays raised until the state has been applied and
    // destroyed.
    const QScopedValueRollback guard(busyFlag, true);
    UndoManagement::StateManager state;
    for (const Gryph::HistoryID history : categoryHistories) {
        // Read first, so that the other family details are written back unchanged.
        ArdelFamilyInformation info = GetArdelFamilyInformation(history);
        info.familyCategory = key;
        SetArdelFamilyInformation(history, info);
    }
    state.Apply(Tr("Assign Category"));
}
