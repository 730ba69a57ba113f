/*
 * Fills an overlay with geometry taken from the model scene, each item carrying the transforms at
 * which it is drawn. AddDrawnObjects sorts the paths into bodies, placed groups and the rest.
 * Bodies go through DrawnBodies, which groups them by parent path; groups go through AddHistory,
 * which descends into the groups nested in them; the rest is left to the overlay's own AddObjects.
 * AppendMoved works on finished content instead, copying it under a further transform.
 */
#include "core/graphics/DrawnObjects.h"

#include "core/graphics/Conversions.h"
#include "core/graphics/ModelScene.h"
#include "gryph/model/Placements.h"

#include <glm/gtc/matrix_transform.hpp>

#include <map>

namespace Velmo::Graphics {
namespace {

using namespace Gryph;

/// Draws a history's elements, and those of the groups placed in it, at each of the transforms.
void AddHistory(GN::Overlay& content, const ModelScene& model, const History& history,
                const std::vector<glm::dmat4>& transforms, const GN::OverlayGeometry& look) {
    for (Drawn& drawn : model.GatherAll(history.Id())) {
        GN::OverlayGeometry& item = content.geometries.emplace_back(look);
        item.geometry = std::move(drawn.geometry);
        item.transforms = transforms;
        // The offset is applied before the placement, so it counts in the history's own
        // coordinates.
        for (glm::dmat4& placed : item.transforms)
            placed = glm::translate(placed, drawn.offset);
    }
    // Placements are collected by definition before descending, so a definition is gathered once
    // per call however often it occurs: three instances of one group under two outer transforms
    // give one entry with six transforms.
    std::map<HistoryID, std::vector<glm::dmat4>> inner;
    for (const ObjectID id : history.AllOfType(nObjectType::Instance))
        if (const History* definition = DefinitionOf(history, id); definition && IsDisplayed(history, history.Get(id)))
            for (const glm::dmat4& outer : transforms)
                inner[definition->Id()].push_back(outer * ToGlint(history.DataOf<InstanceData>(id).transform));
    for (const auto& [definition, placed] : inner)
        AddHistory(content, model, CurrentModel().Get(definition), placed, look);
}

// The dashed flag of the style is not carried over, which is why AddDrawnObjects turns dashed
// edges away first.
GN::OverlayGeometry LookOf(const Color& fill, const LineStyle& edges) {
    return {.fill = ToGlint(fill), .edgeColor = ToGlint(edges.color), .edgeWidth = edges.width, .space = edges.space};
}

} // namespace

// Each path must hold at least one id, since the comparison below leaves out the last one.
DrawnBodies::DrawnBodies(std::span<const GroupInstancePath* const> paths) {
    const GroupInstancePath* previous = nullptr;
    Bodies* previousBodies = nullptr;
    for (const GroupInstancePath* path : paths) {
        // Neighbours in a selection mostly share their parent.
        const bool sameParent = previous && previous->ids.size() == path->ids.size() &&
                                std::equal(path->ids.begin(), path->ids.end() - 1, previous->ids.begin());
        // A parent seen earlier keeps its entry, as try_emplace does not replace it. For the paths
        // A/1, A/2, B/3, A/4 the map is searched three times and A ends with 1, 2 and 4. The
        // pointer stays good because inserting into a std::map does not move its other entries.
        if (!sameParent)
            previousBodies = &bodies.try_emplace(path->Parent(), Bodies{path->GetFinalHistoryID(), {}}).first->second;
        previous = path;
        previousBodies->ids.push_back(path->GetFinalObjectID());
    }
    // The selection's highlight keeps these for as long as the selection stays.
    for (auto& [parent, chosen] : bodies)
        chosen.ids.shrink_to_fit();
}

void DrawnBodies::Draw(GN::Overlay& content, const ModelScene& model, const GN::OverlayGeometry& look,
                       const Transf3d& transform) const {
    for (const auto& [parent, chosen] : bodies) {
        Transf3d toWorld;
        // A parent whose transform cannot be had is passed over, and the other parents are still
        // drawn.
        if (!parent.GetObjectTransform(toWorld).IsGood())
            continue;
        for (Drawn& drawn : model.Gather(chosen.history, chosen.ids)) {
            GN::OverlayGeometry& item = content.geometries.emplace_back(look);
            item.geometry = std::move(drawn.geometry);
            // Read from the right: the offset first, then the parent's placement in the world,
            // then the caller's transform.
            item.transforms = {glm::translate(ToGlint(transform * toWorld), drawn.offset)};
        }
    }
}

void DrawnBodies::Draw(Overlay& overlay, const ModelScene& model, const Color& fill, const LineStyle& edges) const {
    Draw(overlay.GetContent(), model, LookOf(fill, edges), {});
}

const Record* LiveObject(const GroupInstancePath& path) {
    if (!path.IsValid())
        return nullptr;
    // Get is reached only once IsAlive has confirmed the path, whereas the short path below relies
    // on Find, which reports a missing history or object as null.
    if (path.ids.size() > 1)
        return path.IsAlive() ? &CurrentModel().Get(path.GetFinalHistoryID()).Get(path.GetFinalObjectID()) : nullptr;
    const History* history = CurrentModel().Find(path.ids.front().history);
    return history ? history->Find(path.ids.front().object) : nullptr;
}

void AddDrawnObjects(Overlay& overlay, const ModelScene* model, const GroupInstancePaths& paths, const Color& fill,
                     const LineStyle& edges, const Transf3d& transform) {
    // This also keeps the condition that DrawnBodies::Draw sets for its edges.
    if (!model || edges.dashed || edges.space == Space::Screen)
        return overlay.AddObjects(paths, fill, edges, transform);
    // Bodies, and the definitions of instances with where they are placed.
    std::vector<const GroupInstancePath*> bodies;
    // A group selected at a hundred places makes one entry with a hundred transforms, so its
    // contents are gathered once.
    std::map<HistoryID, std::vector<glm::dmat4>> groups;
    GroupInstancePaths rest;
    for (const GroupInstancePath& path : paths) {
        const Record* object = LiveObject(path);
        const History* history = object ? CurrentModel().Find(path.GetFinalHistoryID()) : nullptr;
        const ObjectID id = path.GetFinalObjectID();
        // A path that leads nowhere gets Unspecified, matches neither case below and ends in the
        // rest. It also keeps the history, null for such a path, from being dereferenced on the
        // next line.
        const nObjectType type = object ? object->type : nObjectType::Unspecified;
        const History* definition = type == nObjectType::Instance ? DefinitionOf(*history, id) : nullptr;
        Transf3d toWorld;
        if (type == nObjectType::Body && model->Draws(path.GetFinalObjectHistoryID()))
            bodies.push_back(&path);
        else if (definition && model->Holds(definition->Id()) && path.GetObjectTransform(toWorld).IsGood())
            groups[definition->Id()].push_back(ToGlint(transform * toWorld));
        else
            rest.push_back(path);
    }

    GN::Overlay& content = overlay.GetContent();
    const GN::OverlayGeometry look = LookOf(fill, edges);
    DrawnBodies(bodies).Draw(content, *model, look, transform);
    for (const auto& [definition, placed] : groups)
        AddHistory(content, *model, CurrentModel().Get(definition), placed, look);
    overlay.AddObjects(rest, fill, edges, transform);
}

// The content must not be the overlay's own, because appending to a vector while looping over it
// would invalidate the loop.
std::size_t AppendMoved(Overlay& overlay, const GN::Overlay& content, const Transf3d& transform) {
    const glm::dmat4 move = ToGlint(transform);
    std::size_t count = 0;
    const auto append = [&](auto& target, const auto& items) {
        // Items are taken by value, so the source content keeps its points unmoved.
        for (auto item : items) {
            for (glm::dvec3& point : item.points)
                point = glm::dvec3(move * glm::dvec4(point, 1));
            count += item.points.size();
            target.push_back(std::move(item));
        }
    };
    GN::Overlay& into = overlay.GetContent();
    append(into.triangles, content.triangles);
    append(into.lines, content.lines);
    // The copy has its own transforms but points to the same geometry, so moving it touches no
    // vertices.
    for (GN::OverlayGeometry item : content.geometries) {
        for (glm::dmat4& placed : item.transforms)
            placed = move * placed;
        // Vertices count once per placement: 8 vertices at 3 transforms add 24.
        count += item.geometry->vertices.size() * item.transforms.size();
        into.geometries.push_back(std::move(item));
    }
    return count;
}

} // namespace Velmo::Graphics
