/*
 * Previews and creates a parallel of a face's boundary or of a chain of edges. The shared base
 * holds the outline and its plane, and on each hover finds the nearest outline point, the
 * direction to the right there and a signed distance. The preview, the dimension and the final
 * change all read these values, so a derived constructor must call SetOutline before the tool is
 * used. Edges that do not form one chain get a tool that refuses instead.
 */
#include "core/axes/Axes.h"
#include "core/tools/Outline.h"
#include "core/tools/PointTool.h"
#include "core/tools/Preview.h"
#include "core/tools/RefusedTool.h"
#include "core/tools/Subject.h"
#include "gryph/operations/Curves.h"
#include "gryph/operations/Operations.h"
#include "gryph/topology/Topology.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

/// Draws a parallel of an outline through the pointer.
class OffsetTool : public OneShot<PointTool> {
public:
    std::string GetPrompt() const override {
        return Tr("Click where the new outline should pass, or type a distance.");
    }

    std::vector<Dimension> GetDimensions() const override {
        // The length is shown without its sign; the end point carries the side, since a negative
        // distance puts it to the left of the foot.
        return {{DimensionType::Length, std::abs(distance), foot, foot + right * distance}};
    }
    /// A typed distance goes to the side that the pointer is on.
    ToolStep OnDimension(size_t, double length) override {
        // A pointer at -2 and a typed 5 give -5. With the pointer on the outline itself, the left
        // side is taken.
        distance = distance > kTolerance ? length : -length;
        return ToolStep::Commit;
    }
    Result Apply() final {
        if (std::abs(distance) <= kTolerance)
            return Result::Bad(TrNoop("The distance must not be zero."));
        return AddOffset(EditContext::Current());
    }

protected:
    void SetOutline(Outline source, const Plane& itsPlane) {
        outline = std::move(source);
        plane = itsPlane;
        // Starting in the middle of the first segment gives foot and right valid values before the
        // pointer first moves. The outline must have at least two points, and the plane must be
        // set before OnHover reads it.
        cursor.position = Lerp(outline.points[0], outline.points[1], 0.5);
        OnHover();
    }
    virtual Result AddOffset(const EditContext& context) const = 0;

    /// The outline's point nearest to the pointer, and the direction to the outline's right there.
    Point3d foot;
    UnitVector3d right;
    /// To the right, which is outwards for a face.
    double distance = 0;

private:
    bool ClicksOnRelease() const override { return true; }
    // The distance is measured within the outline's plane, so the cursor is kept there.
    SnapRequest GetSnapRequest() const override { return {.plane = plane, .keepToPlane = true}; }
    ToolStep OnClick() override { return ToolStep::Commit; }

    void OnHover() override {
        const Outline::Nearest nearest = outline.GetNearest(cursor.position);
        foot = nearest.point;
        // A segment along (1, 0, 0) with the normal (0, 0, 1) gives (0, -1, 0), the right-hand
        // side when seen from the tip of the normal.
        right = (nearest.to - nearest.from).cross(plane.normal);
        // Counts only the part across the segment. For a segment from (0, 0) to (2, 0) and a
        // pointer at (3, -2), the foot is (2, 0) and the distance 2.
        distance = right.dot(cursor.position - foot);
    }

    void Draw(Graphics::Overlay& overlay) const override {
        overlay.AddPolyline(OffsetPoints(outline.points, outline.closed, plane.normal, distance), Preview::kOutline,
                            outline.closed);
        overlay.AddLine(foot, foot + right * distance, Preview::kConstruction);
    }

    Outline outline;
};

class OffsetFaceTool final : public OffsetTool {
public:
    explicit OffsetFaceTool(ObjectID face) : face(face) {
        const EditContext context = EditContext::Current();
        // The preview follows the first ring of the face's polygon only, taken as closed.
        SetOutline({context.FacePolygon(face).front(), true}, context.FacePlane(face));
    }

    ToolType GetType() const override { return ToolType::OffsetFace; }
    std::string GetUndoName() const override { return Tr("Offset Face"); }

private:
    Result AddOffset(const EditContext& context) const override {
        ObjectIDs edges;
        context.Select({});
        // The signed distance is passed on here, whereas edges are offset by a side point and a
        // size without sign.
        return APIOffsetFace(context.history, face, context.ToLocal(distance), edges);
    }

    ObjectID face;
};

class OffsetEdgesTool final : public OffsetTool {
public:
    OffsetEdgesTool(ObjectIDs chain, const Outline& outline) : chain(std::move(chain)) {
        // FindPlane reads the chain member, which the initialiser list has already filled from the
        // parameter.
        SetOutline(outline, FindPlane(outline));
    }

    ToolType GetType() const override { return ToolType::OffsetEdges; }
    std::string GetUndoName() const override { return Tr("Offset Edges"); }

private:
    /// A straight chain has no plane of its own, and takes its face's or the most level one.
    Plane FindPlane(const Outline& outline) const {
        if (const std::optional<Plane> own = FitPlane(outline.points))
            return *own;
        const EditContext context = EditContext::Current();
        const Vector3d up = Axes::GetWorkingAxes().axis(2);
        // Only the first edge of the chain is asked for its faces.
        const ObjectIDs faces = Above(context.Records(), chain.front(), nObjectType::Face);
        // This is 1 for a level face and 0 for an upright one, whichever way the normal points.
        const auto levelness = [&](ObjectID face) { return std::abs(context.FacePlane(face).normal.dot(up)); };
        if (!faces.empty())
            return context.FacePlane(std::ranges::max(faces, {}, levelness));
        const UnitVector3d along = outline.points[1] - outline.points[0];
        return Plane::through(outline.points[0],
                              along.isParallelTo(up) ? along.perpendicular() : along.cross(up).cross(along));
    }

    Result AddOffset(const EditContext& context) const override {
        ObjectIDs edges;
        // The operation learns the side from a point close to the chain. A distance of -3 puts it
        // 0.01 to the left; a distance of -0.004 is already shorter and is kept.
        const Point3d side = foot + right * std::copysign(std::min(std::abs(distance), kSideStep), distance);
        return APIOffsetEdges(context.history, chain, context.toLocal * side, context.ToLocal(std::abs(distance)),
                              edges);
    }

    /// Near enough to the chain to be on the same side of all of it.
    static constexpr double kSideStep = 0.01;
    ObjectIDs chain;
};

ToolPtr OffsetChain(const ObjectIDs& edges) {
    if (const std::optional<Outline> outline = Outline::OfChain(EditContext::Current(), edges))
        return std::make_shared<OffsetEdgesTool>(edges, *outline);
    return std::make_shared<RefusedTool>(Tr("The edges to offset must form one chain."));
}

} // namespace

ToolPtr MakeOffsetFaceTool() {
    return WithSelection(ToolType::OffsetFace, {TrNoop("Select the face to offset."), Only({nObjectType::Face}, 1)},
                         [](const ObjectIDs& faces) { return std::make_shared<OffsetFaceTool>(faces.front()); });
}

ToolPtr MakeOffsetEdgesTool() {
    return WithSelection(ToolType::OffsetEdges, {TrNoop("Select the edges to offset."), Only({nObjectType::Edge})},
                         OffsetChain);
}

} // namespace Velmo
