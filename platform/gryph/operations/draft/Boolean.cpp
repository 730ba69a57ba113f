/*
 * Unites or subtracts drafts in one of two ways. The direct way lays the tool over the target,
 * cuts the two where they meet, keeps or drops each piece by the side of the other operand it lies
 * on, and tidies what is left. The engine way hands over the solid faces alone and samples the
 * space that the result fills. Both throw `Error` on a result that fails its check, and `Combine`
 * relies on that to pass from one try to the next. Face sources tell throughout which operand a
 * piece came from.
 */
#include "gryph/operations/draft/Boolean.h"

#include "gryph/operations/draft/Deformation.h"
#include "gryph/operations/draft/Imprint.h"
#include "gryph/operations/draft/Merging.h"
#include "gryph/operations/draft/Seams.h"
#include "gryph/operations/draft/Shapes.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Welding.h"
#include "gryph/operations/engine/Engine.h"

#include <algorithm>

namespace Gryph::Modelling {
namespace {

constexpr const char* kTooClose = "The solids meet too closely to be combined.";

/// One boolean. The source of a face is its index among those of the target followed by those of the tool.
class Combination {
public:
    // With surroundings the target is an open part of a solid, so its faces are taken as solid
    // without asking `SolidFaces`. Sources of the tool are shifted: with 6 target faces, face 2 of
    // the tool has source 8.
    Combination(const Draft& target, const Draft& tool, BooleanKind kind, const Surroundings* surroundings = nullptr)
        : target(target), tool(tool), kind(kind), surroundings(surroundings),
          targetSolid(surroundings ? target.FaceIndices() : SolidFaces(target)), toolSolid(SolidFaces(tool)),
          firstToolFace(static_cast<int>(target.faces.size())), solid(target.faces.size() + tool.faces.size()) {
        for (int face : targetSolid)
            solid[face] = true;
        for (int face : toolSolid)
            solid[firstToolFace + face] = true;
    }

    Draft Directly() const {
        Draft draft = Overlaid();
        AddSeams(draft, firstToolFace);
        Imprint(draft);
        std::set<int> touched;
        // Gathered before `Select` takes edges away, so that corners whose active edges all go are
        // still looked at by `Tidy`.
        for (EdgeKey key : draft.ActiveEdges())
            touched.insert({key.a, key.b});
        // The rest of the solid holds on to the rim's vertices.
        if (surroundings)
            for (const auto& [from, to] : surroundings->rimSides)
                touched.erase(from);
        Select(draft);
        Tidy(draft, touched);
        Require(Closes(draft), kTooClose);
        return draft;
    }

    Draft ByEngine() const {
        Draft draft = Engine::Combine(Numbered(target, 0).Subset(targetSolid),
                                      Numbered(tool, firstToolFace).Subset(toolSolid), kind == BooleanKind::Subtract);
        // Has to come before the sheets are appended, as the check takes the faces of the draft
        // for the skin of one solid.
        Require(FillsTheRightSpace(draft), kTooClose);
        std::set<int> touched;
        const Interval3d reach = tool.Box();
        // `Tidy` merges only across active edges, so they are marked anew here: an edge counts if
        // both its ends lie in the tool's box.
        for (auto& [key, edge] : draft.edges)
            if ((edge.active = reach.contains(draft.At(key.a)) && reach.contains(draft.At(key.b))))
                touched.insert({key.a, key.b});
        Tidy(draft, touched);
        // The engine was given solid faces only, so the target's other parts are put back here.
        // Those of the tool count only in a union.
        AppendWelded(draft, SheetsAndWires(target, targetSolid));
        if (kind == BooleanKind::Unite)
            AppendWelded(draft, SheetsAndWires(tool, toolSolid));
        draft.body = target.body;
        return draft;
    }

private:
    bool IsOfTool(const DraftFace& face) const { return face.source >= firstToolFace; }

    static Draft Numbered(Draft draft, int first) {
        for (DraftFace& face : draft.faces)
            face.source = first++;
        return draft;
    }

