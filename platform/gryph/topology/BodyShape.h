#pragma once

#include "gryph/math/Polygon.h"
#include "gryph/model/History.h"

#include <functional>
#include <optional>
#include <span>
#include <unordered_set>

namespace Gryph {

/// Attributes by value. Copying the list to another face or edge makes it inherit them. Edges or faces that hold the
/// same curve or surface pointer share one attribute; all other attributes are written once for each holder.
using Attributes = std::vector<RecordPtr>;

/// A new attribute for a shape, such as `MakeAttribute(CircleData{...})`.
template <class Data>
RecordPtr MakeAttribute(Data data) {
    return AllocateRecord(MakeRecord(std::move(data)));
}

/// The first attribute of that type, or null.
template <class Data>
const Data* FindAttribute(const Attributes& attributes) {
    for (const RecordPtr& attribute : attributes)
        if (const Data* data = attribute->TryAs<Data>())
            return data;
    return nullptr;
}

/// A body as plain indexed polygons. Operations read bodies as shapes, change these freely, and write them back.
///
/// An `id` asks to keep that object's identity. It is granted to the first that asks, if the id belongs to one of the
/// bodies being replaced; everything else gets a new id. Lumps, shells, loops, coedges and planes are derived.
struct BodyShape {
    struct Vertex {
        Point3d point;
        bool smooth = false;
        ObjectID id = INVALID_ID;
        Attributes attributes = {};
    };
    struct Edge {
        int from = 0, to = 0;
        bool smooth = false;
        ObjectID id = INVALID_ID;
        Attributes attributes = {};
    };
    struct Face {
        /// Vertex indices: the outline, anticlockwise about the normal, and then the holes, clockwise.
        std::vector<std::vector<int>> loops;
        ObjectID id = INVALID_ID;
        Attributes attributes = {};
    };

    /// Those that no edge or face uses are dropped.
    std::vector<Vertex> vertices;
    /// At most one between two vertices (later ones are ignored). One that no face uses is a loose edge. A side of
    /// a face need not be listed: it is then the old edge between the same two kept vertices, or a new plain one.
    std::vector<Edge> edges;
    std::vector<Face> faces;
    ObjectID id = INVALID_ID;
    Attributes attributes;

