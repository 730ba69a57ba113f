#pragma once

#include "gryph/Json.h"

namespace Gryph::Utils {

/// Which kinds of object a selection may take.
struct ObjectTypeFilter {
    /// At most this many objects; 0 for no limit.
    std::uint64_t maxCount = 0;
    bool vertices = true;
    bool edges = true;
    bool faces = true;
    bool bodies = true;
    bool instances = true;
    bool meshes = true;

    bool operator==(const ObjectTypeFilter&) const = default;
};

// An object with the members' names; when reading, each may be left out.
void to_json(json& j, const ObjectTypeFilter& filter);
void from_json(const json& j, ObjectTypeFilter& filter);

} // namespace Gryph::Utils
