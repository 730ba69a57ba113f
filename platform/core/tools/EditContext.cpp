/*
 * Ties tools that work in world coordinates to the group being edited, whose records have
 * coordinates of their own. Current takes a snapshot of the editing path, the history and both
 * transforms; the other methods use it to convert geometry, to turn object IDs into selection
 * paths and back, and to fit objects to a filter. RunOperation wraps an edit as one undo step, and
 * a selection made by Select meanwhile waits in selectionAfterOperation until the edit has
 * succeeded.
 */
#include "core/tools/EditContext.h"

#include "core/groupedit/GroupEdit.h"
#include "core/notifications/UI.h"
#include "core/selection/Selection.h"
#include "core/undo/UndoManagement.h"
#include "gryph/model/Model.h"
#include "gryph/model/Transaction.h"
#include "gryph/topology/Topology.h"
#include "lingvel/I18N.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <unordered_set>

using namespace Gryph;

namespace Velmo {
namespace {

using Filter = Utils::ObjectTypeFilter;

/// What the running operation wants selected once its edit has been announced; null outside an operation.
std::optional<GroupInstancePaths>* selectionAfterOperation = nullptr;

// The result names a member of the filter rather than a value in one, so Takes can read the flag
// and Only can set it. Null means that no flag covers the type.
bool Filter::*FlagOf(nObjectType type) {
    switch (type) {
    case nObjectType::Vertex: return &Filter::vertices;
    case nObjectType::Edge: return &Filter::edges;
    case nObjectType::Face: return &Filter::faces;
    case nObjectType::Body: return &Filter::bodies;
    case nObjectType::Group:
    case nObjectType::Instance: return &Filter::instances;
    default: return IsElement(type) ? &Filter::meshes : nullptr;
    }
}

// What takes the object's place under the filter; empty if nothing does. A group that is taken
// gives its children instead of itself.
ObjectIDs StandIns(const History& history, ObjectID object, const Filter& filter) {
    const nObjectType type = history.TypeOf(object);
    if (Takes(filter, type))
        return type == nObjectType::Group ? history.Get(object).Children().toVector() : ObjectIDs{object};
    if (IsBodyPart(type) && filter.bodies)
        return {ElementOf(history, object)};
    if (type != nObjectType::Body && type != nObjectType::Face)
        return {};
    // Only bodies and faces that are not taken themselves get here. A body prefers its faces and
    // falls back on its edges; a face can only give its edges.
    const ObjectIDs faces = filter.faces ? Below(history, object, nObjectType::Face) : ObjectIDs();
    return faces.empty() && filter.edges ? Below(history, object, nObjectType::Edge) : faces;
}

} // namespace

EditContext EditContext::Current() {
    const Transf3d toWorld = GroupEdit::GetEditingTransform();
    return {GroupEdit::GetInContextEditingPath(), GroupEdit::GetEditingHistoryID(), toWorld, toWorld.invert()};
}

const History& EditContext::Records() const {
    return CurrentModel().Get(history);
}

nObjectType EditContext::TypeOf(ObjectID object) const {
    return Records().TypeOf(object);
}

std::vector<Point3d> EditContext::ToLocal(std::vector<Point3d> points) const {
    for (Point3d& point : points)
        point = toLocal * point;
    return points;
}

// The determinant is a ratio of volumes, so its cube root is a ratio of lengths. In a group drawn
// at twice its size it is 1/8, and a world length of 10 becomes 5.
double EditContext::ToLocal(double length) const {
    return length * std::cbrt(std::abs(toLocal.determinant()));
}

Polygon EditContext::FacePolygon(ObjectID face) const {
    Polygon polygon = Gryph::FacePolygon(Records(), face);
    for (Ring& ring : polygon) {
        for (Point3d& point : ring)
            point = toWorld * point;
        // A mirror turns the winding of each ring around, and reversing the points restores it.
        if (toWorld.isMirror())
            std::ranges::reverse(ring);
    }
    return polygon;
}

Plane EditContext::FacePlane(ObjectID face) const {
    return toWorld * Records().DataOf<FaceData>(face).plane;
}

std::array<Point3d, 2> EditContext::EdgePoints(ObjectID edge) const {
    const auto [from, to] = Gryph::EdgePoints(Records(), edge);
    return {toWorld * from, toWorld * to};
}

GroupInstancePaths EditContext::PathsOf(const ObjectIDs& objects) const {
    GroupInstancePaths paths;
    paths.reserve(objects.size());
    for (const ObjectID object : objects)
        paths.push_back(path.Child({history, object}));
    return paths;
}

ObjectIDs EditContext::ObjectsOf(const GroupInstancePaths& paths) const {
    ObjectIDs objects;
    // One ID more than the group's own path means a direct child. With a path of two IDs, a
    // candidate of three counts, while one of four lies in a deeper group and is left out.
    for (const GroupInstancePath& candidate : paths)
        if (candidate.ids.size() == path.ids.size() + 1 && candidate.StartsWith(path))
            objects.push_back(candidate.GetFinalObjectID());
    return objects;
}

ObjectIDs EditContext::GetSelected() const {
    return ObjectsOf(Selection::Selected());
}

bool EditContext::IsSelected(ObjectID object) const {
    return std::ranges::any_of(PathsOf({object, ElementOf(Records(), object)}), Selection::IsSelected);
}

void EditContext::Select(const ObjectIDs& objects) const {
    if (selectionAfterOperation)
        *selectionAfterOperation = PathsOf(objects);
    else
        Selection::SetSelections(PathsOf(objects));
}

ObjectIDs EditContext::Fit(const ObjectIDs& objects, const Filter& filter) const {
    const History& records = Records();
    // Most objects stand for themselves, and then only repeats among them need taking out.
    const auto standsForItself = [&](ObjectID object) {
        const nObjectType type = records.TypeOf(object);
        return type != nObjectType::Group && Takes(filter, type);
    };
    if (std::ranges::all_of(objects, standsForItself)) {
        // Sorting a copy brings repeats side by side and leaves the caller's order as it was.
        ObjectIDs sorted = objects;
        std::ranges::sort(sorted);
        if (std::ranges::adjacent_find(sorted) == sorted.end())
            return objects;
    }
    ObjectIDs fitting;
    std::unordered_set<ObjectID> seen;
    fitting.reserve(objects.size());
    seen.reserve(objects.size());
    // The first appearance decides the place. Two faces of one body give that body once where only
    // bodies are taken.
    for (const ObjectID object : objects)
        for (const ObjectID standIn : StandIns(records, object, filter))
            if (seen.insert(standIn).second)
                fitting.push_back(standIn);
    return fitting;
}

// Starts with all flags off. The types given must be ones that FlagOf has a flag for.
Filter Only(std::initializer_list<nObjectType> types, std::uint64_t maxCount) {
    Filter filter{maxCount, false, false, false, false, false, false};
    for (const nObjectType type : types)
        filter.*FlagOf(type) = true;
    return filter;
}

bool Takes(const Filter& filter, nObjectType type) {
    const auto flag = FlagOf(type);
    return flag && filter.*flag;
}

bool RunOperation(const std::string& name, const std::function<Result()>& edit) {
    std::optional<GroupInstancePaths> selection;
    const Result result = Attempt([&] {
        UndoManagement::StateManager state;
        {
            // Ends with the inner block, before the step is applied, and puts the previous pointer
            // back however the block is left, so an operation inside another keeps its own
            // selection.
            const QScopedValueRollback deferral(selectionAfterOperation, &selection);
            Require(edit());
        }
        state.Apply(name);
    });
    // An edit that never called Select leaves the optional empty and the selection alone; one that
    // selected an empty list still sets it.
    if (!result)
        UI::ShowError(Tr(result.GetErrorString()));
    else if (selection)
        Selection::SetSelections(std::move(*selection));
    return result.IsGood();
}

} // namespace Velmo
