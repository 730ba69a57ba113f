#pragma once

#include "gryph/GroupInstancePath.h"
#include "gryph/ObjectTypeFilter.h"
#include "gryph/math/Polygon.h"
#include "gryph/math/Transf3d.h"

#include <functional>
#include <string>

namespace Gryph {
class History;
}

namespace Velmo {

/// The group being edited. Tools think in the world and come here to read and write the group's own coordinates.
struct EditContext {
    static EditContext Current();

    const Gryph::History& Records() const;
    Gryph::nObjectType TypeOf(Gryph::ObjectID object) const;

    std::vector<Gryph::Point3d> ToLocal(std::vector<Gryph::Point3d> points) const;
    /// The transform that does in the group what this one does in the world.
    Gryph::Transf3d ToLocal(const Gryph::Transf3d& transform) const { return toLocal * transform * toWorld; }
    /// For a length without a direction; under an uneven scale, the mean of the three.
    double ToLocal(double length) const;

    // These answer in the world.
    Gryph::Polygon FacePolygon(Gryph::ObjectID face) const;
    Gryph::Plane FacePlane(Gryph::ObjectID face) const;
    std::array<Gryph::Point3d, 2> EdgePoints(Gryph::ObjectID edge) const;

    Gryph::GroupInstancePaths PathsOf(const Gryph::ObjectIDs& objects) const;
    /// The objects of this group among the paths.
    Gryph::ObjectIDs ObjectsOf(const Gryph::GroupInstancePaths& paths) const;
    Gryph::ObjectIDs GetSelected() const;
    /// Whether the object is selected, by itself or with its body.
    bool IsSelected(Gryph::ObjectID object) const;
    /// Inside `RunOperation`, it takes effect when the operation has succeeded.
    void Select(const Gryph::ObjectIDs& objects) const;

    /// The objects as a filter takes them, each once: a part of a body stands for the body where only bodies are
    /// taken, and a body for its faces or edges where only those are.
    Gryph::ObjectIDs Fit(const Gryph::ObjectIDs& objects, const Gryph::Utils::ObjectTypeFilter& filter) const;

    Gryph::GroupInstancePath path;
    Gryph::HistoryID history = Gryph::INVALID_ID;
    Gryph::Transf3d toWorld;
    Gryph::Transf3d toLocal;
};

/// A filter that takes just these types of object; `Mesh` stands for images and all kinds of mesh.
Gryph::Utils::ObjectTypeFilter Only(std::initializer_list<Gryph::nObjectType> types, std::uint64_t maxCount = 0);
bool Takes(const Gryph::Utils::ObjectTypeFilter& filter, Gryph::nObjectType type);

/// Runs an edit as one undo step of this name. When it fails, the user is told why and the model is as it was.
bool RunOperation(const std::string& name, const std::function<Gryph::Result()>& edit);

} // namespace Velmo
