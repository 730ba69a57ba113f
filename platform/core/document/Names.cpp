#include "core/document/Model.h"

#include "core/undo/UndoStep.h"
#include "gryph/Attributes.h"
#include "gryph/Groups.h"
#include "gryph/model/Model.h"
#include "lingvel/I18N.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace Velmo::Model {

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

/// A group's family information as the model holds it now; none for a history that is no group or has none yet.
std::optional<Gryph::FamilyInformationData> FamilyOf(Gryph::HistoryID history) {
    const Gryph::History* found = Gryph::CurrentModel().Find(history);
    Gryph::FamilyInformationData family;
    if (!found || !found->IsGroupDefinition() || !Gryph::APIGetArdelFamilyInformationReadOnly(history, family))
        return std::nullopt;
    return family;
}

/// The number in a group's name, as the model holds it now; 0 for a history that is no group.
std::uint64_t NumberOf(Gryph::HistoryID history) {
    const auto family = FamilyOf(history);
    return family ? NumberInName(family->name) : 0;
}

/// The numbers in the groups' names, kept up to date with the histories that each change of the model names, so that
/// naming a new group costs what one group costs, however many the model holds.
class GroupNumbers {
public:
    GroupNumbers() { ReadAll(); }

    /// The highest number, with those given in the edit under way.
    std::uint64_t Highest() {
        std::uint64_t highest = counts.empty() ? 0 : counts.rbegin()->first;
        // A rollback tells nobody, so a number given in an edit counts while its group still bears it.
        while (!given.empty() && given.rbegin()->first > highest) {
            const auto last = std::prev(given.end());
            if (NumberOf(last->second) == last->first)
                return last->first;
            given.erase(last);
        }
        return highest;
    }

    /// The name that the group bore when it last had its information; empty when it never had any.
    std::string LastName(Gryph::HistoryID history) const {
        const auto found = lastNames.find(history);
        return found == lastNames.end() ? std::string() : found->second;
    }

    /// Inside the edit that gives a group that name.
    void Give(Gryph::HistoryID history, std::uint64_t number) { given[number] = history; }

private:
    /// What the model holds outside an edit, as the changes are told once the edit has ended.
    void Read(Gryph::HistoryID history) {
        if (const auto old = numbers.find(history); old != numbers.end()) {
            if (--counts[old->second] == 0)
                counts.erase(old->second);
            numbers.erase(old);
        }
        const auto family = FamilyOf(history);
        if (const std::uint64_t number = family ? NumberInName(family->name) : 0) {
            numbers.emplace(history, number);
            ++counts[number];
        }
        // A group whose making is undone loses its information with it, but not the name it is known by.
        if (family)
            lastNames[history] = family->name;
        else if (!Gryph::CurrentModel().Find(history))
            lastNames.erase(history);
    }

    void Clear() {
        numbers.clear();
        lastNames.clear();
        counts.clear();
        given.clear();
    }

    void ReadAll() {
        Clear();
        for (const Gryph::HistoryID history : Gryph::CurrentModel().HistoryIds())
            Read(history);
    }

    void OnChanges(const std::vector<Gryph::ModelChangeData>& changes) {
        for (const Gryph::ModelChangeData& change : changes)
            if (change.kind == Gryph::ChangeKind::ModelReplaced)
                ReadAll();
            else if (change.kind == Gryph::ChangeKind::ModelEmptying)
                Clear();
            // A preview is followed by the change that keeps it, or by its taking back.
            else if (change.kind != Gryph::ChangeKind::Transient)
                Read(change.history);
        // What the ended edits gave is read above, or was taken back.
        if (!Gryph::CurrentModel().InTransaction())
            given.clear();
    }

    std::unordered_map<Gryph::HistoryID, std::uint64_t> numbers;
    std::unordered_map<Gryph::HistoryID, std::string> lastNames;
    /// How many groups bear each number.
    std::map<std::uint64_t, std::size_t> counts;
    /// The group given each number in the edit under way.
    std::map<std::uint64_t, Gryph::HistoryID> given;
    Gryph::ModelObserver observer{[this](const std::vector<Gryph::ModelChangeData>& changes) { OnChanges(changes); },
                                  Gryph::ModelObserver::Role::Cache};
};

/// Made with the library, before any edit, so that it reads no model in the middle of one.
GroupNumbers numbers;

/// The highest <n> of the groups named "Group <n>".
std::uint64_t HighestGroupNumber() {
    return numbers.Highest();
}

void GiveNumber(Gryph::HistoryID definition, std::uint64_t number) {
    Gryph::FamilyInformationData family;
    Gryph::ReadOrDefault(Gryph::APIGetArdelFamilyInformationReadOnly(definition, family));
    family.name = GroupWord() + std::to_string(number);
    Gryph::Require(Gryph::APISetArdelFamilyInformation(definition, family));
    numbers.Give(definition, number);
}

} // namespace

std::string GetGroupHistoryName(std::uint64_t history) {
    Gryph::FamilyInformationData family;
    if (history == GetHistoryID())
        return Tr("Main Sketch");
    if (Gryph::APIGetArdelFamilyInformationReadOnly(history, family)) {
        if (!family.name.empty())
            return family.name;
    } else if (std::string name = numbers.LastName(history); !name.empty()) {
        return name;
    }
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
               if (const std::uint64_t number = NumberInName(name))
                   numbers.Give(history, number);
           });
}

void NameNewGroup(std::uint64_t definition) {
    GiveNumber(definition, HighestGroupNumber() + 1);
}

void NameUnnamedGroups(std::uint64_t history, const std::vector<std::uint64_t>& elements) {
    // The groups that the elements place, however deep, each once.
    std::vector<Gryph::HistoryID> definitions;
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
            definitions.push_back(definition);
            const Gryph::ObjectIDs inside = Gryph::CurrentModel().Get(definition).Elements();
            open.emplace_back(definition, std::vector<std::uint64_t>(inside.begin(), inside.end()));
        }
    }
    // The numbers count on from those that the elements bring as well, which the model has not told of yet.
    std::uint64_t highest = HighestGroupNumber();
    std::vector<Gryph::HistoryID> unnamed;
    for (const Gryph::HistoryID definition : definitions) {
        Gryph::FamilyInformationData family;
        if (!Gryph::APIGetArdelFamilyInformationReadOnly(definition, family) || family.name.empty())
            unnamed.push_back(definition);
        else if (const std::uint64_t number = NumberInName(family.name)) {
            numbers.Give(definition, number);
            highest = std::max(highest, number);
        }
    }
    for (const Gryph::HistoryID definition : unnamed)
        GiveNumber(definition, ++highest);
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
