#pragma once

#include "gryph/GroupInstancePath.h"
#include "gryph/model/Model.h"

#include <memory>

namespace Gryph {

/// A copy of whole bodies of a model's root that holds their records, and those of the materials, layers and levels
/// that they use, as the source holds them, shared and under the same ids: what `ExtractObjects` makes of them, for
/// little more than a list of the records, since a record never changes once it is in a table. Null where a copy
/// that way would not hold what `ExtractObjects` gives: for anything but whole bodies of the root, for a body with an
/// attribute that a copy leaves behind or that names no resource, and where a copy would take two resources as one.
std::unique_ptr<Model> ShareBodies(const Model& source, const GroupInstancePaths& paths);

} // namespace Gryph
