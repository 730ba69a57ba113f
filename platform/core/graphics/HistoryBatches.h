#pragma once

#include "glint/Scene.h"
#include "gryph/Ids.h"
#include "gryph/model/IdMap.h"

#include <glm/mat3x3.hpp>
#include <optional>
#include <span>
#include <unordered_map>

namespace Velmo::Graphics {

/// How much room and how many vertices something takes.
struct Extent {
    GN::Bounds bounds;
    std::size_t vertexCount = 0;
};

/// A geometry as the view draws it, moved by an offset.
struct Drawn {
    std::shared_ptr<const GN::Geometry> geometry;
    glm::dvec3 offset{0};
};

/// The geometry of one history as nodes of a scene. Small neighbouring elements share a node, so that few calls draw
/// them, and nodes stay small, so that an edit uploads little. An element's triangles and lines are held once, in the
/// geometry of its node; the batch knows where they lie in it. A batch's geometry holds the looks of its vertices only
/// where its drawing reads them.
class HistoryBatches {
public:
    explicit HistoryBatches(GN::Scene& scene) : scene(scene) {}
    HistoryBatches(const HistoryBatches&) = delete;
    ~HistoryBatches();

    void Set(Gryph::ObjectID element, GN::Geometry geometry);
    void Remove(Gryph::ObjectID element);
    /// Elements that move alike: each point goes to `linear * point + offset`, in the history's coordinates.
    struct Moving {
        glm::dvec3 offset;
        std::vector<Gryph::ObjectID> elements;
        /// What turns or scales them; the identity for a move.
        glm::dmat3 linear{1.0};

        bool Turns() const { return linear != glm::dmat3(1.0); }
        /// Whether what is drawn of the elements can be turned or scaled as it is, rather than built again: the
        /// transform keeps angles and sides, so that each face is divided into the same triangles, and leaves the
        /// fronts of triangles in front.
        bool KeepsShapes() const;
    };
    /// Moves what is drawn of each group's elements as it says, and answers those that it could not move, as Shift
    /// does, or that it cannot turn or scale as they are drawn, as KeepsShapes says; no element is in two groups. A
    /// batch whose elements all move alike moves as a whole: a move keeps its geometry, which is drawn elsewhere, and
    /// a turn or a scale turns or scales its vertices where they are, in the order they lie there. Its cost is a
    /// lookup for each element, and next to nothing where one group moves all that is drawn, as the move of
    /// everything, its undo and its redo do, with nothing come or gone since the last time.
    std::vector<Gryph::ObjectID> Shift(const std::vector<Moving>& groups);
    /// Whether the element is drawn; as Measure, but cheaper.
    bool Contains(Gryph::ObjectID element) const { return members.contains(element); }
    std::size_t Count() const { return members.size(); }
    void SetPlacements(std::vector<GN::Placement> value);
    /// Batches merged from now on keep the ids of their surfaces while they are shown.
    void ShowIds(bool shown) { idsShown = shown; }
    /// The elements that are drawn without their looks, such as texture coordinates, which a batch holds only while its
    /// drawing reads them, but whose batches now read them: a material got a picture, the placements changed or the id
    /// view came on. They have to be set again.
    std::vector<Gryph::ObjectID> WithoutLooks() const;

    /// Hands the changes made since the last call to the scene.
    void Commit();

    /// In the history's coordinates; nothing for an element that is not drawn.
    std::optional<Extent> Measure(Gryph::ObjectID element) const;
    /// In the history's coordinates, as of the last Commit.
    Extent Measure() const;
    /// What draws these elements and no others, as of the last Commit: the scene's own geometry for each batch that
    /// they fill, and a merge of theirs for each that they share with others. Elements that are not drawn are left out;
    /// none may be listed twice. Asking again for all that are drawn, in the same order, costs next to nothing.
    std::vector<Drawn> Gather(const std::vector<Gryph::ObjectID>& elements) const;
    /// What draws all the elements, as of the last Commit.
    std::vector<Drawn> GatherAll() const;

    /// For each vertex of a geometry, the one that draws it, counted from the first; none where each draws itself.
    struct JoinedCorners {
        std::vector<std::uint32_t> to;
        std::uint32_t count = 0;
    };

