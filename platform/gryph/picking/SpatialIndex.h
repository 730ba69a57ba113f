#pragma once

#include "gryph/display/Tessellation.h"
#include "gryph/model/Model.h"
#include "gryph/picking/BoxTree.h"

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
        /// Made when a search first reaches it.
        std::unique_ptr<IndexedShape> shape = nullptr;
    };

    /// Visits the elements whose boxes pass the test.
    void Search(const BoxTree::BoxTest& test, const std::function<void(Entry&)>& visit);
    const Interval3d& Bounds() const { return bounds; }

private:
    friend class SpatialIndex;

    void MarkStale(const ObjectIDs& objects);
    void Drop(ObjectID element);
    void Add(ObjectID element, const Interval3d& box);
    /// Moves the boxes of elements that have moved by `offset` and nothing else, and forgets their shapes.
    void Shift(const ObjectIDs& elements, const Vector3d& offset);
    void Tidy();

    std::vector<Entry> entries;
    std::unordered_map<ObjectID, std::size_t> positions;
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
