/*
 * Divides a plane into faces by following half-edges until they close. `Walker` turns the
 * half-edges into simple loops, and `TraceFaces` tells outlines from holes by the sign of their
 * area about the normal of the pattern, then gives each hole to an outline around it.
 */
#include "gryph/operations/draft/Tracing.h"

#include "gryph/operations/draft/Region.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace Gryph::Modelling {
namespace {

/// Walks along half-edges, always taking the sharpest turn to the left.
class Walker {
public:
    // Needs at least one half-edge, whose start fixes the frame. The draft and the half-edges are
    // held by reference and must outlive the walker.
    Walker(const Draft& draft, const std::vector<HalfEdge>& halfEdges, const Vector3d& normal)
        : draft(draft), halfEdges(halfEdges), frame(draft.At(halfEdges.front().from), normal),
          walked(halfEdges.size()) {
        for (size_t i = 0; i < halfEdges.size(); ++i)
            outgoing[halfEdges[i].from].push_back(i);
    }

    std::vector<Loop> Loops() {
        std::vector<Loop> loops;
        for (size_t start = 0; start < halfEdges.size(); ++start) {
            Loop walk;
            size_t current = start;
            // Each half-edge is walked once. If an earlier walk has taken the start, this one
            // stays empty and `current` still equals `start`.
            for (; !walked[current]; current = Next(halfEdges[current])) {
                walked[current] = true;
                walk.push_back(halfEdges[current].from);
            }
            // A walk must come back to its own start. Ending on another half-edge means that two
            // ways led into the same one, as when directions at a vertex cannot be told apart.
            if (current != start)
                throw Error("The edges overlap too closely to divide the face.");
            for (Loop& loop : SimpleLoops(walk))
                loops.push_back(std::move(loop));
        }
        return loops;
    }

private:
    double Direction(int from, int to) const {
        const Point2d start = frame.Flatten(draft.At(from)), end = frame.Flatten(draft.At(to));
        return std::atan2(end.y - start.y, end.x - start.x);
    }

    size_t Next(const HalfEdge& arriving) {
        const std::vector<size_t>& choices = outgoing[arriving.to];
        if (choices.empty())
            throw Error("The outline of a face does not close.");
        if (choices.size() == 1)
            return choices.front();
        // Turns clockwise from the way back and takes the first choice met. Arriving eastward, the
        // way back is at 180 degrees: north is 90 away, straight on 180, south 270. Turning round
        // gives 0, which counts as a full turn, so it is the last resort.
        const double back = Direction(arriving.to, arriving.from);
        return std::ranges::min(choices, {}, [&](size_t choice) {
            const double clockwise = back - Direction(arriving.to, halfEdges[choice].to);
            return clockwise > 0 ? clockwise : clockwise + 2 * std::numbers::pi;
        });
    }

    const Draft& draft;
    const std::vector<HalfEdge>& halfEdges;
    PlaneFrame frame;
    std::vector<bool> walked;
    std::unordered_map<int, std::vector<size_t>> outgoing;
};

} // namespace

std::vector<DraftFace> TraceFaces(const Draft& draft, const std::vector<HalfEdge>& halfEdges,
                                  const DraftFace& pattern) {
    if (halfEdges.empty())
        return {};
    // Sorted by area, so that the first match in the search below is the smallest outline.
    std::multimap<double, Loop> outlines;
    std::vector<Loop> holes;
    for (Loop& loop : Walker(draft, halfEdges, pattern.normal).Loops()) {
        const double area = draft.AreaVector(loop).dot(pattern.normal);
        if (area > 0)
            outlines.emplace(area, std::move(loop));
        else
            holes.push_back(std::move(loop));
    }

    std::vector<DraftFace> faces;
    std::vector<Region> regions;
    // `faces` and `regions` grow in step, and the position of a region is used below as the index
    // of its face.
    for (auto& [area, outline] : outlines) {
        faces.push_back({{std::move(outline)}, pattern.normal, pattern.origin, pattern.source});
        regions.emplace_back(draft, faces.back());
    }
    // A hole belongs to the smallest outline around it. One with none is the outside of everything.
    for (Loop& hole : holes) {
        // The middle of a side is tested because a corner may touch an outline. An island of area
        // 4 in a square of 100 gives a hole with the same sides: its middle lies on the border of
        // the island, not inside, so the hole goes to the square.
        const Point3d point = draft.Middle({hole[0], hole[1]});
        const auto around = std::ranges::find_if(
            regions, [&](const Region& region) { return region.LocateProjected(point) == Location::Inside; });
        if (around != regions.end())
            faces[around - regions.begin()].loops.push_back(std::move(hole));
    }
    return faces;
}

} // namespace Gryph::Modelling
