#include "core/cameras/Cameras.h"
#include "core/selection/Selection.h"
#include "core/tools/EditContext.h"
#include "core/tools/Picker.h"
#include "core/tools/PointTool.h"
#include "core/tools/Preview.h"
#include "core/tools/ToolFactories.h"
#include "gryph/model/History.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Operations.h"
#include "gryph/topology/Topology.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

/// An outline with more corners than this is taken for a curve, whose sides the preview shows without edges.
constexpr size_t kMostCornersOfPolygon = 16;
/// A click this near to the start of a drag only takes hold of the face again.
constexpr double kLeastPixels = 3;

/// Moves the selected faces along their normals, as far as the one under the pointer is dragged.
class DragFaceTool final : public PointTool {
public:
    explicit DragFaceTool(bool once, std::optional<Picker::Pick> held = {}) : once(once), held(std::move(held)) {}

    ToolType GetType() const override { return ToolType::DragFace; }
    std::string GetUndoName() const override { return Tr("Drag Face"); }
    std::string GetPrompt() const override {
        return IsUnderWay()
                   ? Tr("Push or pull the face, or type a distance. Point at a corner or an edge to come level with it.")
                   : Tr("Click the face to push or pull.");
    }

    ToolStep OnStart() override {
        if (!held)
            return ToolStep::Continue;
        TakeHold(*held);
        return OnClick();
    }

    ToolStep OnMove(const PointerEvent& event) override {
        if (IsUnderWay())
            return PointTool::OnMove(event);
        const auto pick = PickFace(event);
        Selection::SetPreSelections(pick ? EditContext::Current().PathsOf(pick->objects) : GroupInstancePaths());
        return ToolStep::Continue;
    }

    ToolStep OnPress(const PointerEvent& event) override {
        if (IsUnderWay()) {
            PointTool::OnMove(event);
            if (!IsAtStart())
                return ToolStep::Commit;
            Reset();
        }
        const auto pick = PickFace(event);
        if (!pick)
            return once ? ToolStep::Cancel : ToolStep::Continue;
        TakeHold(*pick);
        return PointTool::OnPress(event);
    }

    ToolStep OnRelease(const PointerEvent& event) override {
        if (!once || event.clickCount != 2 || event.dragged || !IsUnderWay())
            return PointTool::OnRelease(event);
        // What began as a click on a selected face has turned out to be a double click.
        const EditContext context = EditContext::Current();
        context.Select({ElementOf(context.Records(), faces.front().id)});
        return ToolStep::Cancel;
    }

    ToolStep OnEscape() override { return once ? ToolStep::Cancel : PointTool::OnEscape(); }
    bool OnModelChanged() override { return PointTool::OnModelChanged() && !once; }
    bool Advance() override { return PointTool::Advance() && !once; }

    std::vector<Dimension> GetDimensions() const override { return GetLengthToCursor(); }
    /// A typed distance goes the way that the pointer has gone, or else towards the viewer.
    ToolStep OnDimension(size_t, double length) override {
        return ClickAt(rail.pointAt(!IsAtStart() && rail.parameterOf(cursor.position) < 0 ? -length : length));
    }

    Result Apply() override {
        const EditContext context = EditContext::Current();
        return Edit(context.history, [&](History& history) {
            for (const Face& face : faces) {
                // Pulling one face may have swallowed another.
                if (const auto* data = history.FindData<FaceData>(face.id))
                    Require(APIPullFace(context.history, face.id,
                                        data->plane.normal.dot(context.toLocal * GetOffset(face))));
            }
        });
    }

private:
    struct Face {
        ObjectID id;
        Polygon polygon;
        UnitVector3d normal;
        /// Whether it has no neighbours, so that it gains volume whichever way it goes.
        bool isFree;
    };

    static std::optional<Picker::Pick> PickFace(const PointerEvent& event) {
        return Picker::PickObject(event.position, Only({nObjectType::Face}, 1));
    }

