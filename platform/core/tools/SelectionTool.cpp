/*
 * Turns pointer and key events into changes of the selection, and hands drags over to the tools
 * that move objects or pull faces. A press only sets a flag, and the release decides between a
 * click and a window by whether an outline exists. The first drag event tries to take hold of what
 * lay under the press, and a window starts only if that is refused. A click or a window can also
 * leave a held face, from which a typed number starts a pull as long as the selection stays the
 * same.
 */
#include "core/tools/SelectionTool.h"

#include "core/cameras/Cameras.h"
#include "core/groupedit/GroupEdit.h"
#include "core/sections/SectionPlanes.h"
#include "core/selection/Selection.h"
#include "core/solar/SolarAnalysis.h"
#include "core/tools/EditContext.h"
#include "core/tools/Events.h"
#include "core/tools/Preview.h"
#include "core/tools/ToolFactories.h"
#include "core/tools/ToolManager.h"
#include "core/tools/ToolMessages.h"
#include "gryph/model/History.h"
#include "gryph/topology/Topology.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

bool Toggles(const PointerEvent& event) {
    return HasModifier(event.modifiers, KeyboardModifier::Shift | KeyboardModifier::Control);
}

/// A drag on a flat face of a selection of faces pulls them; any other drag moves the selection.
bool PullsFaces(const EditContext& context, const Picker::Pick& pick) {
    const auto isFace = [&](ObjectID object) { return context.TypeOf(object) == nObjectType::Face; };
    // An empty selection would pass the last test, so callers make sure that the pick is selected
    // first.
    return pick.objects.size() == 1 && isFace(pick.objects.front()) &&
           std::ranges::all_of(context.GetSelected(), isFace);
}

/// Starts the tool as if it had seen the press, and brings it up to the pointer.
void HandOver(ToolPtr tool, const PointerEvent& event) {
    ToolManager& manager = ToolManager::Instance();
    if (!manager.SetNewActiveTool(std::move(tool)))
        return;
    // The press is placed where the button went down, not where the pointer is now, so the new
    // tool measures the drag from its true start. It has to come before the move.
    const PointerEvent press{.position = event.pressPosition, .pressPosition = event.pressPosition};
    manager.Dispatch([&](Tool& started) { return started.OnPress(press); });
    manager.Dispatch([&](Tool& started) { return started.OnMove(event); });
}

/// Of a window's faces, taken hold of inside the first as the view shows it, when the window took in nothing but faces
/// and their own edges and vertices.
std::optional<Picker::Pick> HoldOnWindow(const EditContext& context, const ObjectIDs& selected) {
    ObjectIDs faces;
    std::ranges::copy_if(selected, std::back_inserter(faces),
                         [&](ObjectID object) { return context.TypeOf(object) == nObjectType::Face; });
    const auto onAFace = [&](ObjectID object) {
        return std::ranges::any_of(Above(context.Records(), object, nObjectType::Face),
                                   [&](ObjectID face) { return std::ranges::count(faces, face) > 0; });
    };
    // An edge or vertex passes if at least one face that it belongs to is among the chosen ones. A
    // single stray object means there is no hold.
    if (faces.empty() || !std::ranges::all_of(selected, onAFace))
        return std::nullopt;

    // The middle of the largest of its triangles lies inside the face, whatever its shape.
    const std::vector<Point3d> triangles = Preview::Triangulate(context.FacePolygon(faces.front()));
    // Starting below zero accepts even a triangle without area, so the value stays negative only
    // when there are no triangles at all.
    double largest = -1;
    Picker::Pick pick{.objects = {faces.front()}};
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Point3d &a = triangles[i], &b = triangles[i + 1], &c = triangles[i + 2];
        if (const double area = (b - a).cross(c - a).length(); area > largest) {
            largest = area;
            // This is the average of the three corners: (0, 0), (3, 0) and (0, 3) give (1, 1).
            pick.hit.point = a + ((b - a) + (c - a)) / 3;
        }
    }
    if (largest < 0)
        return std::nullopt;
    pick.hit.type = nObjectType::Face;
    pick.hit.normal = context.FacePlane(faces.front()).normal;
    // A view ray that runs the same way as the normal meets the face from behind. Looking down on
    // a face whose normal points up gives a negative product, hence the front.
    pick.hit.backSide = Cameras::GetPickRay(Cameras::WorldToScreen(pick.hit.point)).direction.dot(pick.hit.normal) > 0;
    return pick;
}

} // namespace

