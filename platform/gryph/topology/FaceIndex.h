#pragma once

#include "gryph/math/BoxSet.h"
#include "gryph/model/IdMap.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Gryph {

class History;
struct Record;

/// The boxes of the faces and holes of the bodies that operations work on near a tool, so that finding what a tool
/// reaches costs the logarithm of the body's size. A body is indexed when it is first asked about; then every record
/// that its history stores is noted, and the boxes that it changes are brought up to date before the next question.
/// A face's box is that of its outline; each hole has a box of its own.
class FaceIndex {
public:
    /// Whether it indexes any body, and so has to hear of what the history stores.
    bool IsWatching() const { return !bodies.empty(); }
    /// Called for every record that the history stores, changes in place or drops.
    void Note(ObjectID object) {
        if (bodies.empty())
            return;
        if (pending.size() > NoteLimit())
            Clear();
        else
            pending.push_back(object);
    }

    /// The faces of a body whose outlines' boxes meet the box, in no particular order.
    std::vector<ObjectID> FacesMeeting(const History& history, ObjectID body, const Interval3d& box,
                                       double tolerance = kTolerance);
    /// The holes of the body's faces whose boxes meet the box.
    std::vector<ObjectID> HolesMeeting(const History& history, ObjectID body, const Interval3d& box,
                                       double tolerance = kTolerance);
    /// The faces of a body whose outlines' boxes a ray meets, from `start` along `direction` to beyond the body.
    std::vector<ObjectID> FacesAlong(const History& history, ObjectID body, const Point3d& start,
                                     const Vector3d& direction);

    /// The box of an indexed body, faces and loose edges, read without walking its faces; nothing for another body.
    std::optional<Interval3d> BoxIfIndexed(const History& history, ObjectID body);

    /// Forgets every body; used when so much has changed that indexing again costs less than catching up.
    void Clear();

private:
    struct Boxes {
        BoxSet faces;
        BoxSet holes;
    };

    /// The body's boxes, made or brought up to date.
    const Boxes& Of(const History& history, ObjectID body);
    void CatchUp(const History& history);
    void Index(const History& history, ObjectID body);
    /// Where a face or hole now belongs, and with which box; drops it from any body that it left.
    void Place(const History& history, ObjectID face, ObjectID loop);
    void Forget(ObjectID object);
    /// Places the shell's faces again if it has moved to another body.
    void CheckShell(const History& history, ObjectID shell, std::unordered_set<ObjectID>& faces);
    /// Past this many notes, indexing the bodies again costs less than catching up.
    std::size_t NoteLimit() const { return 4 * bodyOf.size() + 4096; }

    std::unordered_map<ObjectID, Boxes> bodies;
    /// The indexed body of each indexed face and hole, and of each shell of an indexed body, since a shell can move
    /// to another body without its faces changing.
    IdMap bodyOf;
    /// The outline of each indexed face.
    IdMap outlineOf;
    std::vector<ObjectID> pending;
};

} // namespace Gryph