    // The tool is appended to the target, not the other way round: the rim's sides are later
    // looked up in this draft by the target's vertex indices. Only the tool's edges are active.
    // When subtracting, its loose edges lose their mark, so they are removed with the unused ones.
    Draft Overlaid() const {
        Draft draft = Numbered(target, 0), added = Numbered(tool, firstToolFace);
        draft.SetActive(false);
        for (auto& [key, edge] : added.edges) {
            edge.active = true;
            edge.loose = edge.loose && kind == BooleanKind::Unite;
        }
        AppendWelded(draft, added);
        return draft;
    }

    // Where two solid faces coincide and face the same way, a union keeps the target's copy, and a
    // subtraction keeps neither. For a pocket cut from the top of a block, the tool's lid and the
    // piece of the block's top under it both go, which opens the pocket, while the tool's walls
    // inside the block stay.
    bool Keeps(const DraftFace& face, Side side) const {
        if (kind == BooleanKind::Unite)
            return side == Side::Outside || (side == Side::OnFacingSame && solid[face.source] && !IsOfTool(face));
        if (IsOfTool(face))
            return side == Side::Inside && solid[face.source];
        return side != Side::Inside && (side != Side::OnFacingSame || !solid[face.source]);
    }

    // An open part does not bound a space by itself, so the probe also gets the reach and a point
    // known to be outside.
    SolidProbe TargetProbe() const {
        if (surroundings)
            return SolidProbe(target, targetSolid, surroundings->reach, surroundings->outside);
        return SolidProbe(target, targetSolid);
    }

    // One inner point decides for a whole face, so no face may still cross the other operand's
    // surface: `Imprint` has to run first. The probes look at the untouched operands, so dropping
    // faces here does not change their answers.
    void Select(Draft& draft) const {
        const SolidProbe inTarget = TargetProbe(), inTool(tool, toolSolid);
        std::set<int> dropped;
        for (int index : draft.FaceIndices()) {
            DraftFace& face = draft.faces[index];
            const SolidProbe& other = IsOfTool(face) ? inTarget : inTool;
            const bool near = draft.BoxOf(face).intersects(other.Box());
            // A face whose box misses the other operand is outside without a probe. Tool faces
            // kept in a subtraction become walls of the cavity and are turned round, so that their
            // normals point out of the remaining solid.
            if (!Keeps(face, near ? other.Classify(Region(draft, face).InnerPoint(), face.normal) : Side::Outside))
                dropped.insert(index);
            else if (IsOfTool(face) && kind == BooleanKind::Subtract)
                Reverse(face);
        }
        draft.RemoveFaces(dropped);
        for (auto& [key, edge] : draft.edges)
            edge.loose = edge.loose && !IsSwallowed(draft.Middle(key), inTarget, inTool);
        // The order matters. If the loose edges were marked first, the edges left behind by
        // dropped faces would count as loose and stay as wires.
        draft.RemoveUnusedEdges();
        draft.MarkLooseEdges();
    }

    /// A loose edge goes if it lies inside the tool, or on a part of the target's surface that the tool covers.
    static bool IsSwallowed(const Point3d& point, const SolidProbe& inTarget, const SolidProbe& inTool) {
        const Side side = inTool.Classify(point);
        return side == Side::Inside || (side != Side::Outside && inTarget.Classify(point) != Side::Outside);
    }

    /// A part of a solid closes with the faces beyond its rim, which run the other way along it.
    bool Closes(const Draft& draft) const {
        std::vector<int> faces = draft.FaceIndices();
        // Sheets have open borders by nature, so only faces from a solid are asked to close.
        std::erase_if(faces, [&](int face) { return !solid[draft.faces[face].source]; });
        if (!surroundings)
            return IsClosed(draft, faces);
        std::vector<std::pair<int, int>> beyond;
        for (const auto& [from, to] : surroundings->rimSides)
            beyond.emplace_back(to, from);
        return IsClosed(draft, faces, beyond);
    }