ToolStep SelectionTool::OnPress(const PointerEvent&) {
    // Nothing is selected yet, because the press may still become a drag.
    pressed = true;
    return ToolStep::Continue;
}

ToolStep SelectionTool::OnMove(const PointerEvent& event) {
    if (!pressed) {
        Hover(event);
        return ToolStep::Continue;
    }
    if (!event.dragged)
        return ToolStep::Continue;
    // Only a drag without an outline tries to take hold of an object. Once a window has begun, it
    // goes on whatever lies beneath it.
    if (outline.empty()) {
        Selection::ClearPreSelections();
        // The pointer has already moved on, so the pick uses the place of the press.
        const std::optional<Picker::Pick> pick = Picker::PickObject(event.pressPosition, GetFilter());
        if (pick && Drag(*pick, event))
            return ToolStep::Continue;
    }
    const Point2d& from = event.pressPosition;
    const Point2d& to = event.position;
    // The corners go round in order: from (10, 20) to (50, 60) they are (10, 20), (50, 20), (50,
    // 60) and (10, 60).
    outline = {from, {to.x, from.y}, to, {from.x, to.y}};
    return ToolStep::Continue;
}

ToolStep SelectionTool::OnRelease(const PointerEvent& event) {
    // A release whose press was dropped, for instance by Escape, does nothing.
    if (!std::exchange(pressed, false))
        return ToolStep::Continue;
    if (outline.empty()) {
        Click(Picker::PickObject(event.pressPosition, GetFilter()), event);
    } else {
        // Taking the outline empties it as well, so the window disappears and the next press
        // starts without one.
        Choose(Picker::PickInside(std::exchange(outline, {}), GetFilter()), event);
        const EditContext context = EditContext::Current();
        // The selection is read back after the choice, since toggling can leave something other
        // than what the window took in.
        heldSelection = context.GetSelected();
        heldFace = HoldOnWindow(context, heldSelection);
    }
    return ToolStep::Continue;
}

ToolStep SelectionTool::OnEscape() {
    // Escape during a window drops only the window; otherwise it clears the selection.
    if (outline.empty())
        Selection::ClearSelections();
    Reset();
    return ToolStep::Continue;
}

bool SelectionTool::WantsKey(const KeyboardInputEvent& key) const {
    // Tab counts although it types no digit, so it opens the editor too.
    const bool typesNumber = key.keyCode == VirtualKey::Tab || !Events::NumberTypedBy(key).empty();
    // The selection can change by other means, and the held face counts only while it is still the
    // one remembered.
    return typesNumber && !HasModifier(key.modifiers, KeyboardModifier::Control) && heldFace &&
           EditContext::Current().GetSelected() == heldSelection;
}

ToolStep SelectionTool::OnKeyDown(const KeyboardInputEvent& key) {
    ToolManager& manager = ToolManager::Instance();
    // This relies on WantsKey having found a held face. The face is taken out before the switch,
    // so it serves only once.
    if (manager.SetNewActiveTool(MakeDragFaceToolHolding(*std::exchange(heldFace, std::nullopt))))
        manager.OpenDimensionEditor(Events::NumberTypedBy(key));
    return ToolStep::Continue;
}

void SelectionTool::Reset() {
    outline.clear();
    pressed = false;
    // The remembered selection may stay, because it is consulted only together with a held face.
    heldFace.reset();
}

void SelectionTool::Hover(const PointerEvent& event) {
    const std::optional<Picker::Pick> pick = Picker::PickObject(event.position, GetFilter());
    // With nothing under the pointer, the empty list removes the highlight, and the null point
    // sent below reports that there is no hit.
    Selection::SetPreSelections(pick ? EditContext::Current().PathsOf(pick->objects) : GroupInstancePaths());

    std::shared_ptr<InputPoint> point;
    if (pick) {
        point = std::make_shared<InputPoint>();
        point->position = pick->hit.point;
    }
    kInputPointChanged.Broadcast(point);
    // The cursor is sent only when the toggling state changes, not on every move.
    if (std::exchange(showsToggleCursor, Toggles(event)) != Toggles(event))
        kSetCursor.Broadcast(showsToggleCursor ? UI::CursorType::PickPlusMinus : UI::CursorType::Arrow);
}

