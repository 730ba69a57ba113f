#pragma once

#include "core/messages/Message.h"
#include "gryph/GroupInstancePath.h"

#include <array>
#include <string>

namespace Velmo {

/// A group's family information was set. The payload is the group's history.
extern const Message<Gryph::HistoryID> kArdelFamilyInfoChanged;

/// The category of a group that was given none. Only its objects take part in energy analysis.
inline constexpr char kMassCategory[] = "Mass";

/// The categories as files and peers store them; the user sees their translations.
extern const std::array<const char*, 9> kFamilyCategories;

/// What a group stands for in Ardel.
struct ArdelFamilyInformation {
    /// The group came from Ardel as a family.
    bool bIsGeneratedFromARF = false;
    bool bIsGeneratedFromBuiltinARF = false;
    std::string familyCategory = kMassCategory;
    std::string familyReference;
    std::string familyType;
    std::string familyExtraData;

    bool operator==(const ArdelFamilyInformation&) const = default;
};

// An object with the members' names; when reading, each may be left out.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ArdelFamilyInformation, bIsGeneratedFromARF, bIsGeneratedFromBuiltinARF,
                                                familyCategory, familyReference, familyType, familyExtraData)

/// The group's own information; the defaults for a history that has none.
ArdelFamilyInformation GetArdelFamilyInformation(Gryph::HistoryID history);
/// One undo step. The group keeps its name.
bool SetArdelFamilyInformation(Gryph::HistoryID history, const ArdelFamilyInformation& info);

/// The category that the groups around the path's final object pass on to it: that of the outermost one which is not
/// Mass, else Mass.
std::string GetInheritedCategory(const Gryph::GroupInstancePath& path);

} // namespace Velmo
