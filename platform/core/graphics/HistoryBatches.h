#pragma once

#include "glint/Scene.h"
#include "gryph/Ids.h"

#include <unordered_map>

namespace Velmo::Graphics {

/// How much room and how many vertices something takes.
struct Extent {
    GN::Bounds bounds;
    std::size_t vertexCount = 0;
};

/// The geometry of one history as nodes of a scene. Small neighbouring elements share a node, so that few calls draw
/// them, and nodes stay small, so that an edit uploads little.
class HistoryBatches {
public:
    explicit HistoryBatches(GN::Scene& scene) : scene(scene) {}
    HistoryBatches(const HistoryBatches&) = delete;
    ~HistoryBatches();

    void Set(Gryph::ObjectID element, GN::Geometry geometry);
    void Remove(Gryph::ObjectID element);
    bool Contains(Gryph::ObjectID element) const { return members.contains(element); }
    std::size_t Count() const { return members.size(); }
    void SetPlacements(std::vector<GN::Placement> value);

    /// Hands the changes made since the last call to the scene.
    void Commit();

    /// Null for an element that is not drawn.
    const GN::Geometry* Find(Gryph::ObjectID element) const;
    /// In the history's coordinates, as of the last Commit.
    Extent Measure() const;
    /// What draws these elements and no others: the scene's own geometry for each batch that they fill, and a merge
    /// of theirs for each that they share with others. Elements that are not drawn are left out.
    std::vector<std::shared_ptr<const GN::Geometry>> Gather(const std::vector<Gryph::ObjectID>& elements) const;
    /// What draws all the elements, as of the last Commit.
    std::vector<std::shared_ptr<const GN::Geometry>> GatherAll() const;

private:
    using Parts = std::map<Gryph::ObjectID, std::shared_ptr<const GN::Geometry>>;
    struct Batch {
        GN::Scene::NodeID node;
        Parts elements = {};
        std::size_t size = 0;
        std::shared_ptr<const GN::Geometry> merged = {}; ///< Null while it has to be merged again.
    };
    /// A cube of space; an element that shares no batch has its id in the last place.
    using Cell = std::tuple<double, double, double, Gryph::ObjectID>;

    Batch& BatchFor(Gryph::ObjectID element, const GN::Geometry& geometry);

    GN::Scene& scene;
    std::multimap<Cell, Batch> batches;
    std::unordered_map<Gryph::ObjectID, Batch*> members;
    std::shared_ptr<const std::vector<GN::Placement>> placements = std::make_shared<std::vector<GN::Placement>>();
    bool changed = false;
};

/// In the coordinates that the geometry's origin is given in.
Extent ExtentOf(const GN::Geometry& geometry);

} // namespace Velmo::Graphics