Utils::ObjectTypeFilter SelectionTool::GetFilter() const {
    return Selection::GetObjectTypeFilter();
}

void SelectionTool::Choose(const ObjectIDs& objects, const PointerEvent& event) {
    const GroupInstancePaths paths = EditContext::Current().PathsOf(objects);
    if (Toggles(event))
        Selection::ToggleObjects(paths);
    else
        Selection::SetSelections(paths);
}

void SelectionTool::Click(const std::optional<Picker::Pick>& pick, const PointerEvent& event) {
    const EditContext context = EditContext::Current();
    heldFace.reset();
    if (event.clickCount == 2) {
        DoubleClick(pick, event);
    } else if (pick && !Toggles(event) && context.GetSelected() == pick->objects && PullsFaces(context, *pick)) {
        // The face was already the whole selection before this click, so the click takes hold of
        // it instead of choosing it again.
        HandOver(MakeDragFaceToolForSelection(), event);
    } else {
        Choose(pick ? pick->objects : ObjectIDs(), event);
        // The actual selection is compared, so a toggling click that removes the face, or adds it
        // to others, leaves nothing held.
        if (pick && context.GetSelected() == pick->objects && PullsFaces(context, *pick)) {
            heldFace = pick;
            heldSelection = pick->objects;
        }
    }
}

void SelectionTool::DoubleClick(const std::optional<Picker::Pick>& pick, const PointerEvent& event) {
    if (!pick) {
        // A double-click on nothing leaves the group being edited.
        GroupEdit::ExitToParentContext();
        return;
    }
    const EditContext context = EditContext::Current();
    const ObjectID element = ElementOf(context.Records(), pick->objects.front());
    if (context.TypeOf(element) == nObjectType::Instance) {
        // Section planes are instances too, but they are not opened for editing.
        if (!SectionPlanes::IsSectionPlane({context.history, element}))
            GroupEdit::SetInContextEditingPath(context.PathsOf({element}).front());
    } else if (element != pick->objects.front() && GetFilter().bodies) {
        // The first click of the two has taken the part in.
        Selection::RemoveSelections(context.PathsOf(pick->objects));
        // With a toggling modifier this leaves the rest of the selection alone, which is why the
        // part is taken out separately.
        Choose({element}, event);
    }
}

bool SelectionTool::Drag(const Picker::Pick& pick, const PointerEvent& event) {
    // With a toggling modifier a drag draws a window, even when it starts on an object. False
    // tells the caller to do so.
    if (Toggles(event))
        return false;
    const EditContext context = EditContext::Current();
    if (!context.IsSelected(pick.objects.front())) {
        // A window may begin on a site image or a terrain.
        if (Takes(Only({nObjectType::Mesh}), context.TypeOf(pick.objects.front())))
            return false;
        // This must come before the choice of tool below, which looks at the selection. An object
        // that is already selected keeps the others with it, so they move together.
        context.Select(pick.objects);
    }
    HandOver(PullsFaces(context, pick) ? MakeDragFaceToolForSelection() : MakeMoveTool(), event);
    return true;
}

std::string SelectionTool::GetPrompt() const {
    // The analysis takes over the clicks' meaning: they pick what to analyse.
    if (Analysis::Solar::IsInSolarAnalysisMode())
        return Analysis::Solar::GetPrompt();
    if (Selection::HasSelections())
        return Tr("Drag a face to push or pull it, or drag an object to move it. Right-click for more.");
    return Tr("Click to select, double-click for a whole solid or to edit a group, or drag a window.");
}

void SelectionTool::DrawPreview(Graphics::Overlay& overlay) const {
    if (outline.empty())
        return;
    // Screen positions go into x and y with z at zero, so the window can be filled like any flat
    // polygon.
    Ring ring;
    for (const Point2d& point : outline)
        ring.push_back({point.x, point.y, 0});
    overlay.AddTriangles(Preview::Triangulate({ring}), {70, 150, 240, 36}, Graphics::Space::Screen);
    overlay.AddPolyline(ring, {Preview::kAccent, 1, false, Graphics::Space::Screen}, true);
}

ToolPtr MakeSelectionTool() {
    return std::make_shared<SelectionTool>();
}

} // namespace Velmo
