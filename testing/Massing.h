#pragma once

#include "core/document/Model.h"
#include "core/levels/Levels.h"
#include "gryph/Groups.h"
#include "gryph/Measures.h"
#include "gryph/Objects.h"
#include "gryph/Primitives.h"

/// Small models for tests, built in the open sketch. Each function throws if the kernel refuses.
namespace Massing {

using Path = Gryph::GroupInstancePath;

/// The history that the path's final instance places; the root for the empty path.
inline Gryph::HistoryID Inside(const Path& instance) {
    Gryph::HistoryID history = Velmo::Model::GetHistoryID();
    if (instance.IsValid())
        Require(Gryph::APIGetGroupReferencedHistoryReadOnly(instance.GetFinalHistoryID(), instance.GetFinalObjectID(),
                                                            history));
    return history;
}

inline Path Box(const Gryph::Point3d& min = {0, 0, 0}, const Gryph::Point3d& max = {10, 10, 10}, const Path& in = {}) {
    Gryph::ObjectID body{};
    Require(Gryph::APIAddBox(Inside(in), min, max, body));
    return in.Child({Inside(in), body});
}

/// Moves the object into a new group, and answers its instance.
inline Path Group(const Path& object) {
    Gryph::ObjectID group{};
    Gryph::ObjectIDs instances;
    Require(Gryph::APICreateGroup(object.GetFinalHistoryID(), {object.GetFinalObjectID()}, group, {}, Gryph::INVALID_ID,
                                  &instances));
    return object.Parent().Child({object.GetFinalHistoryID(), instances.front()});
}

/// Another instance of the same group, beside the given one.
inline Path Place(const Path& instance, const Gryph::Transf3d& transform) {
    Gryph::ObjectID copy{};
    Require(Gryph::APIAddInstance(instance.GetFinalHistoryID(), Inside(instance), transform, copy));
    return instance.Parent().Child({instance.GetFinalHistoryID(), copy});
}

/// The first object of a type in the group of the instance.
inline Path FirstIn(const Path& instance, Gryph::nObjectType type) {
    Gryph::ObjectIDs objects;
    Require(Gryph::APIGetAllObjectsByTypeReadOnly(Inside(instance), type, objects));
    return instance.Child({Inside(instance), objects.at(0)});
}

/// Levels 10 ft apart from the ground up.
inline Gryph::ObjectIDs Storeys(int count) {
    Gryph::ObjectIDs levels;
    Gryph::Require(Velmo::Levels::AddLevels(Velmo::Model::GetHistoryID(), count, 0, 10, levels),
                   "No levels were added.");
    return levels;
}

/// Of the whole model.
inline double Volume() {
    Gryph::Measurement measurement;
    Require(Gryph::APIMeasureReadOnly(Velmo::Model::GetHistoryID(), Gryph::INVALID_ID, measurement));
    return measurement.volume;
}

} // namespace Massing
