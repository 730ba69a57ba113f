#pragma once

#include "gryph/math/Vector.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace Velmo::Files {

/// Numbers points in the order in which they come, giving equal points the same number.
class PointWelder {
public:
    /// The point's number, and whether it is a new one.
    std::pair<std::uint32_t, bool> Add(const Gryph::Point3d& point) {
        const auto [entry, isNew] = numbers.try_emplace(point, static_cast<std::uint32_t>(numbers.size()));
        return {entry->second, isNew};
    }

private:
    struct Hash {
        std::size_t operator()(const Gryph::Point3d& point) const {
            const std::hash<double> hash;
            return hash(point.x) ^ (hash(point.y) * 31) ^ (hash(point.z) * 961);
        }
    };

    std::unordered_map<Gryph::Point3d, std::uint32_t, Hash> numbers;
};

} // namespace Velmo::Files
