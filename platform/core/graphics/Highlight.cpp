#include "core/graphics/Highlight.h"

#include "core/graphics/Conversions.h"
#include "core/graphics/DrawnObjects.h"
#include "core/graphics/ModelScene.h"
#include "core/graphics/ObjectShapes.h"
#include "core/selection/Selection.h"
#include "gryph/model/Placements.h"
#include "gryph/topology/Topology.h"

namespace Velmo::Graphics {
namespace {

using namespace Gryph;

/// Tinting more than this would make every move of the pointer as slow as drawing the model.
constexpr std::size_t kMostTintedVertices = 100'000;
constexpr std::size_t kMostVertexMarkers = 2'000;
constexpr float kOutlineWidth = 1.75f;
constexpr float kLoneEdgeWidth = 3;
constexpr float kVertexSize = 7;

void AddVertices(Overlay& overlay, const GroupInstancePath& path, const Color& color) {
    // Once the markers are full, what is left would be tessellated for nothing.
    if (overlay.GetContent().markers.size() >= kMostVertexMarkers)
        return;
    VisitShapes(path, [&](const Tessellation& shape, const Transf3d& toWorld) {
        for (const Tessellation::Vertex& vertex : shape.vertices)
            if (overlay.GetContent().markers.size() < kMostVertexMarkers)
                overlay.AddMarker(toWorld * vertex.point, {.color = color, .size = kVertexSize, .space = Space::World});
    });
}

/// Whether the view draws what the path leads to, `object`: each instance on the way, and the element that the object
/// is or belongs to, lie on shown layers. What the view does not draw is not highlighted either.
bool IsDrawn(const GroupInstancePath& path, const Record& object) {
    for (std::size_t step = 0; step < path.ids.size(); ++step) {
        const History& history = CurrentModel().Get(path.ids[step].history);
        const ObjectID id = path.ids[step].object;
        const ObjectID shown = step + 1 < path.ids.size() ? id : ElementOf(history, id);
        if (!IsDisplayed(history, shown == object.id && step + 1 == path.ids.size() ? object : history.Get(shown)))
            return false;
    }
    return true;
}

/// Marks the objects as MakeHighlight says, but for the bodies and groups that are drawn from the view's geometry,
/// which are left in `bodies` and `groups`. The answer is whether the bodies are all that it marks.
bool AddHighlight(Overlay& overlay, ModelScene& model, const GroupInstancePaths& paths, const HighlightStyle& style,
                  std::vector<std::uint32_t>& bodies, GroupInstancePaths& groups) {
    const Color fill{style.color.r, style.color.g, style.color.b, style.fillOpacity};
    const LineStyle outline{style.color, kOutlineWidth};
    bool onlyDrawn = true;
    GroupInstancePaths others;
    for (std::uint32_t index = 0; index < paths.size(); ++index) {
        const GroupInstancePath& path = paths[index];
        const Record* live = LiveObject(path);
        if (!live || !IsDrawn(path, *live))
            continue;
        const Record& object = *live;
        const History* definition = object.type == nObjectType::Body
                                        ? nullptr
                                        : DefinitionOf(CurrentModel().Get(path.GetFinalHistoryID()), object.id);
        // Absent for an element that the view does not draw from its batches.
        const std::optional<Extent> element =
            definition ? std::nullopt : model.MeasureElement(path.GetFinalObjectHistoryID());
        const Extent extent = definition ? model.Measure(definition->Id()) : element.value_or(Extent{});
        const bool isHuge =
            extent.vertexCount > (object.type == nObjectType::PointMesh ? kMostVertexMarkers : kMostTintedVertices);
        if (Transf3d toWorld; (definition || isHuge) && path.GetObjectTransform(toWorld).IsGood())
            overlay.AddBox(ToGryph(extent.bounds), toWorld, outline);
        // A group's box, a vertex's marker, and tessellated faces and edges lie where they were made.
        onlyDrawn = onlyDrawn && !definition && !isHuge && !(style.withChildren && object.type != nObjectType::Vertex);
        if (isHuge)
            continue;
        if (style.withChildren && !definition && object.type != nObjectType::Vertex)
            AddVertices(overlay, path, style.color);
        if (definition) {
            groups.push_back(path);
        } else if (object.type == nObjectType::Body && element) {
            bodies.push_back(index);
        } else {
            onlyDrawn = false;
            if (object.type == nObjectType::Body) {
                others.push_back(path);
                continue;
            }
            LineStyle edges = outline;
            if (object.type == nObjectType::Edge)
                edges.width = kLoneEdgeWidth;
            if (object.type == nObjectType::Face && !style.withChildren)
                edges.color.a = 0;
            overlay.AddObjects({path}, fill, edges);
        }
    }
    AddDrawnObjects(overlay, &model, others, fill, outline);
    return onlyDrawn;
}

/// The bodies, each numbered by its path in `paths`.
DrawnBodies BodiesOf(const GroupInstancePaths& paths, const std::vector<std::uint32_t>& bodies) {
    std::vector<const GroupInstancePath*> drawn;
    drawn.reserve(bodies.size());
    for (const std::uint32_t index : bodies)
        drawn.push_back(&paths[index]);
    return DrawnBodies(drawn);
}

/// Draws the bodies and the groups from the view's geometry.
void AddDrawn(Overlay& overlay, ModelScene& model, const DrawnBodies& bodies, const GroupInstancePaths& groups,
              const HighlightStyle& style) {
    const Color fill{style.color.r, style.color.g, style.color.b, style.fillOpacity};
    const LineStyle outline{style.color, kOutlineWidth};
    LineStyle unstroked = outline;
    unstroked.color.a = 0;
    bodies.Draw(overlay, model, fill, outline);
    AddDrawnObjects(overlay, &model, groups, fill, unstroked);
}

Overlay NewOverlay() {
    Overlay overlay;
    overlay.GetContent().cutBySections = true;
    return overlay;
}

} // namespace

Overlay MakeHighlight(ModelScene& model, const GroupInstancePaths& paths, const HighlightStyle& style) {
    Overlay overlay = NewOverlay();
    // Whole bodies and groups are drawn from the view's geometry, together; the bodies that the view draws are known
    // by now, and not read again.
    std::vector<std::uint32_t> bodies;
    GroupInstancePaths groups;
    AddHighlight(overlay, model, paths, style, bodies, groups);
    AddDrawn(overlay, model, BodiesOf(paths, bodies), groups, style);
    return overlay;
}

Overlay SelectionHighlight::Make(ModelScene& model, const HighlightStyle& wanted) {
    Overlay overlay = NewOverlay();
    // The selection changes seldom, so the batches that it fills are drawn with the model, at next to no cost.
    overlay.GetContent().onModel = true;
    if (revision == Selection::Revision() && Selection::IsKnownAlive() && style == wanted) {
        AddDrawn(overlay, model, bodies, {}, wanted);
        return overlay;
    }
    revision.reset();
    std::vector<std::uint32_t> found;
    GroupInstancePaths groups;
    if (AddHighlight(overlay, model, Selection::Selected(), wanted, found, groups) && Selection::IsKnownAlive()) {
        revision = Selection::Revision();
        style = wanted;
    }
    bodies = BodiesOf(Selection::Selected(), found);
    AddDrawn(overlay, model, bodies, groups, wanted);
    return overlay;
}

} // namespace Velmo::Graphics
