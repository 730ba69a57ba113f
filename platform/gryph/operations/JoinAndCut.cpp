#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/draft/Boolean.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Storage.h"

#include <algorithm>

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

} // namespace

Result APIJoin(HistoryID history, const ObjectIDs& bodies, ObjectIDs& results) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIJoin", history, bodies);
    return Edit(history, [&](History& target) {
        constexpr const char* kOpen = "Only solids can be joined.";
        const ObjectIDs operands = Distinct(bodies);
        Require(operands.size() > 1, "Joining takes at least two solids.");
        Draft draft = LoadSolid(target, operands.front(), kOpen);
        for (size_t i = 1; i < operands.size(); ++i)
            draft = Combine(draft, LoadSolid(target, operands[i], kOpen), BooleanKind::Unite);
        results.push_back(Store(target, operands, draft));
    });
}

Result APICut(HistoryID history, ObjectID body, const ObjectIDs& cutters, ObjectIDs& results) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APICut", history, body, cutters);
    return Edit(history, [&](History& target) {
        ObjectIDs operands = Distinct(cutters);
        Require(!operands.empty(), "There is nothing to cut with.");
        Require(std::ranges::count(operands, body) == 0, "A body cannot cut itself.");
        Draft draft = LoadOutward(target, body);
        for (ObjectID cutter : operands)
            draft = Combine(draft, LoadSolid(target, cutter, "Only solids can cut."), BooleanKind::Subtract);
        operands.insert(operands.begin(), body);
        const ObjectIDs pieces = StorePieces(target, operands, draft);
        results.insert(results.end(), pieces.begin(), pieces.end());
    });
}

} // namespace Gryph
