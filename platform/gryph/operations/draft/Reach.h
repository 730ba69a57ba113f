#pragma once

#include "gryph/operations/draft/Boolean.h"

#include <functional>
#include <optional>

namespace Gryph {
class History;
}

namespace Gryph::Modelling {

/// The faces of a solid body that a tool reaches: those whose boxes meet the tool's box. They are loaded as a draft of
/// their own, and an edit of them is stored by replacing just these faces, welded to the same rim, so that the rest
/// of the body is neither read nor written again.
struct Reach {
    ObjectID body = INVALID_ID;
    ObjectID shell = INVALID_ID;
    ObjectIDs faces;
    /// The body's loose edges that the draft holds too, which are stored anew with the faces.
    ObjectIDs looseEdges;
    /// The loops of each face that the draft holds: its outline and the holes that meet the tool's box. The other
    /// holes lie beyond it; they are left out of the draft, and stay as they are without being read.
    std::vector<ObjectIDs> loops;
    Draft draft;
    Surroundings surroundings;
};

/// While one lives, operations on this thread work on whole bodies, as they do where the faces near a tool cannot
/// serve: for comparing the two ways.
class WholeBodiesOnly {
public:
    WholeBodiesOnly();
    WholeBodiesOnly(const WholeBodiesOnly&) = delete;
    ~WholeBodiesOnly();
};

/// How many edits this thread has stored on the faces near their tools.
std::size_t EditsStoredNear();

/// Nothing where the whole body must be worked on: where the tool reaches no face, faces of several shells or loose
/// edges, where the faces that it reaches do not close up with the rest of the body, or where no point near the tool
/// is sure to lie outside. For `drawing`, the loose edges that the tool reaches come along with those that hang
/// together with them, and sheets may hang from the edges of the faces beyond the draft.
std::optional<Reach> ReachOf(const History& history, ObjectID body, const Draft& tool, bool drawing = false);

/// Stores a reworked draft of the faces in their place, and returns the faces; edges that no face uses become loose
/// edges of the body if `keepLooseEdges`. Nothing, having changed nothing, if the result is empty, has loose edges
/// otherwise, falls apart, leaves the rim or needs the rest of the body for another reason.
std::optional<ObjectIDs> StoreNear(History& history, const Reach& reach, const Draft& result,
                                   bool keepLooseEdges = false);

/// Unites or subtracts a solid tool with the faces of a body that it reaches, after `prepare` has had them, and stores
/// the result in their place. False, having changed nothing, where the whole body is needed.
bool CombineNear(History& history, ObjectID body, const Draft& tool, BooleanKind kind,
                 const std::function<void(Draft&)>& prepare = {});

} // namespace Gryph::Modelling