    static Face Describe(const EditContext& context, ObjectID face) {
        const ObjectIDs edges = Below(context.Records(), face, nObjectType::Edge);
        const bool isFree = std::ranges::any_of(
            edges, [&](ObjectID edge) { return Above(context.Records(), edge, nObjectType::Face).size() == 1; });
        return {face, context.FacePolygon(face), context.FacePlane(face).normal, isFree};
    }

    void TakeHold(const Picker::Pick& pick) {
        const EditContext context = EditContext::Current();
        const ObjectID held = pick.objects.front();
        ObjectIDs selected = context.GetSelected();
        if (std::erase(selected, held) == 0) {
            context.Select({held});
            selected.clear();
        }
        faces = {Describe(context, held)};
        for (const ObjectID other : selected)
            if (context.TypeOf(other) == nObjectType::Face)
                faces.push_back(Describe(context, other));

        const Plane facePlane = context.FacePlane(held);
        rail = {facePlane.project(pick.hit.point), pick.hit.backSide ? -facePlane.normal : facePlane.normal};
        Selection::ClearPreSelections();
    }

    SnapRequest GetSnapRequest() const override { return {.line = rail}; }

    ToolStep OnClick() override {
        if (points.empty()) {
            cursor = {};
            cursor.position = cursor.source = rail.origin;
            AddPoint();
        }
        return cursor.position.isEqual(rail.origin) ? ToolStep::Continue : ToolStep::Commit;
    }

    bool IsAtStart() const {
        return cursor.position.distanceTo(rail.origin) < kLeastPixels * Cameras::GetPixelSize(rail.origin);
    }
    double GetDistance() const { return (cursor.position - rail.origin).dot(faces.front().normal); }
    Vector3d GetOffset(const Face& face) const { return face.normal * GetDistance(); }

    void Draw(Graphics::Overlay& overlay) const override {
        if (!IsUnderWay())
            return;
        for (const Face& face : faces)
            DrawPrism(overlay, face);
        overlay.AddLine(rail.origin, cursor.position, Preview::kConstruction);
    }

    void DrawPrism(Graphics::Overlay& overlay, const Face& face) const {
        const Vector3d offset = GetOffset(face);
        Polygon moved = face.polygon;
        std::vector<Point3d> triangles;
        for (Ring& ring : moved) {
            for (size_t i = 0; i < ring.size(); ++i) {
                std::ranges::copy(Preview::SweepSegment(ring[i], ring[(i + 1) % ring.size()], offset),
                                  std::back_inserter(triangles));
                if (ring.size() <= kMostCornersOfPolygon)
                    overlay.AddLine(ring[i], ring[i] + offset, Preview::kGhostEdge);
            }
            for (Point3d& corner : ring)
                corner += offset;
            overlay.AddPolyline(ring, Preview::kOutline, true);
        }
        std::ranges::copy(Preview::Triangulate(moved), std::back_inserter(triangles));
        if (GetDistance() >= 0 || face.isFree)
            Preview::DrawShaded(overlay, triangles, Preview::kAdded);
        else
            Preview::DrawShaded(overlay, triangles, Preview::kRemoved, Graphics::Space::WorldOnTop);
    }

    /// Whether the selection tool has handed over, and takes over again after one drag.
    bool once;
    /// The face that the tool starts with, already taken hold of, if any.
    std::optional<Picker::Pick> held;
    /// The one under the pointer first.
    std::vector<Face> faces;
    /// From where the face was taken hold of, out of its visible side.
    Line3d rail;
};

} // namespace

ToolPtr MakeDragFaceTool() {
    return std::make_shared<DragFaceTool>(false);
}

ToolPtr MakeDragFaceToolForSelection() {
    return std::make_shared<DragFaceTool>(true);
}

ToolPtr MakeDragFaceToolHolding(const Picker::Pick& face) {
    return std::make_shared<DragFaceTool>(true, face);
}

} // namespace Velmo
