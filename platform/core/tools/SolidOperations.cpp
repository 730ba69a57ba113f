/*
 * Defines the tools that build or change solids from picked objects. Each factory pairs a list of
 * pick steps, with their prompts and permitted types, with a function that runs once the picks are
 * made. That function finds the objects of the first step in picks[0] and those of the second in
 * picks[1], so the order of the steps and the indices must change together. Most of the functions
 * also set the selection afterwards.
 */
#include "core/document/Model.h"
#include "core/tools/Outline.h"
#include "core/tools/SelectionOperation.h"
#include "gryph/Measures.h"
#include "gryph/Objects.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Operations.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

using enum nObjectType;

/// Leaves an operation's outcome selected.
Result Selecting(const EditContext& context, const ObjectIDs& outcome, const Result& result) {
    // The outcome is a reference, so a list that the operation fills while the arguments are
    // evaluated is already filled here.
    context.Select(outcome);
    return result;
}

Result Join(const EditContext& context, const Picks& picks) {
    ObjectIDs bodies;
    return Selecting(context, bodies, APIJoin(context.history, picks[0], bodies));
}

Interval3d BoundsOf(const EditContext& context, ObjectID body) {
    Interval3d box;
    Require(APIGetBoxReadOnly(context.history, body, box));
    return box;
}

/// A cut consumes its cutters, so each body but the last is cut with copies of them.
Result Cut(const EditContext& context, const Picks& picks) {
    const ObjectIDs& cutters = picks[1];
    ObjectIDs pieces;
    // Copying and cutting happen inside one edit, since a cut of several bodies takes many calls
    // that belong together.
    const Result result = Edit(context.history, [&](History&) {
        ObjectIDs bodies = picks[0];
        // A solid picked in both steps counts as a cutter only.
        std::erase_if(bodies, [&](ObjectID body) { return std::ranges::count(cutters, body) > 0; });
        Require(!bodies.empty(), TrNoop("A solid cannot be cut from itself."));
        // Bodies away from every cutter are dropped before the loop, because the last body left is
        // the one that uses up the original cutters. The boxes are only a coarse test: overlapping
        // boxes do not prove that the solids meet.
        std::erase_if(bodies, [&](ObjectID body) {
            const Interval3d box = BoundsOf(context, body);
            return std::ranges::none_of(
                cutters, [&](ObjectID cutter) { return box.intersects(BoundsOf(context, cutter), -kTolerance); });
        });
        Require(!bodies.empty(), TrNoop("The solids do not overlap."));
        for (const ObjectID body : bodies) {
            ObjectIDs copies;
            // With bodies A, B and C and cutter K, A and B are each cut with a fresh copy of K,
            // and C with K itself. An empty list of copies is what marks the last body below.
            if (body != bodies.back())
                Require(APICopyOrSketchAndTransformObjects(context.history, context.history, cutters, copies, {}));
            Require(APICut(context.history, body, copies.empty() ? cutters : copies, pieces));
        }
    });
    return Selecting(context, pieces, result);
}

Result Sweep(const EditContext& context, const Picks& picks) {
    ObjectID body = INVALID_ID;
    // The call needs its own statement: {body} copies the ID into a list, and the order in which
    // arguments are evaluated is not fixed, so a nested call could leave the invalid ID in that
    // list.
    const Result result = APISweep(context.history, picks[0], picks[1], body);
    return Selecting(context, {body}, result);
}

/// Each face is a profile, and so is each chain of edges; they count in the order in which they were picked.
Result Loft(const EditContext& context, const Picks& picks) {
    ObjectIDs edges = picks[0];
    std::erase_if(edges, [&](ObjectID object) { return context.TypeOf(object) != Edge; });
    const std::vector<ObjectIDs> chains = SplitIntoChains(context, edges);

    std::vector<ObjectIDs> profiles;
    // Faces and chains are merged in one pass. For picks F, e1, e2, G, where e1 and e2 form a
    // chain led by e1, the profiles are {F}, {e1, e2}, {G}; e2 matches no front and is passed
    // over. This relies on the chains coming in the order in which their front edges were picked,
    // for the iterator never goes back.
    auto chain = chains.begin();
    for (const ObjectID object : picks[0]) {
        if (context.TypeOf(object) == Face)
            profiles.push_back({object});
        else if (chain != chains.end() && chain->front() == object)
            profiles.push_back(*chain++);
    }
    ObjectID body = INVALID_ID;
    const Result result = APILoft(context.history, profiles, body);
    return Selecting(context, {body}, result);
}

Result Cover(const EditContext& context, const Picks& picks) {
    ObjectIDs faces;
    return Selecting(context, faces, APICover(context.history, picks[0], faces));
}

} // namespace

ToolPtr MakeJoinTool() {
    return MakeOperationTool(ToolType::Join, TrNoop("Join Geometry"),
                             {{TrNoop("Select two or more solids to join."), Only({Body}), 2}}, Join);
}

ToolPtr MakeCutTool() {
    return MakeOperationTool(ToolType::Cut, TrNoop("Cut Geometry"),
                             {{TrNoop("Select the solids to cut into."), Only({Body})},
                              {TrNoop("Select the solids to cut away."), Only({Body})}},
                             Cut);
}

ToolPtr MakeSweepTool() {
    return MakeOperationTool(ToolType::Sweep, TrNoop("Sweep"),
                             {{TrNoop("Select the profile: a face or edges."), Only({Face, Edge})},
                              {TrNoop("Select the path: edges, or a face for its outline."), Only({Face, Edge})}},
                             Sweep);
}

ToolPtr MakeLoftTool() {
    return MakeOperationTool(ToolType::Loft, TrNoop("Loft"),
                             {{TrNoop("Select two or more profiles, in order."), Only({Face, Edge}), 2}}, Loft);
}

ToolPtr MakeCoverTool() {
    return MakeOperationTool(ToolType::Cover, TrNoop("Cover"),
                             {{TrNoop("Select the open edges to cover."), Only({Edge})}}, Cover);
}

// The distance is fixed when the tool is made, but is converted with the context of the moment
// when the operation runs. The selection is left alone here.
ToolPtr MakeOffsetSolidTool(double distance) {
    return MakeOperationTool(ToolType::OffsetSolid, TrNoop("Offset Solid"),
                             {{TrNoop("Select the solids to offset."), Only({Body})}},
                             [distance](const EditContext& context, const Picks& picks) {
                                 return APIOffsetBody(context.history, picks[0], context.ToLocal(distance));
                             });
}

ToolPtr MakeShellTool(double distance) {
    return MakeOperationTool(ToolType::Shell, TrNoop("Shell Solid"),
                             {{TrNoop("Select the faces to leave open, or whole solids."), Only({Face, Body})}},
                             [distance](const EditContext& context, const Picks& picks) {
                                 // The empty outcome clears the selection.
                                 return Selecting(context, {},
                                                  APIShell(context.history, picks[0], context.ToLocal(distance)));
                             });
}

ToolPtr MakeFilletTool(double radius) {
    return MakeOperationTool(ToolType::Fillet, TrNoop("Fillet"),
                             {{TrNoop("Select the edges or faces to round."), Only({Edge, Face, Body})}},
                             [radius](const EditContext& context, const Picks& picks) {
                                 // The number of sides is read from the model at each run, so a
                                 // setting changed while the tool is active still counts.
                                 return Selecting(context, {},
                                                  APIFillet(context.history, picks[0], context.ToLocal(radius),
                                                            Velmo::Model::GetCircleSideCount()));
                             });
}

} // namespace Velmo
