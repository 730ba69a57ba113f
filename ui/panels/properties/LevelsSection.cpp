/*
 * Adds the level rows of the properties panel: a box that switches area reporting by level and,
 * while that is on, a grid with a tick box, an area and an elevation for each level. The grid
 * keeps no state of its own: a tick on one level reads the selection's levels again, changes that
 * set and writes it back whole.
 */
#include "core/document/Model.h"
#include "core/levels/Levels.h"
#include "core/selection/Selection.h"
#include "core/units/StringConversion.h"
#include "lingvel/I18N.h"
#include "ui/panels/properties/PropertiesPanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>

using namespace Velmo;
using Levels::LevelID;

namespace {

enum Column { kName, kArea, kElevation };

constexpr int kIndent = 22;
constexpr int kRowSpacing = 6;
constexpr int kColumnSpacing = 14;

QCheckBox* MakeCheckBox(QString text, const QString& objectName, bool checked,
                        const std::function<void(bool)>& onToggled) {
    // Qt takes a single ampersand in a box's text as a shortcut mark, so "A & B" is passed as "A
    // && B" to be drawn as typed.
    auto* box = new QCheckBox(text.replace('&', "&&"));
    box->setObjectName(objectName);
    box->setChecked(checked);
    // Connected after setChecked(), so setting the first state does not call the handler and write
    // to the model.
    QObject::connect(box, &QCheckBox::toggled, box, onToggled);
    return box;
}

std::set<LevelID> LevelsOfSelection() {
    std::set<LevelID> levels;
    Levels::GetLevelIDsFromSelectedObjects(Model::GetHistoryID(), levels);
    return levels;
}

void OnAllLevelsToggled(bool checked) {
    const Gryph::HistoryID root = Model::GetHistoryID();
    // Unticking writes an empty list, which leaves the selection without levels.
    Levels::SetLevelsToSelectedObjects(root, checked ? Levels::GetLevels(root, false) : std::vector<LevelID>());
}

void OnLevelToggled(LevelID level, bool checked) {
    std::set<LevelID> levels = LevelsOfSelection();
    if (checked)
        levels.insert(level);
    else
        levels.erase(level);
    Levels::SetLevelsToSelectedObjects(Model::GetHistoryID(), {levels.begin(), levels.end()});
}

/// The highest level comes first.
QGridLayout* MakeLevelGrid() {
    const std::vector<LevelData> levels = Levels::GetLevelsData(Model::GetHistoryID(), true);
    // Check All compares this set with the levels by size: with 2 of 3 levels assigned it starts
    // clear, with 3 of 3 ticked.
    const std::set<LevelID> assigned = LevelsOfSelection();
    const Gryph::GroupInstancePaths& selection = Selection::Selected();

    auto* grid = new QGridLayout;
    grid->setContentsMargins(kIndent, 0, 0, 0);
    grid->setVerticalSpacing(kRowSpacing);
    grid->setHorizontalSpacing(kColumnSpacing);
    grid->setColumnStretch(kName, 1);
    // Without levels there is nothing to tick, and the box says so.
    QCheckBox* all = MakeCheckBox(Tr("Check All"), "CheckAllLevels",
                                  !levels.empty() && assigned.size() == levels.size(), OnAllLevelsToggled);
    all->setEnabled(!levels.empty());
    grid->addWidget(all, 0, kName, 1, 2);

    int row = 0;
    // Row 0 belongs to Check All, so three levels fill rows 1 to 3, with the last of the list in
    // row 1.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        ++row;
        const auto addValue = [&](Column column, const std::string& text) {
            grid->addWidget(new QLabel(QString::fromStdString(text)), row, column, Qt::AlignRight);
        };
        // The handler holds a copy of the ID, because `levels` is gone by the time the box is
        // toggled.
        grid->addWidget(MakeCheckBox(QString::fromStdString(level->name), QString("Level%1").arg(level->id),
                                     assigned.contains(level->id), std::bind_front(OnLevelToggled, level->id)),
                        row, kName);
        addValue(kArea, StringConversion::AreaValueToString(level->getAreaForObjects(selection)));
        addValue(kElevation, StringConversion::LinearValueToString(level->elevation, true));
    }
    return grid;
}

} // namespace

void PropertiesPanel::AddLevelsSection(const Record& record) {
    if (!record.showLevels)
        return;
    contentLayout->addRow(MakeCheckBox(Tr("Use levels"), "UseLevelsCheckbox", record.reportAreaByLevels,
                                       Levels::SetReportAreaByLevelsOnSelection));
    // Toggling the box does not add the grid by itself; it comes with the next form whose record
    // has the flag set.
    if (record.reportAreaByLevels)
        contentLayout->addRow(MakeLevelGrid());
}
