/*
 * Sweeps a profile along a path by projection: the profile slides along each leg onto the plane
 * that ends it, and skins join the resulting sections. APISweep reads both outlines within one
 * edit and stores the draft from Build as a new body. Sections starts at the leg that Nearest
 * picks and works outwards to both ends, each step being a Carried onto a plane from Mitre. Each
 * section keeps the rings and corners of the profile in order, so AddLeg can pair them by index.
 */
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/draft/Chain.h"
#include "gryph/operations/draft/Folding.h"
#include "gryph/operations/draft/Merging.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/operations/draft/Welding.h"

#include <algorithm>

namespace Gryph {

using namespace Modelling;

namespace {

/// The profile where it stands at one point of the path: a ring for each of its chains.
using Section = Polygon;

/// Carries a profile along a path. Station n is the path's n-th vertex, and leg n runs from there to the next.
class Sweeper {
public:
    // Keeps references to both outlines, which must outlive the sweeper; in APISweep they are
    // temporaries that last until the body is stored. `legs` is computed from `route` and so must
    // stay declared after it.
    Sweeper(const Outline& profile, const Outline& path)
        : profile(profile), path(path), route(path.chains.front()), legs(route.EdgeCount()) {}

    Draft Build() const {
        Draft draft;
        // One finder serves all stations, so the last section of a closed path, a copy of the
        // first, lands on the same vertices and the skin closes.
        VertexFinder finder(draft);
        std::vector<std::vector<Loop>> stations;
        for (const Section& section : Sections()) {
            std::vector<Loop>& loops = stations.emplace_back();
            for (const Ring& ring : section)
                loops.push_back(finder.FindOrAdd(ring));
        }
        for (size_t leg = 0; leg < legs; ++leg)
            for (size_t chain = 0; chain < profile.chains.size(); ++chain)
                AddLeg(draft, leg, profile.chains[chain], stations[leg][chain], stations[leg + 1][chain]);
        if (profile.isFace && !route.closed) {
            draft.AddFace(stations.front(), profile.paint);
            Reverse(draft.faces.back());
            draft.AddFace(stations.back(), profile.paint);
        }
        Require(!draft.faces.empty(), "The profile sweeps no surface along this path.");
        Simplify(draft);
        // The winding so far follows the profile. If that runs clockwise when looking back along
        // the path, the faces point inward and the volume is negative, so the whole draft is
        // turned.
        if (IsSolid(draft) && Volume(draft) < 0)
            Reverse(draft);
        return draft;
    }

private:
    const Point3d& Station(size_t index) const { return path.draft.At(route[index]); }
    // Wraps around, so that a closed path continues from its last leg to its first: with 4 legs,
    // Direction(4) is Direction(0).
    UnitVector3d Direction(size_t leg) const { return Station(leg % legs + 1) - Station(leg % legs); }

    /// The plane that halves the corner at a station. An open path ends square, unless the profile lies at that end.
    Plane Mitre(size_t station) const {
        if (route.closed || (station > 0 && station < legs)) {
            // The sum of two unit directions is normal to the halving plane: legs along (1, 0, 0)
            // and (0, 1, 0) give (1, 1, 0). Opposite directions cancel out and leave no plane.
            const Vector3d sum = Direction(station + legs - 1) + Direction(station);
            Require(!sum.isNull(), "The path doubles back on itself.");
            return Plane::through(Station(station), sum);
        }
        const std::optional<Plane> own = FitPlane(profile.Points());
        const UnitVector3d direction = Direction(std::min(station, legs - 1));
        // The last condition keeps the plane from running along the leg, since Carried divides by
        // this dot product.
        const bool liesHere = own && own->contains(Station(station)) && Nearest() == std::min(station, legs - 1) &&
                              std::abs(own->normal.dot(direction)) > kTolerance;
        return liesHere ? *own : Plane::through(Station(station), direction);
    }

