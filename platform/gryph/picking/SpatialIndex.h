#pragma once

#include "gryph/display/Tessellation.h"
#include "gryph/model/Model.h"
#include "gryph/picking/BoxTree.h"

#include <unordered_map>

namespace Gryph {

/// An element's triangles, edges and points, each with a tree that is built when it is first searched.
class IndexedShape {
public:
    IndexedShape(const History& history, const Record& element);

    const Tessellation& Geometry() const { return geometry; }
    const BoxTree& Triangles();
    const BoxTree& Edges();
    const BoxTree& Vertices();

private:
    Tessellation geometry;
    std::optional<BoxTree> triangles, edges, vertices;
};

/// The boxes of one history's elements. Changed elements are listed after those in the tree, until there are enough of
/// them to pay for a new tree.
class HistoryIndex {
public:
    struct Entry {
        /// `INVALID_ID` once the element has changed.
        ObjectID element;
        Interval3d box;
    };

    /// Visits the elements whose boxes pass the test.
    void Search(const BoxTree::BoxTest& test, const std::function<void(const Entry&)>& visit);
    const Interval3d& Bounds() const { return bounds; }
    /// The box of an element, as searches test it; null if the element has none here.
    const Interval3d* FindBox(ObjectID element) const;
    /// The shape of an element that a search has reached, made when first asked for and kept until it changes.
    IndexedShape& ShapeOf(const History& history, const Record& element);

private:
    friend class SpatialIndex;

    void MarkStale(const ObjectIDs& objects);
    void Drop(ObjectID element);
    void Add(ObjectID element, const Interval3d& box);
    /// Moves the boxes of elements that have moved by `offset` and nothing else, and forgets their shapes.
    void Shift(const ObjectIDs& elements, const Vector3d& offset);
    /// Whether it built the tree again.
    bool Tidy();

    // The open table of positions.
    /// The slot that holds the element's position, or the free one where it would go.
    std::size_t SlotOf(ObjectID element) const;
    /// Notes where the element's entry now is; `entries[position]` must be that entry.
    void Place(ObjectID element, std::size_t position);
    /// Forgets the position in the slot, closing the gap that it leaves in its run.
    void Free(std::size_t slot);
    /// Room for this many positions at most half full, with the positions of all living entries.
    void Rehash(std::size_t capacity);

    static constexpr std::uint32_t kFree = UINT32_MAX;
    static constexpr std::size_t kFewestSlots = 64;

    std::vector<Entry> entries;
    /// The positions in `entries` of the living elements' entries, found by the element: an open table, at most
    /// half full, where a free slot is `kFree`.
    std::vector<std::uint32_t> slots = std::vector<std::uint32_t>(kFewestSlots, kFree);
    std::size_t living = 0;
    /// The few elements that searches have reached.
    std::unordered_map<ObjectID, std::unique_ptr<IndexedShape>> shapes;
    BoxTree tree;
    std::size_t treeSize = 0;
    /// Whether boxes of the tree's entries have moved since it was built.
    bool treeMoved = false;
    /// Whether `bounds` and the tree have caught up with the moves of boxes.
    bool tidy = true;
    Interval3d bounds;
    /// What has changed since the last search, in any order and maybe more than once; the first `staleSorted` are
    /// in order, each once.
    ObjectIDs stale;
    std::size_t staleSorted = 0;
    /// The bounds of each definition, as they were when its instances here got their boxes.
    std::map<HistoryID, Interval3d> placedBounds;
    std::optional<std::uint64_t> generation;
};

/// The indexes of the current model's histories. It notes what changes touch, and catches up when it is next asked.
class SpatialIndex {
public:
    static SpatialIndex& Instance();

    /// Up to date, also with the edits of open transactions.
    HistoryIndex& Of(const History& history);

private:
    SpatialIndex();

    void OnChanges(const std::vector<ModelChangeData>& changes);
    void MarkStale(HistoryID history, const ObjectIDs& objects);
    /// What a change touched is stale, but for the elements that it only moved along, whose boxes move with them.
    void Follow(const ModelChangeData& change);
    void FollowOpenTransactions();
    void Refresh(const History& history, HistoryIndex& index);
    /// The box of an instance, or of a body whose faces are indexed; none for the elements whose boxes are measured.
    std::optional<Interval3d> KnownBoxOf(const History& history, HistoryIndex& index, ObjectID element);

    std::map<HistoryID, HistoryIndex> indexes;
    /// What open transactions had touched when last asked. A rollback changes it again without telling anyone.
    std::map<HistoryID, ObjectIDs> provisional;
    std::optional<std::uint64_t> revision;
    std::uint64_t generation = 0;
    ModelObserver observer;
};

} // namespace Gryph
