/*
 * Hands the tessellated shapes behind instance paths to a callback, one at a time, with the
 * transform that places each in the world. Nothing is collected on the way, so BoundsOf can grow
 * one box over many objects by passing VisitShapes a lambda.
 */
#include "core/graphics/ObjectShapes.h"

#include "gryph/model/Model.h"
#include "gryph/model/Placements.h"

namespace Velmo::Graphics {

void VisitShapes(const Gryph::GroupInstancePath& path, const ShapeVisitor& visit) {
    using namespace Gryph;
    if (!path.IsValid() || !path.IsAlive())
        return;
    const History& history = CurrentModel().Get(path.GetFinalHistoryID());
    const ObjectID object = path.GetFinalObjectID();
    // An object that is no instance is visited even when it is not displayed; IsDisplayed is asked
    // only about what an instance holds.
    if (history.TypeOf(object) != nObjectType::Instance)
        return visit(Tessellate(history, object, TessellationDetail::ShapeOnly), path.GetFinalHistoryTransform());

    const auto visitElement = [&](const Placement& placed) {
        if (!IsDisplayed(placed.history, placed.element))
            return false;
        if (placed.element.type != nObjectType::Instance)
            visit(Tessellate(placed.history, placed.element.id, TessellationDetail::ShapeOnly), placed.transform);
        return true;
    };
    VisitPlacements(history, object, visitElement, path.GetFinalHistoryTransform());
}

Gryph::Interval3d BoundsOf(const Gryph::GroupInstancePaths& paths) {
    Gryph::Interval3d box;
    for (const Gryph::GroupInstancePath& path : paths)
        VisitShapes(path, [&](const Gryph::Tessellation& shape, const Gryph::Transf3d& toWorld) {
            // Each point is transformed before it extends the box, so a turned shape is bounded by
            // its real points, not by its turned local box.
            for (const Gryph::Point3d& point : shape.points)
                box.extend(toWorld * point);
            for (const auto& edge : shape.edges) {
                box.extend(toWorld * edge.from);
                box.extend(toWorld * edge.to);
            }
            for (const auto& vertex : shape.vertices)
                box.extend(toWorld * vertex.point);
        });
    return box;
}

} // namespace Velmo::Graphics