    /// What a copy of geometry takes along besides the shapes: looks, and colours of edges.
    struct Extras {
        bool looks = false;
        bool edgeColors = false;
    };

private:
    /// The triangles of an element in one surface of its batch.
    struct Slice {
        std::uint32_t surface, first, count;
    };
    /// Where an element's smooth edges, leaking edges and points lie in its batch's geometry. Few elements have any,
    /// as no box does, so a part holds these ranges only where it has some.
    struct Seldom {
        Gryph::ObjectID element = Gryph::INVALID_ID;
        std::uint32_t firstSmoothEdge = 0, smoothEdgeCount = 0;
        std::uint32_t firstLeakingEdge = 0, leakingEdgeCount = 0;
        std::uint32_t firstPoint = 0, pointCount = 0;
    };
    struct Part;
    /// What the parts of a geometry take besides their vertices and edges: their slices, and the seldom ranges of
    /// those that have them, in the order of the parts, which is that of their elements in a batch.
    struct Layout {
        std::vector<Slice> slices;
        std::vector<Seldom> seldom;

        /// The seldom ranges of a part, or none, which stands for empty ones.
        const Seldom* SeldomOf(const Part& part) const;
        void clear() {
            slices.clear();
            seldom.clear();
        }
        void shrink_to_fit() {
            slices.shrink_to_fit();
            seldom.shrink_to_fit();
        }
    };
    /// Where an element lies in its batch's geometry: a range of each array, and of the batch's slices. Its bounds are
    /// those of its vertices and points, found when asked for, which is seldom.
    struct Part {
        Gryph::ObjectID element = Gryph::INVALID_ID;
        /// What the batch counts of its size: that of the element's geometry as it was set, before its corners were
        /// joined, so that the batch fills as the elements come and an element that is set again fits where it was.
        std::uint32_t size = 0;
        std::uint32_t firstVertex = 0, vertexCount = 0;
        std::uint32_t firstEdge = 0, edgeCount = 0;
        std::uint32_t firstSlice = 0, sliceCount = 0;
        /// Whether the element's own looks are in the batch, rather than none or plain ones.
        bool looks = false;
        /// The element is no longer drawn here; the next Merge leaves it out.
        bool removed = false;
        /// The element has smooth edges, leaking edges or points, whose ranges its layout holds.
        bool seldom = false;

        std::span<const Slice> SlicesIn(const std::vector<Slice>& slices) const {
            return std::span(slices).subspan(firstSlice, sliceCount);
        }
        /// The whole of a geometry, as a part of itself, whose slices and seldom ranges are added to `layout`.
        static Part Of(Gryph::ObjectID element, const GN::Geometry& geometry, Layout& layout);
        /// Appends this part of `from`, laid out as `fromLayout` says, to a geometry of the same origin, and answers
        /// where it lies there, with its slices and seldom ranges added to `toLayout`. The extras that `to` holds come
        /// along, plain ones where `from` has none.
        Part Copy(const GN::Geometry& from, const Layout& fromLayout, GN::Geometry& to, Layout& toLayout,
                  Extras extras) const;
        /// Appends a whole geometry, moved to the other's origin, with its vertices joined as `joins` says, and
        /// answers where it lies there.
        static Part Append(Gryph::ObjectID element, const GN::Geometry& from, const JoinedCorners& joins,
                           GN::Geometry& to, Layout& toLayout, Extras extras);
    };
    static_assert(sizeof(Part) <= 40, "a part is held for every element that is drawn");
    struct Batch {
        GN::Scene::NodeID node;
        /// Moves only with all of the batch, so that the positions of its parts are never rounded again.
        glm::dvec3 origin;
        /// How far all of `merged` has moved since it was made. The node's placements carry it until the next Merge
        /// makes it part of the origin.
        glm::dvec3 shift{0};
        /// The placements moved by `shift`; null until Commit makes them.
        std::shared_ptr<const std::vector<GN::Placement>> shiftedPlacements = {};
        bool uvsInTiles = false;
        /// Those in `merged`, in the order of their elements, which is also the order in which they lie there. One that
        /// is removed stays, marked, until the next Merge; the batch is `dirty` meanwhile.
        std::vector<Part> parts;
        Layout layout; ///< Of `parts`.
        /// Set since the last Commit or since `parts` took in those set before.
        std::map<Gryph::ObjectID, std::shared_ptr<const GN::Geometry>> added;
        std::size_t size = 0;
        std::size_t addedSize = 0; ///< What `added` counts of `size`.
        /// As of the last Merge; `parts` lie in it while `dirty` says that it has to be merged again.
        std::shared_ptr<const GN::Geometry> merged = {};
        /// `merged` where the last Merge made it, which the next one may add to while nobody else holds it.
        std::shared_ptr<GN::Geometry> open = {};
        bool dirty = false;

