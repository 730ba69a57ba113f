/*
 * Maps journal types to names and back by position: the index of a name in one static list is the
 * value of its enumerator.
 */
#include "gryph/journal/JournalTypes.h"

#include <algorithm>

namespace Gryph {

const std::vector<std::string>& GetJournalTypeNames() {
    // Must keep the order of `JournalType`, with one name for each; a name out of place would
    // switch on another type.
    static const std::vector<std::string> names = {
        "Gryph",
        "GryphReadOnly",
        "GryphUtils",
        "GryphInferenceEngine",
        "GryphJournalPick",
        "GryphTools",
        "GryphToolsPicking",
        "GryphToolsConcrete",
        "GryphToolsReadOnly",
        "GryphToolsTempRender",
        "Velmo",
        "VelmoGroupEditing",
        "VelmoKinetra",
        "VelmoCameraUpdated",
        "VelmoInputEvents",
        "VelmoSelectionSet",
        "VelmoHandleEvent",
        "VelmoStartTool",
        "VelmoLayers",
    };
    return names;
}

std::optional<JournalType> FindJournalType(const std::string& name) {
    const auto& names = GetJournalTypeNames();
    const auto found = std::ranges::find(names, name);
    if (found == names.end())
        return std::nullopt;
    return static_cast<JournalType>(found - names.begin());
}

} // namespace Gryph
