#pragma once

#include "gryph/math/Vector.h"

#include <string_view>
#include <vector>

namespace Gryph::Sat {

/// One record, with its fields sorted by kind so that the differences between versions matter little. Each accessor
/// throws `Error` for a field that is missing.
struct Entity {
    std::string_view name;
    int attribute = -1;
    /// Without the attribute and the pattern; -1 is none.
    std::vector<int> pointers;
    /// Those after the last pointer.
    std::vector<double> numbers;
    std::vector<std::string_view> texts;
    bool reversed = false;

    int Pointer(std::size_t index) const;
    double Number(std::size_t index) const;
    Vector3d Triple(std::size_t first) const;
};

/// The records of a text, which must outlive them.
class File {
public:
    /// Throws `Error` unless the text is SAT, and whole.
    explicit File(std::string_view text);

    /// Throws `Error` unless there is such a record and its name ends so.
    const Entity& At(int index, std::string_view kind = {}) const;
    /// The records of a list, each of which names the next in its first pointer; it ends at none or at its start.
    std::vector<const Entity*> Chain(int first, std::string_view kind) const;

    double millimetresPerUnit = 0;
    std::vector<Entity> entities;

private:
    /// Lists that share records could multiply the work without bound.
    mutable std::size_t stepsLeft = 0;
};

} // namespace Gryph::Sat