    /// Samples the result on both sides of every face. A confused engine still gives closed solids.
    bool FillsTheRightSpace(const Draft& result) const {
        // Steps well past the flatness tolerance, so that a sample does not land on the surface it
        // starts from.
        constexpr double kClearance = 10 * kFlatnessTolerance;
        const SolidProbe inTarget(target, targetSolid), inTool(tool, toolSolid), inResult(result, result.FaceIndices());
        const auto isRightAt = [&](const Point3d& point) {
            const bool first = inTarget.Classify(point) == Side::Inside,
                       second = inTool.Classify(point) == Side::Inside;
            return (inResult.Classify(point) == Side::Inside) ==
                   (kind == BooleanKind::Unite ? first || second : first && !second);
        };
        // The operands' faces are sampled too, since a missing part leaves no face in the result
        // to show it. If a cavity was never cut, only the tool's faces reveal it.
        for (const Draft* operand : {&target, &tool, &result})
            for (const DraftFace& face : operand->faces) {
                const Point3d point = Region(*operand, face).InnerPoint();
                // A face that is buried in the result belongs to pieces that were left overlapping.
                if (operand == &result && inResult.Classify(point + face.normal * kClearance) == Side::Inside)
                    return false;
                if (!isRightAt(point + face.normal * kClearance) || !isRightAt(point - face.normal * kClearance))
                    return false;
            }
        return true;
    }

    // Merging comes before the straight vertices, because removing an edge can leave its ends in
    // the middle of a straight run.
    void Tidy(Draft& draft, const std::set<int>& touched) const {
        MergeCoplanarFaces(draft, [&](EdgeKey key, const DraftFace& one, const DraftFace& other) {
            if (!draft.edges.at(key).active || solid[one.source] != solid[other.source])
                return false;
            // Pieces of one face rejoin, and new faces merge freely. Two original faces merge only
            // across the operands and with the same paint, so coplanar faces that were already
            // separate in the target stay separate.
            return one.source == other.source || !one.origin.IsOriginal() || !other.origin.IsOriginal() ||
                   (IsOfTool(one) != IsOfTool(other) && HaveSamePaint(one.origin, other.origin));
        });
        RemoveStraightVertices(draft, touched);
        MarkRims(draft);
    }

    // Both operands are held by reference and must outlive this object.
    const Draft& target;
    const Draft& tool;
    BooleanKind kind;
    const Surroundings* surroundings;
    // These two lists hold indices within their own draft, not sources.
    std::vector<int> targetSolid;
    std::vector<int> toolSolid;
    int firstToolFace;
    /// By source.
    std::vector<bool> solid;
};

/// The tool with its corners moved onto the faces of the target that they miss by a hair.
Draft Snapped(Draft tool, const Draft& target) {
    // Heights are taken to the plane of a face, and a corner near several planes must meet them
    // all. Missing three perpendicular planes by one hair each takes a move of about 1.73 hairs,
    // within the limit of 2. Planes at a shallow angle can ask for a far longer move, and then the
    // corner stays where it is.
    constexpr double kHair = kFlatnessTolerance / 4;
    for (DraftVertex& vertex : tool.vertices) {
        std::vector<Shift> shifts;
        for (const DraftFace& face : target.faces)
            if (const double height = target.Height(face, vertex.point); std::abs(height) <= kHair)
                shifts.push_back({face.normal, -height});
        if (const std::optional<Vector3d> move = SolveShifts(shifts); move && move->length() <= 2 * kHair)
            vertex.point += *move;
    }
    // The moved corners may have tilted the faces slightly, so the normals are taken afresh.
    for (DraftFace& face : tool.faces)
        face.normal = tool.AreaVector(face).normalized();
    return tool;
}

// Turns a failed direct try into an empty result. Exceptions other than `Error` still pass
// through.
std::optional<Draft> TryDirectly(const Draft& target, const Draft& tool, BooleanKind kind) {
    try {
        return Combination(target, tool, kind).Directly();
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace

// Makes a single try, and its `Error` goes to the caller.
Draft CombineNear(const Draft& target, const Draft& tool, BooleanKind kind, const Surroundings& surroundings) {
    return Combination(target, tool, kind, &surroundings).Directly();
}

Draft Combine(const Draft& target, const Draft& tool, BooleanKind kind, BooleanMethod method) {
    if (method == BooleanMethod::Direct)
        return Combination(target, tool, kind).Directly();
    if (method == BooleanMethod::Engine)
        return Combination(target, tool, kind).ByEngine();
    if (std::optional<Draft> result = TryDirectly(target, tool, kind))
        return std::move(*result);
    // The second try uses the snapped tool, but the engine below gets the tool as it was given.
    const Draft snapped = Snapped(tool, target);
    std::optional<Draft> result = TryDirectly(target, snapped, kind);
    return result ? std::move(*result) : Combination(target, tool, kind).ByEngine();
}

} // namespace Gryph::Modelling