    /// Returns its index.
    int AddVertex(const Point3d& point);
    Polygon PolygonOf(const Face& face) const;
    /// Adds all of another shape, welding nothing.
    void Append(const BodyShape& other);
    /// Moves the points and the attributes' geometry. Mirrored faces are turned so that they still look outwards, and
    /// a circle, cylinder, sphere or blend that would lose its form is dropped.
    void Transform(const Transf3d& transform);
};

/// The given faces and edges, without those of their bodies that they do not need. Where `loops` are given, each
/// face has just the loops listed for it, its outline first; a large face's other holes are then not even looked at.
BodyShape ReadParts(const History& history, const ObjectIDs& faces, const ObjectIDs& edges,
                    const std::vector<ObjectIDs>& loops = {});

/// Flat polygons as faces, with equal points as one vertex.
BodyShape ShapeFromPolygons(const std::vector<Polygon>& polygons);

/// An attribute as it is once its owner has been transformed; null if it no longer applies.
RecordPtr TransformAttribute(const RecordPtr& attribute, const Transf3d& transform);

/// An object's attributes, by value.
Attributes ReadAttributes(const History& history, const Record& object);

/// The body with all its ids and attributes, and every edge listed. Throws `Error` if it is no body.
BodyShape ReadBody(const History& history, ObjectID body);

/// Replaces `oldBodies` (perhaps none) by `shapes` (perhaps none) and returns the bodies' ids; a shape without faces
/// and edges makes no body. Only records that differ are written. Throws `Error` for a bad index, a point that is not
/// finite, an edge without length, or a face that has no area or is not flat.
ObjectIDs ReplaceBodies(History& history, std::span<const ObjectID> oldBodies, std::span<const BodyShape> shapes);

/// Holes of the old faces that a face of `ReplaceFaces`' shape keeps as they are, the shape having left them out.
struct KeptHoles {
    /// The old face, by its place among the old faces, all of whose loops that the shape was not read with go to
    /// this face; -1 for none. Where the face keeps that face's id, none of these loops is read or written.
    int restOf = -1;
    /// Holes named one by one.
    ObjectIDs holes;
};

/// Replaces some faces of a shell by those of `shape`, which meets the rest of the body along the same vertices and
/// edges as they did, under their ids, and lists every edge that its faces use. `readLoops` names, for each old face,
/// the loops that the shape was read with, its outline first (as `ReadParts` takes them); where it is empty, the
/// shape holds them all. Holes of the old faces that the shape left out stay as they are, in the faces that `kept`
/// gives them to, face by face of the shape; those that no face keeps go. Each new face lists its own loops first,
/// in the shape's order, then the holes that it keeps. Nothing else of the body is read or written. Loose edges of
/// the body in `oldLooseEdges` go too, and the shape's loose edges become the body's. Returns the new faces, or
/// nothing, having written nothing, if the shape leaves the rim or would change an attribute that faces or edges
/// share with the rest. Throws `Error` as `ReplaceBodies` does, and for holes kept twice or from a face not replaced.
std::optional<ObjectIDs> ReplaceFaces(History& history, ObjectID shell, const ObjectIDs& oldFaces,
                                      const BodyShape& shape, const std::vector<ObjectIDs>& readLoops = {},
                                      const std::vector<KeptHoles>& kept = {}, const ObjectIDs& oldLooseEdges = {});

/// Moves a whole body as `UpdateBody` of the moved shape would, but writes only its vertices, its faces and the
/// attributes that move, and reads nothing but the body. False, having written nothing, for a mirror, or where a face
/// would not stay flat, an edge would lose its length, or an attribute would lose its form or is shared with another
/// body: the shape must settle those.
bool TransformBody(History& history, ObjectID body, const Transf3d& transform);

/// `TransformBody` for many bodies by one transform. The bodies' moves are settled in rounds of about as many records
/// as `WriteMany` puts at once, on several threads for many bodies, while nothing writes; `Write` then writes them one
/// by one, in the order given, on the model's thread, and the next round is settled once the last is written. So a
/// move of millions of records never holds all of their copies at once. `bodies` must outlive it.
class BodyMoves {
public:
    BodyMoves(History& history, std::span<const ObjectID> bodies, const Transf3d& transform);
    BodyMoves(const BodyMoves&) = delete;
    ~BodyMoves();

    /// Writes the move of the next body, which must be `body`, as `TransformBody` would: false, having written
    /// nothing, where the plain way must move it. Throws what `TransformBody` would have thrown for it. It writes the
    /// body's parts first and then the attributes that move.
    bool Write(ObjectID body);
    /// Writes the moves of as many of the next bodies as lead `bodies` and have only their own vertices and faces to
    /// write, each once, several at once on several threads, and notes their motions: as `Write` and `NoteMotion`
    /// would for each in turn. Returns how many it wrote, which may be none.
    std::size_t WriteMany(std::span<const ObjectID> bodies);
    /// The model's `EditMark` where the last body written ended its parts and began its attributes.
    std::size_t PartsEnd() const { return partsEnd; }

private:
    class Memory;
    class Settler;

    /// Lets go of the blocks written, and settles the next round once all are; false once every body is written.
    bool Ready();
    /// Settles the next round of blocks, and makes room in the log for the rest of the move as far as it can tell.
    void SettleRound();

    History& history;
    Transf3d transform;
    /// The bodies to move, in the order in which they are written.
    std::span<const ObjectID> order;
    /// How many of `order` the rounds so far settled, and how many copies they made.
    std::size_t settledBodies = 0, settledCopies = 0;
    /// Holds the settlers' lists, so it goes after them. Each round has its own.
    std::unique_ptr<Memory> memory;
    /// Each settled a block of the round's bodies, in order.
    std::vector<std::unique_ptr<Settler>> settlers;
    /// Where the next body to write lies in the round.
    std::size_t settler = 0, next = 0;
    std::size_t partsEnd = 0;
    /// Room for the moved attributes of the body being written.
    std::vector<std::pair<ObjectID, RecordPtr>> attributes;
};

/// Writes a new body, with new ids throughout.
ObjectID AddBody(History& history, const BodyShape& shape);

/// Writes a shape over the body `shape.id`, which is deleted if the shape is empty.
void UpdateBody(History& history, const BodyShape& shape);

/// How far, in feet, a corner may lie off its face's plane.
inline constexpr double kFlatnessTolerance = 100 * kTolerance;

} // namespace Gryph
