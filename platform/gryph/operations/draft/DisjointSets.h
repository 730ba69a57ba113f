#pragma once

#include <map>
#include <numeric>
#include <vector>

namespace Gryph::Modelling {

/// Groups the numbers from 0 up to a count. A group is named by its lowest member.
class DisjointSets {
public:
    explicit DisjointSets(size_t count) : parents(count) { std::iota(parents.begin(), parents.end(), 0); }

    int Find(int member) {
        while (parents[member] != member)
            member = parents[member] = parents[parents[member]];
        return member;
    }

    void Unite(int one, int other) {
        one = Find(one);
        other = Find(other);
        parents[std::max(one, other)] = std::min(one, other);
    }

    /// The members of each group, by its name.
    std::map<int, std::vector<int>> Groups() {
        std::map<int, std::vector<int>> groups;
        for (int member = 0; member < std::ssize(parents); ++member)
            groups[Find(member)].push_back(member);
        return groups;
    }

private:
    std::vector<int> parents;
};

} // namespace Gryph::Modelling