    /// The leg that the profile stands on: the nearest, and of two as near the one that it faces more squarely.
    size_t Nearest() const {
        const Point3d centre = profile.Centre();
        const Vector3d area = AreaVector(profile.Points());
        std::vector<double> scores;
        for (size_t leg = 0; leg < legs; ++leg) {
            const double facing = area.isNull() ? 1 : std::abs(area.normalized().dot(Direction(leg)));
            const double distance = DistanceToSegment(centre, Station(leg), Station(leg + 1));
            // The penalty is at most 1000 * kTolerance, so facing decides only between legs about
            // equally near. At a corner with distance 0 to both, facings of 1 and 0.6 score 0 and
            // 400 * kTolerance. A leg in the plane of the profile is ruled out.
            scores.push_back(facing > kTolerance ? distance + (1 - facing) * 1000 * kTolerance : HUGE_VAL);
        }
        const auto best = std::ranges::min_element(scores);
        Require(*best < HUGE_VAL, "The path must not run in the plane of the profile.");
        return best - scores.begin();
    }

    // Slides each point parallel to the leg until it meets the mitre. On a leg along x with a
    // mitre through (10, 0, 0) normal to (1, 1, 0), the point (0, 2, 0) goes to (8, 2, 0) and (0,
    // -2, 0) to (12, -2, 0).
    Section Carried(Section section, size_t leg, size_t station) const {
        const Plane mitre = Mitre(station);
        const UnitVector3d direction = Direction(leg);
        for (Ring& ring : section)
            for (Point3d& point : ring)
                point = point - direction * (mitre.signedDistanceTo(point) / mitre.normal.dot(direction));
        return section;
    }

    std::vector<Section> Sections() const {
        Section own;
        for (const Chain& chain : profile.chains)
            own.push_back(profile.draft.Points(chain.vertices));
        const size_t home = Nearest();
        std::vector<Section> sections(legs + 1);
        // Both passes start from the profile as drawn. With 4 legs and home 2, this one fills
        // sections 3 and 4, and the next fills 2, 1 and 0.
        for (size_t leg = home; leg < legs; ++leg)
            sections[leg + 1] = Carried(leg == home ? own : sections[leg], leg, leg + 1);
        for (size_t leg = home + 1; leg-- > 0;)
            sections[leg] = Carried(leg == home ? own : sections[leg + 1], leg, leg);
        // A closed path that leaves its plane comes back twisted; the last leg takes that up.
        if (route.closed)
            sections.back() = sections.front();
        return sections;
    }

    void AddLeg(Draft& draft, size_t leg, const Chain& chain, const Loop& from, const Loop& to) const {
        // No corner may move backwards, as it would where two mitres cross inside the profile.
        // Between two right-angled bends to the same side, a leg of length 4 leaves a corner 3
        // towards the inside with 4 - 3 - 3 = -2.
        for (size_t i = 0; i < from.size(); ++i)
            Require((draft.At(to[i]) - draft.At(from[i])).dot(Direction(leg)) >= -kTolerance,
                    "The profile is too large for the bends of the path.");
        const auto markSmooth = [&](EdgeKey key, bool smooth) {
            if (const auto edge = draft.edges.find(key); edge != draft.edges.end() && smooth)
                edge->second.smooth = true;
        };
        // Each leg marks the ring it starts from, so the rings at both ends of an open path keep
        // their edges sharp.
        const bool smoothBend = path.draft.vertices[route[leg]].smooth && (route.closed || leg > 0);
        for (size_t i = 0; i < chain.EdgeCount(); ++i) {
            const size_t next = (i + 1) % from.size();
            AddSkin(draft, {from[i], from[next], to[next], to[i]}, profile.paint);
            markSmooth({from[i], to[i]}, profile.draft.vertices[chain[i]].smooth && (chain.closed || i > 0));
            markSmooth({from[i], from[next]}, smoothBend);
        }
    }

    const Outline& profile;
    const Outline& path;
    const Chain& route;
    size_t legs;
};

} // namespace

Result APISweep(HistoryID history, const ObjectIDs& profile, const ObjectIDs& path, ObjectID& body) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APISweep", history, profile, path);
    return Edit(history, [&](History& target) {
        body = Store(target, {}, Sweeper(Outline(target, profile), Outline(target, path)).Build());
    });
}

} // namespace Gryph
