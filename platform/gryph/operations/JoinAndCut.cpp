#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/draft/Boolean.h"
#include "gryph/operations/draft/DisjointSets.h"
#include "gryph/operations/draft/Reach.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Storage.h"

#include <algorithm>
#include <numeric>

namespace Gryph {

using namespace Modelling;

namespace {

/// Without repeats, in the order given.
ObjectIDs Distinct(const ObjectIDs& objects) {
    ObjectIDs distinct;
    std::set<ObjectID> seen;
    for (ObjectID object : objects)
        if (seen.insert(object).second)
            distinct.push_back(object);
    return distinct;
}

/// A body that is inside out still means the volume it encloses.
Draft LoadOutward(const History& history, ObjectID body) {
    Draft draft = Load(history, body);
    if (!IsSolid(draft))
        OrientClosedPatches(draft);
    else if (Volume(draft) < 0)
        Reverse(draft);
    return draft;
}

Draft LoadSolid(const History& history, ObjectID body, const char* reasonIfOpen) {
    Draft draft = LoadOutward(history, body);
    Require(!SolidFaces(draft).empty(), reasonIfOpen);
    return draft;
}

/// The solids whose boxes meet, found by sweeping the boxes along x; each group in the order of the operands.
std::vector<std::vector<int>> OverlappingGroups(const std::vector<Draft>& solids) {
    std::vector<Interval3d> boxes;
    for (const Draft& solid : solids)
        boxes.push_back(solid.Box());
    std::vector<int> order(solids.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::sort(order, {}, [&](int solid) { return boxes[solid].min.x; });
    DisjointSets groups(solids.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const Interval3d& box = boxes[order[i]];
        for (size_t j = i + 1; j < order.size() && boxes[order[j]].min.x <= box.max.x + kFlatnessTolerance; ++j)
            if (box.intersects(boxes[order[j]], kFlatnessTolerance))
                groups.Unite(order[i], order[j]);
    }
    std::vector<std::vector<int>> found;
    for (auto& [name, members] : groups.Groups())
        found.push_back(std::move(members));
    return found;
}

/// Unites the solids that overlap, and gathers the rest beside them untouched, so that a join of solids that do not
/// meet costs about as much as there are of them.
Draft United(std::vector<Draft> solids) {
    Draft result;
    result.body = solids.front().body;
    for (const std::vector<int>& group : OverlappingGroups(solids)) {
        Draft united = std::move(solids[group.front()]);
        for (size_t i = 1; i < group.size(); ++i)
            united = Combine(united, solids[group[i]], BooleanKind::Unite);
        result.Append(united);
    }
    return result;
}

/// Subtracts the cutters one by one from the faces of the body that each reaches, and deletes them. False, having
/// changed nothing, if one of them needs the whole body.
bool CutNear(History& history, ObjectID body, const ObjectIDs& cutters) {
    Transaction attempt(history.GetModel());
    for (ObjectID cutter : cutters) {
        if (!CombineNear(history, body, LoadSolid(history, cutter, "Only solids can cut."), BooleanKind::Subtract))
            return false;
        ReplaceBodies(history, {&cutter, 1}, {});
    }
    attempt.Commit();
    return true;
}

} // namespace

Result APIJoin(HistoryID history, const ObjectIDs& bodies, ObjectIDs& results) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIJoin", history, bodies);
    return Edit(history, [&](History& target) {
        constexpr const char* kOpen = "Only solids can be joined.";
        const ObjectIDs operands = Distinct(bodies);
        Require(operands.size() > 1, "Joining takes at least two solids.");
        std::vector<Draft> solids;
        for (ObjectID operand : operands)
            solids.push_back(LoadSolid(target, operand, kOpen));
        results.push_back(Store(target, operands, United(std::move(solids))));
    });
}

Result APICut(HistoryID history, ObjectID body, const ObjectIDs& cutters, ObjectIDs& results) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APICut", history, body, cutters);
    return Edit(history, [&](History& target) {
        ObjectIDs operands = Distinct(cutters);
        Require(!operands.empty(), "There is nothing to cut with.");
        Require(std::ranges::count(operands, body) == 0, "A body cannot cut itself.");
        if (CutNear(target, body, operands)) {
            results.push_back(body);
            return;
        }
        Draft draft = LoadOutward(target, body);
        for (ObjectID cutter : operands)
            draft = Combine(draft, LoadSolid(target, cutter, "Only solids can cut."), BooleanKind::Subtract);
        operands.insert(operands.begin(), body);
        const ObjectIDs pieces = StorePieces(target, operands, draft);
        results.insert(results.end(), pieces.begin(), pieces.end());
    });
}

} // namespace Gryph
