/*
 * Walks the placements of a model and hands each body or mesh to a visitor as triangles in the
 * file's unit, with the placement's transform and inherited material already applied. The helpers
 * that name an element, find a colour texture and recognise a section plane can also be used
 * alone.
 */
#include "core/files/ExportWalk.h"

#include "core/sections/SectionPlanes.h"
#include "gryph/model/Placements.h"
#include "gryph/topology/Topology.h"

namespace Velmo::Files {
namespace {

using namespace Gryph;

// Changes the geometry in place. Normals are directions, so they take their own transform and not
// the one for points.
void Transform(Tessellation& geometry, const Transf3d& transform) {
    for (Point3d& point : geometry.points)
        point = transform * point;
    for (Vector3d& normal : geometry.normals)
        normal = transform.transformNormal(normal);
    for (Tessellation::Edge& edge : geometry.edges) {
        edge.from = transform * edge.from;
        edge.to = transform * edge.to;
    }
    for (Tessellation::Vertex& vertex : geometry.vertices)
        vertex.point = transform * vertex.point;
    // A mirror reverses the turn of each triangle. Swapping the last two corners restores it: 0,
    // 1, 2 becomes 0, 2, 1.
    if (transform.isMirror())
        for (std::size_t i = 0; i < geometry.indices.size(); i += 3)
            std::swap(geometry.indices[i + 1], geometry.indices[i + 2]);
}

} // namespace

const TextureData* FindColorTexture(const History& root, ObjectID material) {
    if (material != INVALID_ID)
        for (const ObjectID child : root.Get(material).Children())
            if (const auto* texture = root.FindData<TextureData>(child); texture && texture->role.empty())
                return texture;
    return nullptr;
}

bool IsSectionPlane(const History& history, const Record& element) {
    if (element.type != nObjectType::Instance)
        return false;
    const History* definition = DefinitionOf(history, element.id);
    return definition && SectionPlanes::IsDefinition(*definition);
}

std::string ExportedName(const History& history, const Record& element) {
    // An empty name does not end the search, so a later attribute can still supply one.
    for (const ObjectID attribute : element.Attributes())
        if (const auto* properties = history.FindData<PropertiesData>(attribute);
            properties && !properties->name.empty())
            return properties->name;
    if (element.type == nObjectType::Instance)
        if (const History* definition = DefinitionOf(history, element.id))
            if (const auto* family = FindAttribute<FamilyInformationData>(*definition, INVALID_ID);
                family && !family->name.empty())
                return family->name;
    // The id follows the type name directly, which tells apart unnamed elements of one type in the
    // same history.
    return TypeName(element.type) + std::to_string(element.id);
}

void VisitExportedShapes(const WriteRequest& request, TessellationDetail detail,
                         const std::function<void(const ExportedShape&)>& visit) {
    // For an instance the result decides whether the walk goes inside: false for a section plane
    // keeps its contents out of the export.
    const auto visitPlacement = [&](const Placement& placement) {
        if (placement.element.type == nObjectType::Instance)
            return !IsSectionPlane(placement.history, placement.element);
        if (placement.element.type != nObjectType::Body && !IsMesh(placement.element.type))
            return true;
        ExportedShape shape{ExportedName(placement.history, placement.element),
                            Tessellate(placement.history, placement.element.id, detail)};
        if (placement.transform != Transf3d::kIdentity)
            Transform(shape.geometry, placement.transform);
        // Runs for each placement, since the same body can inherit different materials in
        // different instances. A patch with a front material keeps it.
        for (Tessellation::Patch& patch : shape.geometry.patches)
            if (patch.frontMaterial == INVALID_ID)
                patch.frontMaterial = placement.inheritedMaterial;
        visit(shape);
        return true;
    };
    // The scaling is the starting transform, so it reaches every placement: at 12 units per foot,
    // a point at 2 feet comes out at 24.
    VisitPlacements(request.model.Root(), visitPlacement, Transf3d::scaling({}, request.unitsPerFoot));
}

} // namespace Velmo::Files
