/*
 * Runs Open CASCADE's boolean, fillet and offset algorithms on drafts and hands back drafts. Each
 * operation takes the same path inside Guarded: the input becomes an EngineSolid, the algorithm
 * runs, a Heritage records which input face each result face came from, and Facet cuts the result
 * into flat faces that take their origins from it. The heritage must be filled while the algorithm
 * is still alive, since the algorithm is what knows the history of its faces.
 */
#include "gryph/operations/engine/SolidEngine.h"

#include "gryph/operations/draft/Deformation.h"
#include "gryph/operations/draft/Shapes.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/engine/module/Conversion.h"

#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>

#include <algorithm>

namespace Gryph::Modelling::Engine {
namespace {

/// For results without curves, where the angle makes no difference.
constexpr double kAnyFacetAngle = 0.5;

/// Runs the engine and checks what comes back. Whatever goes wrong is reported with the one reason for the user,
/// followed by what the engine or the check said, for whoever looks into it.
template <class Work>
Draft Guarded(const char* reason, Work&& work) {
    std::string detail;
    try {
        Draft result = work();
        const auto sound = [&](const DraftFace& face) { return IsSound(result, face); };
        // An algorithm can report success and still leave a gap or a bad face, so the draft itself
        // is checked after faceting.
        if (IsClosed(result, result.FaceIndices()) && std::ranges::all_of(result.faces, sound))
            return result;
        detail = "The result is no closed solid of sound faces.";
    } catch (const Standard_Failure& failure) {
        // The message may be null or empty; then the name of the exception's type stands alone.
        const char* message = failure.GetMessageString();
        detail = std::string(failure.DynamicType()->Name()) + (message && *message ? std::string(": ") + message : "");
    } catch (const Error& error) {
        detail = error.what();
    }
    // Reached only after a failure, as a good result has returned above. A failed check reads "The
    // solids meet too closely to be combined. (The result is no closed solid of sound faces.)".
    throw Error(std::string(reason) + " (" + detail + ")");
}

// The reference points into the algorithm, which must outlive it. The tests run from left to
// right, so the analyzer never sees a null shape.
const TopoDS_Shape& ValidResult(BRepBuilderAPI_MakeShape& algorithm) {
    Require(algorithm.IsDone() && !algorithm.Shape().IsNull() && BRepCheck_Analyzer(algorithm.Shape()).IsValid(),
            "The engine gave no valid result.");
    return algorithm.Shape();
}

TopTools_ListOfShape ListOf(const EngineSolid& solid) {
    TopTools_ListOfShape list;
    list.Append(solid.Shape());
    return list;
}

/// Rounded faces look like a face beside them. Those at corners join the blend of one of their edges.
void EnterBlends(Heritage& heritage, BRepFilletAPI_MakeFillet& fillet, const EngineSolid& solid, const Draft& draft,
                 const EdgeSet& edges, double radius) {
    const EdgeUses uses = draft.Uses();
    for (EdgeKey key : edges) {
        // An edge lies between faces that may be painted differently; the first one listed for it
        // decides the paint of the blend.
        DraftFace pattern{{}, {}, PaintOf(draft.faces[uses.at(key).front().face].origin)};
        SetShape(pattern.origin, MakeAttribute(BlendData{radius, {draft.At(key.a), draft.At(key.b)}}));
        heritage.Enter(fillet.Generated(solid.Edge(key)), pattern);
        // Where several rounded edges meet, each of them offers its pattern to the corner face.
        // Enter keeps the first, so the earliest edge in the set wins.
        for (TopExp_Explorer vertex(solid.Edge(key), TopAbs_VERTEX); vertex.More(); vertex.Next())
            heritage.Enter(fillet.Generated(vertex.Current()), pattern);
    }
}

/// Open CASCADE as the kernel's solid engine.
class CascadeEngine final : public SolidEngine {
public:
    Draft Combine(const Draft& target, const Draft& tool, bool subtract) const override {
        return Guarded("The solids meet too closely to be combined.", [&] {
            const EngineSolid first(target), second(tool);
            BRepAlgoAPI_BooleanOperation operation;
            // A cut takes the tools away from the arguments, so the target must be the argument
            // and the tool the tool.
            operation.SetOperation(subtract ? BOPAlgo_CUT : BOPAlgo_FUSE);
            operation.SetArguments(ListOf(first));
            operation.SetTools(ListOf(second));
            operation.Build();
            Require(operation.IsDone(), "The engine gave no result.");
            Heritage heritage;
            // The target goes first: a result face that comes from both solids keeps the target's
            // pattern.
            heritage.EnterModified(operation, first, target);
            heritage.EnterModified(operation, second, tool);
            Draft result = Facet(operation.Shape(), heritage, kAnyFacetAngle);
            AdoptEdges(result, target);
            AdoptEdges(result, tool);
            return result;
        });
    }

    Draft Fillet(const Draft& solid, const EdgeSet& edges, double radius, double facetAngle) const override {
        return Guarded("The edges cannot be rounded with this radius.", [&] {
            const EngineSolid input(solid);
            BRepFilletAPI_MakeFillet fillet(input.Shape());
            // Every key must name an edge of the solid, since the lookup throws for one that is
            // missing.
            for (EdgeKey key : edges)
                fillet.Add(radius, input.Edge(key));
            fillet.Build();
            const TopoDS_Shape& shape = ValidResult(fillet);
            Heritage heritage;
            // The faces that were there before are entered ahead of the blends, so a blend's
            // pattern cannot replace theirs.
            heritage.EnterModified(fillet, input, solid);
            EnterBlends(heritage, fillet, input, solid, edges, radius);
            Draft result = Facet(shape, heritage, facetAngle);
            AdoptEdges(result, solid);
            // The condition holds between two faces that both carry a shape, such as neighbouring
            // facets of one blend, and fails between a blend and a flat face without one.
            SmoothShallowEdges(result, [](EdgeKey, const DraftFace& one, const DraftFace& other) {
                return ShapeOf(one.origin) && ShapeOf(other.origin);
            });
            return result;
        });
    }

    Draft Offset(const Draft& solid, double distance) const override {
        return Guarded("The solid cannot be offset by this distance.", [&] {
            const EngineSolid input(solid);
            BRepOffsetAPI_MakeOffsetShape offset;
            // Joining by intersection extends neighbouring faces until they meet instead of
            // putting arcs between them, so a solid of flat faces stays free of curves and any
            // facet angle will do.
            offset.PerformByJoin(input.Shape(), distance, kTolerance, BRepOffset_Skin, true, false,
                                 GeomAbs_Intersection);
            const TopoDS_Shape& shape = ValidResult(offset);
            Heritage heritage;
            // The offset algorithm reports each new face as generated from an old one, so
            // EnterModified is not used. AdoptEdges is left out too: it matches by position, and
            // the new edges no longer lie on the old ones.
            for (int face : solid.FaceIndices())
                heritage.Enter(offset.Generated(input.Face(face)), solid.faces[face]);
            return Facet(shape, heritage, kAnyFacetAngle);
        });
    }
};

} // namespace

} // namespace Gryph::Modelling::Engine

// C linkage keeps the name unmangled, so that it can be looked up in the loaded module. The engine
// is built at the first call and belongs to the module; callers must not delete it.
extern "C" void* GryphSolidEngine() {
    static Gryph::Modelling::Engine::CascadeEngine engine;
    // A void pointer may only be cast back to the type it was made from, so it is made from the
    // interface and not from the class hidden in here.
    return static_cast<Gryph::Modelling::Engine::SolidEngine*>(&engine);
}
