/*
 * Finds the faces of a draft that bound a volume, turns closed shells outward and tells on which
 * side of a solid a point lies. Direction is the common ground: a closed surface runs along each
 * edge as often one way as the other, so counting both ways reveals open rims, while signed
 * volumes and signed crossings tell inside from outside. Faces joined through edges with exactly
 * two uses form patches, which are kept, dropped or reversed as a whole. A probe for part of a
 * solid counts crossings on the way to a known outside point instead of along endless rays.
 */
#include "gryph/operations/draft/Solid.h"

#include "gryph/operations/draft/DisjointSets.h"

#include <algorithm>
#include <cmath>

namespace Gryph::Modelling {
namespace {

/// For each edge, how many more faces run along it forward than backward. A closed surface leaves none.
using Balance = std::map<EdgeKey, int>;

// Entries that reach zero are erased, so an empty balance means closed. The loop in `SolidFaces`
// ends on that.
void Add(Balance& balance, EdgeKey key, int amount) {
    if ((balance[key] += amount) == 0)
        balance.erase(key);
}

Balance BalanceOf(const Draft& draft, const std::vector<int>& faces) {
    Balance balance;
    // Neighbours that agree run along their shared edge in opposite directions, say 2 to 5 and 5
    // to 2, which adds 1 and -1 and leaves no entry.
    for (int face : faces)
        ForEachSide(draft.faces[face], [&](int from, int to) { Add(balance, {from, to}, from < to ? 1 : -1); });
    return balance;
}

// `rim` counts the patch's own faces alone, so it is empty for a closed patch.
struct Patch {
    std::vector<int> faces;
    Balance rim;
    double area = 0;
};

/// The patch to drop next: the smallest whose whole rim is in excess, else the smallest with any open edge.
std::vector<Patch>::iterator FindSheet(std::vector<Patch>& patches, const Balance& total) {
    // The total and the patch must lean the same way. With a total of 1, dropping a patch that has
    // 1 there leaves 0, while dropping one that has -1 would leave 2.
    const auto inExcess = [&](const Balance::value_type& edge) {
        const auto found = total.find(edge.first);
        return found != total.end() && found->second * edge.second > 0;
    };
    const auto sheet = std::ranges::find_if(
        patches, [&](const Patch& patch) { return !patch.rim.empty() && std::ranges::all_of(patch.rim, inExcess); });
    if (sheet != patches.end())
        return sheet;
    // The total is the sum of the rims of the patches left, so while it has an entry, some patch
    // leans the same way there and the search finds one. The first match is the smallest because
    // the patches come sorted by area.
    return std::ranges::find_if(patches, [&](const Patch& patch) { return std::ranges::any_of(patch.rim, inExcess); });
}

/// Which faces of a patch to flip so that all agree with its first; nothing if it has a rim or only one side.
std::optional<std::map<int, bool>> FlipsOfClosedPatch(const Draft& draft, const EdgeUses& uses, int first) {
    std::map<int, bool> flips{{first, false}};
    bool closed = true;
    for (std::vector<int> pending{first}; closed && !pending.empty();) {
        const int face = pending.back();
        pending.pop_back();
        ForEachSide(draft.faces[face], [&](int from, int to) {
            const std::vector<EdgeUse>& pair = uses.at({from, to});
            // An edge with one use is a rim, and one with more than two leaves no single neighbour
            // to go on to.
            closed = closed && pair.size() == 2;
            if (!closed)
                return;
            // Two uses in the same direction mean that the faces disagree, so the neighbour needs
            // the opposite flip: if this face stays and both run forward, the other is flipped.
            const bool flip = flips[face] != (pair[0].forward == pair[1].forward);
            const auto [other, isNew] = flips.try_emplace(pair[pair[0].face == face].face, flip);
            // A face reached again by another way must need the same flip; if it does not, the
            // surface has only one side.
            closed = other->second == flip;
            if (isNew)
                pending.push_back(other->first);
        });
    }
    return closed ? std::optional(flips) : std::nullopt;
}

} // namespace

std::vector<int> SolidFaces(const Draft& draft) {
    if (IsClosed(draft, draft.FaceIndices()))
        return draft.FaceIndices();
    // A cube with a four-sided fin along one edge has three uses there, so the fin is a patch of
    // its own. Its four rim edges are the whole total, so it is dropped and the cube remains.
    Balance total = BalanceOf(draft, draft.FaceIndices());

    std::vector<Patch> patches;
    for (std::vector<int>& faces : Patches(draft, draft.Uses())) {
        Patch& patch = patches.emplace_back(Patch{faces, BalanceOf(draft, faces)});
        for (int face : faces)
            patch.area += draft.AreaVector(draft.faces[face]).length();
    }
    std::ranges::stable_sort(patches, {}, &Patch::area);
    // Each pass takes away one patch together with its rim, so the loop ends with a closed
    // remainder, which may be empty.
    while (!total.empty()) {
        const auto sheet = FindSheet(patches, total);
        for (const auto& [key, amount] : sheet->rim)
            Add(total, key, -amount);
        patches.erase(sheet);
    }
    std::vector<int> faces;
    for (const Patch& patch : patches)
        faces.insert(faces.end(), patch.faces.begin(), patch.faces.end());
    // `OrientClosedPatches` passes the result to `set_difference`, which needs ascending order.
    std::ranges::sort(faces);
    return faces;
}

Draft SheetsAndWires(const Draft& draft, const std::vector<int>& solidFaces) {
    Draft rest = draft;
    rest.RemoveFaces({solidFaces.begin(), solidFaces.end()});
    // Edges of the solid fall out of use only once its faces are gone, so this comes second.
    rest.RemoveUnusedEdges();
    return rest;
}

// Both directions of an edge share one key, so equal sorted lists mean equal counts each way; four
// faces at an edge pass if two run each way. `beyond` adds directed sides that the listed faces
// lack. With no faces and no sides the result is true, which is why `IsSolid` asks for faces
// first.
bool IsClosed(const Draft& draft, const std::vector<int>& faces, const std::vector<std::pair<int, int>>& beyond) {
    std::vector<EdgeKey> forward, backward;
    const auto add = [&](int from, int to) { (from < to ? forward : backward).emplace_back(from, to); };
    for (int face : faces)
        ForEachSide(draft.faces[face], add);
    for (const auto& [from, to] : beyond)
        add(from, to);
    std::ranges::sort(forward);
    std::ranges::sort(backward);
    return forward == backward;
}

bool IsSolid(const Draft& draft) {
    return !draft.faces.empty() && IsClosed(draft, draft.FaceIndices());
}

// Adds up signed pyramids from one apex, so a closed shell that faces inward gives a negative
// volume. For a unit cube, the three faces at the apex add 0 and the other three add 1/3 each,
// which makes 1. No faces give 0.
double Volume(const Draft& draft, const std::vector<int>& faces) {
    double volume = 0;
    for (int index : faces) {
        const DraftFace& face = draft.faces[index];
        const Point3d& apex = draft.At(draft.faces[faces.front()].loops[0][0]);
        volume += draft.AreaVector(face).dot(draft.At(face.loops[0][0]) - apex) / 3;
    }
    return volume;
}

double Volume(const Draft& draft) {
    return Volume(draft, draft.FaceIndices());
}

std::vector<std::vector<int>> Patches(const Draft& draft, const EdgeUses& uses) {
    DisjointSets sets(draft.faces.size());
    for (const auto& [key, pair] : uses)
        if (pair.size() == 2)
            sets.Unite(pair[0].face, pair[1].face);
    std::vector<std::vector<int>> patches;
    for (auto& [name, faces] : sets.Groups())
        patches.push_back(std::move(faces));
    return patches;
}

void OrientClosedPatches(Draft& draft, const std::optional<std::set<int>>& only) {
    // The uses stay valid for later patches although faces are reversed below, because a closed
    // patch shares no edge with another patch.
    const EdgeUses uses = draft.Uses();
    std::vector<std::vector<int>> closed;
    for (const std::vector<int>& patch : Patches(draft, uses)) {
        if (only && std::ranges::none_of(patch, [&](int face) { return only->contains(face); }))
            continue;
        const auto flips = FlipsOfClosedPatch(draft, uses, patch.front());
        if (!flips)
            continue;
        for (const auto& [face, flip] : *flips)
            if (flip)
                Reverse(draft.faces[face]);
        closed.push_back(patch);
    }
    // A patch that faces inward inside the rest of the solid is a cavity, which stays one.
    std::optional<std::vector<int>> solid;
    // Takes a copy of the patch, since `set_difference` needs it sorted. With nothing around it,
    // the patch is a solid turned inside out, not a cavity; a failed probe counts as no cavity
    // either, so both get reversed.
    const auto isCavity = [&](std::vector<int> patch) {
        if (!solid)
            solid = SolidFaces(draft);
        std::ranges::sort(patch);
        std::vector<int> around;
        std::ranges::set_difference(*solid, patch, std::back_inserter(around));
        if (around.empty())
            return false;
        try {
            return SolidProbe(draft, around).Classify(Region(draft, draft.faces[patch.front()]).InnerPoint()) ==
                   Side::Inside;
        } catch (const Error&) {
            return false;
        }
    };
    // Reversing waits until all patches are judged, so that each cavity test sees the same
    // orientations.
    std::vector<int> inward;
    for (const std::vector<int>& patch : closed)
        if (Volume(draft, patch) < 0 && !isCavity(patch))
            inward.insert(inward.end(), patch.begin(), patch.end());
    for (int face : inward)
        Reverse(draft.faces[face]);
}

SolidProbe::SolidProbe(const Draft& draft, const std::vector<int>& faces) {
    regions.reserve(faces.size());
    for (int face : faces)
        box.extend(regions.emplace_back(draft, draft.faces[face]).Box());
}

SolidProbe::SolidProbe(const Draft& draft, const std::vector<int>& faces, const Interval3d& reach,
                       const Point3d& outside)
    : SolidProbe(draft, faces) {
    // The box now marks how far the faces at hand can be relied on, not how far they extend, so it
    // replaces the one gathered from them.
    box = reach;
    this->outside = outside;
}

Side SolidProbe::Classify(const Point3d& point, const Vector3d& normal) const {
    if (outside && !box.contains(point))
        throw Error("A point lies beyond the part of the solid at hand.");
    if (!box.contains(point))
        return Side::Outside;
    // A point on the surface is settled before any crossing is counted. Where faces meet, the
    // normal most nearly parallel to the given one decides: with an upward normal on a cube's top
    // edge, the top scores 1 and the side 0, so the result is `OnFacingSame`. An agreement of 0
    // counts as opposite.
    std::optional<double> facing;
    for (const Region& region : regions) {
        if (!region.Box().contains(point) || region.Locate(point) == Location::Outside)
            continue;
        const double agreement = region.Normal().dot(normal);
        if (!facing || std::abs(agreement) > std::abs(*facing))
            facing = agreement;
    }
    if (facing)
        return *facing > 0 ? Side::OnFacingSame : Side::OnFacingOpposite;

    if (outside) {
        if (const std::optional<int> winding = WindingNear(point))
            return *winding != 0 ? Side::Inside : Side::Outside;
        throw Error("The faces lie too close together to tell inside from outside.");
    }
    constexpr int kMostRays = 16;
    // Another direction is tried whenever a ray grazes an edge. From inside a cavity, the cavity
    // wall counts -1 and the outer wall 1, which makes 0 and so outside.
    for (int ray = 1; ray <= kMostRays; ++ray) {
        const Vector3d direction{std::sin(ray * 1.713), std::cos(ray * 2.391), std::sin(ray * 0.877)};
        if (const std::optional<int> winding = Winding(point, direction))
            return *winding != 0 ? Side::Inside : Side::Outside;
    }
    throw Error("The faces lie too close together to tell inside from outside.");
}

/// How many more times a ray leaves the solid than it enters it; nothing if it grazes an edge.
std::optional<int> SolidProbe::Winding(const Point3d& point, const Vector3d& direction) const {
    int winding = 0;
    for (const Region& region : regions) {
        const double approach = region.Normal().dot(direction), height = region.Height(point);
        // The plane lies ahead only if height and approach differ in sign: height -2 with approach
        // 0.5 is met at 4 times the direction. This also skips parallel planes, which would divide
        // by zero.
        if (height * approach >= 0)
            continue;
        const Point3d hit = point + direction * (-height / approach);
        if (!region.Box().contains(hit))
            continue;
        const Location location = region.LocateProjected(hit);
        // A hit on a shared edge could count for both neighbours or for neither, so the whole ray
        // is given up.
        if (location == Location::Boundary)
            return std::nullopt;
        if (location == Location::Inside)
            winding += approach > 0 ? 1 : -1;
    }
    return winding;
}

std::optional<int> SolidProbe::Crossings(const Point3d& start, const Point3d& end) const {
    int crossings = 0;
    for (const Region& region : regions) {
        const double first = region.Height(start), second = region.Height(end);
        // An end on the face itself leaves the crossing undecided; one merely in its plane counts
        // as no crossing.
        if (region.InPlane(start) || region.InPlane(end)) {
            if (region.Box().contains(start) && region.LocateProjected(start) != Location::Outside)
                return std::nullopt;
            if (region.Box().contains(end) && region.LocateProjected(end) != Location::Outside)
                return std::nullopt;
            continue;
        }
        if (first * second > 0)
            continue;
        // Heights -1 and 3 give -1 / -4 = 0.25, a quarter of the way. The height rises there, so
        // the way leaves the solid and adds 1, as in `Winding`.
        const Point3d hit = Lerp(start, end, first / (first - second));
        if (!region.Box().contains(hit))
            continue;
        const Location location = region.LocateProjected(hit);
        if (location == Location::Boundary)
            return std::nullopt;
        if (location == Location::Inside)
            crossings += second > first ? 1 : -1;
    }
    return crossings;
}

/// Along straight ways to the point known to lie outside, all within the box, so that only the faces at hand can be
/// crossed. A way that grazes an edge is replaced by one that bends at another point of the box.
std::optional<int> SolidProbe::WindingNear(const Point3d& point) const {
    if (const std::optional<int> direct = Crossings(point, *outside))
        return direct;
    constexpr int kMostBends = 16;
    for (int bend = 1; bend <= kMostBends; ++bend) {
        // The fractions stay between 0.05 and 0.95, so the bend lies within the box: for a side of
        // 10, between 0.5 and 9.5 from its minimum.
        const Vector3d along{0.5 + 0.45 * std::sin(bend * 1.713), 0.5 + 0.45 * std::cos(bend * 2.391),
                             0.5 + 0.45 * std::sin(bend * 0.877)};
        const Vector3d size = box.size();
        const Point3d corner = box.min + Vector3d{size.x * along.x, size.y * along.y, size.z * along.z};
        const std::optional<int> first = Crossings(point, corner), second = Crossings(corner, *outside);
        if (first && second)
            return *first + *second;
    }
    return std::nullopt;
}

} // namespace Gryph::Modelling
