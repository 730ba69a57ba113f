#include "core/document/Model.h"

#include "core/undo/UndoStep.h"
#include "gryph/Attributes.h"
#include "gryph/Groups.h"
#include "gryph/model/Model.h"
#include "lingvel/I18N.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace Velmo::Model {

std::string GetGroupHistoryName(std::uint64_t history) {
    Gryph::FamilyInformationData family;
    if (history == GetHistoryID())
        return Tr("Main Sketch");
    if (Gryph::APIGetArdelFamilyInformationReadOnly(history, family) && !family.name.empty())
        return family.name;
    return Gryph::CurrentModel().Find(history) ? Tr("Group") + " " + std::to_string(history) : std::string();
}

bool SetGroupHistoryName(std::uint64_t history, const std::string& name) {
    if (history == GetHistoryID() || !Gryph::CurrentModel().Find(history))
        return false;
    return name == GetGroupHistoryName(history) || UndoManagement::InUndoStep(Tr("Rename Group"), [&] {
               Gryph::FamilyInformationData family;
               // A history without family information yet starts from the defaults.
               Gryph::ReadOrDefault(Gryph::APIGetArdelFamilyInformationReadOnly(history, family));
               family.name = name;
               Gryph::Require(Gryph::APISetArdelFamilyInformation(history, family));
           });
}

namespace {

std::string GroupWord() {
    return Tr("Group") + " ";
}

/// The <n> of a group named "Group <n>", or 0.
std::uint64_t NumberInName(const std::string& name) {
    const std::string word = GroupWord();
    if (!name.starts_with(word))
        return 0;
    const std::string number = name.substr(word.size());
    if (number.empty() || number.size() >= 10 ||
        !std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoull(number);
}

/// The number in each group's name, as its history stood at its active delta. A script that makes thousands of groups
/// one call at a time would otherwise read every group's name again for each new one.
struct GroupNumbers {
    struct Known {
        Gryph::DeltaID delta;
        std::uint64_t number;
    };
    std::unordered_map<Gryph::HistoryID, Known> known;
    Gryph::ModelObserver observer{[this](const std::vector<Gryph::ModelChangeData>& changes) {
                                      for (const Gryph::ModelChangeData& change : changes)
                                          if (change.kind == Gryph::ChangeKind::ModelReplaced ||
                                              change.kind == Gryph::ChangeKind::ModelEmptying)
                                              known.clear();
                                          else
                                              known.erase(change.history);
                                  },
                                  Gryph::ModelObserver::Role::Cache};
};

GroupNumbers& Numbers() {
    static GroupNumbers numbers;
    return numbers;
}

/// The highest <n> of the groups named "Group <n>".
std::uint64_t HighestGroupNumber() {
    const Gryph::Model& model = Gryph::CurrentModel();
    auto& known = Numbers().known;
    std::uint64_t highest = 0;
    for (const Gryph::HistoryID other : model.HistoryIds()) {
        const Gryph::History& history = model.Get(other);
        if (!history.IsGroupDefinition())
            continue;
        auto found = known.find(other);
        if (found == known.end() || found->second.delta != history.ActiveDelta()) {
            Gryph::FamilyInformationData family;
            const bool named = bool(Gryph::APIGetArdelFamilyInformationReadOnly(other, family));
            found = known
                        .insert_or_assign(
                            other, GroupNumbers::Known{history.ActiveDelta(), named ? NumberInName(family.name) : 0})
                        .first;
        }
        highest = std::max(highest, found->second.number);
    }
    return highest;
}

void GiveNumber(Gryph::HistoryID definition, std::uint64_t number) {
    Gryph::FamilyInformationData family;
    Gryph::ReadOrDefault(Gryph::APIGetArdelFamilyInformationReadOnly(definition, family));
    family.name = GroupWord() + std::to_string(number);
    Gryph::Require(Gryph::APISetArdelFamilyInformation(definition, family));
    // Within the edit that names it, the history's active delta stays as it was.
    Numbers().known.insert_or_assign(definition,
                                     GroupNumbers::Known{Gryph::CurrentModel().Get(definition).ActiveDelta(), number});
}

} // namespace

void NameNewGroup(std::uint64_t definition) {
    GiveNumber(definition, HighestGroupNumber() + 1);
}

void NameUnnamedGroups(std::uint64_t history, const std::vector<std::uint64_t>& elements) {
    std::uint64_t highest = HighestGroupNumber();
    std::set<Gryph::HistoryID> seen;
    std::vector<std::pair<Gryph::HistoryID, std::vector<std::uint64_t>>> open{{history, elements}};
    while (!open.empty()) {
        const auto [owner, placed] = std::move(open.back());
        open.pop_back();
        for (const std::uint64_t element : placed) {
            Gryph::HistoryID definition = Gryph::INVALID_ID;
            if (!Gryph::APIGetGroupReferencedHistoryReadOnly(owner, element, definition) ||
                !seen.insert(definition).second)
                continue;
            Gryph::FamilyInformationData family;
            if (!Gryph::APIGetArdelFamilyInformationReadOnly(definition, family) || family.name.empty())
                GiveNumber(definition, ++highest);
            const Gryph::ObjectIDs inside = Gryph::CurrentModel().Get(definition).Elements();
            open.emplace_back(definition, std::vector<std::uint64_t>(inside.begin(), inside.end()));
        }
    }
}

std::string GetObjectName(std::uint64_t history, std::uint64_t object) {
    std::string name;
    bool reportsArea = false;
    Gryph::ReadOrDefault(Gryph::APIGetObjectPropertiesReadOnly(history, object, name, reportsArea));
    return name;
}

bool SetObjectName(std::uint64_t history, std::uint64_t object, const std::string& name) {
    return UndoManagement::InUndoStep(Tr("Rename Object"), [&] {
        std::string oldName;
        bool reportsArea = false;
        Gryph::Require(Gryph::APIGetObjectPropertiesReadOnly(history, object, oldName, reportsArea));
        if (name != oldName)
            Gryph::Require(Gryph::APISetObjectProperties(history, object, name, reportsArea));
    });
}

} // namespace Velmo::Model