        /// The part of an element that is drawn here from `merged`; null for any other.
        const Part* Find(Gryph::ObjectID element) const;
        Part* Find(Gryph::ObjectID element);
    };
    /// A cube of space; an element that shares no batch has its id in the last place. A batch keeps the cell where it
    /// was made when it moves as a whole.
    using Cell = std::tuple<double, double, double, Gryph::ObjectID>;

    Batch& BatchFor(Gryph::ObjectID element, const GN::Geometry& geometry);
    /// All the elements that are drawn, ascending; made again only once some have come or gone.
    const std::vector<Gryph::ObjectID>& SortedMembers() const;
    /// Moves what is drawn of all the elements, as Shift does.
    std::vector<Gryph::ObjectID> ShiftAll(const Moving& group);
    /// Moves what is drawn of an element. False, with nothing changed, for an element that is not drawn or whose
    /// texture coordinates depend on where it is: those of a textured material, its own or its placements', which
    /// have to be built again, and for one that the group turns or scales in a way that does not keep its shape.
    bool Shift(Gryph::ObjectID element, const Moving& group);
    /// Whether a batch can move whole.
    bool MovesWhole(const Batch& batch) const;
    /// Moves whole batches, each by its group, on several threads where they are many.
    void MoveWhole(std::span<const std::pair<Batch*, const Moving*>> moves);
    /// Unique among all the batches ever made.
    static std::uint64_t NextMembership();
    /// Removes an element without counting it as gone; false if it was not drawn.
    bool Detach(Gryph::ObjectID element);
    bool IsTextured(const GN::Geometry& geometry) const;
    bool ReadsLooks(const GN::Geometry& geometry) const;
    void Merge(Batch& batch) const;
    /// Merges the elements set since by appending them to the geometry that the last Merge made, where nobody else
    /// holds it yet, no part of it has gone and they all come after its parts, as a paste or an opened model fills a
    /// batch; false, with nothing changed, otherwise. Each Merge would otherwise copy all that the batch holds.
    bool AppendInPlace(Batch& batch, Extras extras) const;

    GN::Scene& scene;
    std::multimap<Cell, Batch> batches;
    /// Where BatchFor last found room in a cell that elements share, for an element of `size`: no batch of the cell
    /// before it had room for one, while `generation` is the `roomGeneration` of then. Elements that come in order, as
    /// those of a paste, thus fill the cell's last batches without looking at its full ones again.
    struct Fit {
        std::multimap<Cell, Batch>::iterator batch;
        std::size_t size = 0;
        std::uint64_t generation = 0;
    };
    std::map<Cell, Fit> fits;
    /// Grows whenever a batch gains room or goes, which makes every Fit stale.
    std::uint64_t roomGeneration = 1;
    Gryph::IdTable<Batch*> members;
    std::shared_ptr<const std::vector<GN::Placement>> placements = std::make_shared<std::vector<GN::Placement>>();
    bool changed = false;
    bool idsShown = false;
    /// Changes whenever an element comes to be drawn or stops being drawn, and with no move.
    std::uint64_t membership = NextMembership();
    /// A list of elements as of a membership.
    struct Listed {
        std::uint64_t membership = 0;
        std::vector<Gryph::ObjectID> elements;
    };
    /// The last list of elements that Gather found to be all that are drawn.
    mutable Listed gatheredAll;
    mutable Listed sortedMembers;
};

/// In the coordinates that the geometry's origin is given in.
Extent ExtentOf(const GN::Geometry& geometry);

} // namespace Velmo::Graphics
