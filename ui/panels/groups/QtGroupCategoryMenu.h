#pragma once

#include "gryph/GroupInstancePath.h"
#include "ui/panels/common/PanelParts.h"

#include <set>

/// Shows the family category of one or more groups, and gives them the one that the user picks.
class QtGroupCategoryMenu : public Velmo::Panels::Picker {
public:
    /// Starts empty and disabled. `busyFlag` is raised while a category is written.
    QtGroupCategoryMenu(QWidget* parent, bool& busyFlag, bool showLabel);

    /// One group, at one of its instances if `path` is given. An inherited category is shown but cannot be changed.
    void Refresh(Gryph::HistoryID history, const Gryph::GroupInstancePath* path);
    /// The groups of several instances, apart from those that lie inside another of them or inherit their category.
    void RefreshForPaths(const Gryph::GroupInstancePaths& paths);

private:
    /// Offers all categories if there are groups to write to, with theirs current.
    void Fill(const std::set<std::string>& categories);
    void ApplyCategory(int index);

    bool& busyFlag;
    std::set<Gryph::HistoryID> categoryHistories;
};
