#pragma once

#include "core/files/Files.h"
#include "gryph/model/Model.h"

#include <memory>

namespace Velmo::Files {

/// The part of the open model that a save scope names, as a model: the open one itself, or a reduced copy.
class SaveScope {
public:
    /// Throws Gryph::Error for an unknown scope, and for a selection when nothing is selected.
    explicit SaveScope(SaveOptions scope);

    const Gryph::Model& GetModel() const { return copy ? *copy : Gryph::CurrentModel(); }

private:
    std::unique_ptr<Gryph::Model> copy;
};

} // namespace Velmo::Files
