/*
 * Reads and writes the family information kept on a group's history, and works out which category
 * nested groups pass down. Reads go through Stored and then turn an empty category into Mass. The
 * setter compares against that normalized form, writes inside an undo step and broadcasts only
 * after a successful write.
 */
#include "core/properties/FamilyInformation.h"

#include "core/undo/UndoStep.h"
#include "gryph/Groups.h"
#include "lingvel/I18N.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kArdelFamilyInfoChanged);

const std::array<const char*, 9> kFamilyCategories{TrNoop("Mass"),
                                                   TrNoop("Casework"),
                                                   TrNoop("Entourage"),
                                                   TrNoop("Furniture"),
                                                   TrNoop("Furniture Systems"),
                                                   TrNoop("Generic Models"),
                                                   TrNoop("Parking"),
                                                   TrNoop("Site"),
                                                   TrNoop("Specialty Equipment")};

namespace {

Gryph::FamilyInformationData Stored(Gryph::HistoryID history) {
    Gryph::FamilyInformationData data;
    Gryph::ReadOrDefault(Gryph::APIGetArdelFamilyInformationReadOnly(history, data));
    return data;
}

} // namespace

ArdelFamilyInformation GetArdelFamilyInformation(Gryph::HistoryID history) {
    const Gryph::FamilyInformationData data = Stored(history);
    // Since an empty stored category reads as Mass, assigning Mass to a group that has no
    // category, with all else equal, counts as no change: it returns true without an undo step or
    // a broadcast.
    return {data.bIsGeneratedFromARF,
            data.bIsGeneratedFromBuiltinARF,
            data.familyCategory.empty() ? kMassCategory : data.familyCategory,
            data.familyReference,
            data.familyType,
            data.familyExtraData};
}

bool SetArdelFamilyInformation(Gryph::HistoryID history, const ArdelFamilyInformation& info) {
    if (info == GetArdelFamilyInformation(history))
        return true;
    // The whole stored record is replaced, and ArdelFamilyInformation carries no name, so the
    // present name is read back first. Without that, assigning a category would wipe it.
    const Gryph::FamilyInformationData data{
        Stored(history).name, info.bIsGeneratedFromARF, info.bIsGeneratedFromBuiltinARF,
        info.familyCategory,  info.familyReference,     info.familyType,
        info.familyExtraData};
    const bool set = UndoManagement::InUndoStep(
        Tr("Assign Category"), [&] { Gryph::Require(Gryph::APISetArdelFamilyInformation(history, data)); });
    if (set)
        kArdelFamilyInfoChanged.Broadcast(history);
    return set;
}

// The first match wins, walking inward. With Mass at step 1, Site at step 2 and Parking at step 3,
// the result is Site. A path of no or one step never enters the loop and gives Mass.
std::string GetInheritedCategory(const Gryph::GroupInstancePath& path) {
    // Every step after the first lies in the definition of an enclosing group.
    for (std::size_t step = 1; step < path.ids.size(); ++step)
        if (const auto info = GetArdelFamilyInformation(path.ids[step].history); info.familyCategory != kMassCategory)
            return info.familyCategory;
    return kMassCategory;
}

} // namespace Velmo
