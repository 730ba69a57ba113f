#pragma once

#include "core/graphics/HistoryBatches.h"
#include "gryph/GroupInstancePath.h"
#include "gryph/model/Model.h"

#include <set>

namespace Velmo::Graphics {

/// Keeps the nodes and materials of a scene like the current model. It notes changes as they come and catches up on
/// request, at the cost of what they touched.
class ModelScene {
public:
    explicit ModelScene(GN::Scene& scene);
    ~ModelScene();

    /// What lies outside this instance is dimmed or, with `hideOthers`, left out.
    void SetEditedPath(const Gryph::GroupInstancePath& path, bool hideOthers);
    /// Has all of a history built afresh.
    void Invalidate(Gryph::HistoryID history);
    /// Shows a material as the model has it.
    void ReloadMaterial(Gryph::ObjectID material);

    void CatchUp();
    /// How many elements are drawn, and how many changed, moved or not yet drawn ones wait for CatchUp, and for the
    /// picture after it. The first costs next to nothing, and so does the second but for listing the elements of
    /// histories that wait to be drawn.
    std::size_t CountElements() const;
    std::size_t CountPending() const;
    /// Grows with every change of the model or the edited path that has been caught up with.
    std::uint64_t GetRevision() const { return revision; }

    /// One appearance of a group.
    struct PlacedGroup {
        Gryph::HistoryID history;
        Gryph::Transf3d toWorld;
    };
    const std::vector<PlacedGroup>& GetPlacedGroups() const { return placedGroups; }

    /// What is drawn of a history and the groups in it, in its own coordinates.
    const Extent& Measure(Gryph::HistoryID history);
    /// How much is drawn of a body, mesh or image, in its history's coordinates; nothing if it is not drawn.
    std::optional<Extent> MeasureElement(const Gryph::ObjectHistoryID& element) const;
    /// Whether a body, mesh or image is drawn; as MeasureElement, but cheaper.
    bool Draws(const Gryph::ObjectHistoryID& element) const;
    /// What draws these elements of a history, without the groups in it; see HistoryBatches::Gather.
    std::vector<Drawn> Gather(Gryph::HistoryID history, const std::vector<Gryph::ObjectID>& elements) const;
    /// Whether the history is placed somewhere, and so has its geometry built.
    bool Holds(Gryph::HistoryID history) const { return histories.contains(history); }
    /// What draws all the elements of a history, without the groups in it; empty for a history that is not placed.
    std::vector<Drawn> GatherAll(Gryph::HistoryID history) const;

private:
    using Placements = std::map<Gryph::HistoryID, std::vector<GN::Placement>>;

    void Note(const Gryph::ModelChangeData& change);
    /// Notes the elements of a change, and says which of them have only moved.
    void NoteTouched(const Gryph::ModelChangeData& change);
    void ShiftMoved();
    /// Has the elements that are drawn without the looks that their batches now read built again; false if there are
    /// none.
    bool TouchWithoutLooks();
    void Clear();
    void FollowLayers();
    /// As UpdateObject for each, building the elements among them on several threads where they are many.
    void UpdateObjects(const Gryph::History& history, std::span<const Gryph::ObjectID> objects);
    void UpdateObject(const Gryph::History& history, Gryph::ObjectID object);
    void UpdateElement(HistoryBatches& batches, const Gryph::History& history, const Gryph::Record& element);
    /// Draws an element that is displayed as `geometry`, which BuildGeometry built.
    void Draw(HistoryBatches& batches, const Gryph::History& history, const Gryph::Record& element,
              GN::Geometry geometry);
    void SetMaterial(Gryph::ObjectID id, const GN::Material& material);
    void UpdatePlacements();
    /// `matched` counts the steps of the edited path that lead here; it is empty for a history beside that path.
    void Place(const Gryph::History& history, const Gryph::Transf3d& toWorld, Gryph::ObjectID material,
               std::optional<std::size_t> matched, Placements& placements);

    GN::Scene& scene;
    std::map<Gryph::HistoryID, HistoryBatches> histories; ///< Those that are placed somewhere.
    std::set<Gryph::ObjectID> materials;
    std::set<Gryph::ObjectID> hiddenLayers;
    std::vector<PlacedGroup> placedGroups;
    std::map<Gryph::HistoryID, Extent> extents;
    Gryph::GroupInstancePath editedPath;
    bool hidesOthers = false;

    std::map<Gryph::HistoryID, std::set<Gryph::ObjectID>> touched;
    /// Elements that only moved since the last CatchUp, in groups that moved alike, as the changes said; what is drawn
    /// of them is moved too. An element that moved more than once is in more than one group.
    std::map<Gryph::HistoryID, std::vector<HistoryBatches::Moving>> moved;
    /// Elements whose drawing was moved, and whose texture coordinates may therefore still be those of where they were,
    /// ascending. They are built again once a material gets a picture; those that have been built since are built once
    /// more for nothing then, which is rare and cheaper than keeping the list exact at every move.
    std::map<Gryph::HistoryID, Gryph::ObjectIDs> shifted;
    bool placementsStale = true;
    bool idsShown = false; ///< As the id view was at the last CatchUp.
    std::size_t built = 0; ///< Elements built since CatchUp began.
    std::uint64_t revision = 0;
    /// Whether the next catch-up first hands the memory that is free back to the system.
    bool releaseDue = false;
    Gryph::ModelObserver observer;
};

} // namespace Velmo::Graphics
