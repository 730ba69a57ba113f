/*
 * Turns a displacement between two points, or a typed length, into a change to the model. The
 * shared base collects the reference point and the target, refuses a null displacement and then
 * hands over to the derived class, which supplies both the preview and the change. One derived
 * class translates objects or repeats them in a row, the other sweeps edges into faces.
 */
#include "core/tools/PointTool.h"
#include "core/tools/Preview.h"
#include "core/tools/Subject.h"
#include "gryph/operations/Operations.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

/// Takes a displacement, from a reference point to a target.
class DisplacementTool : public OneShot<PointTool> {
public:
    std::string GetPrompt() const override {
        return points.empty() ? Tr("Click a reference point.")
                              : Tr("Click where it should go, or type a distance. Hold Shift to keep a direction.");
    }
    std::vector<Dimension> GetDimensions() const override { return GetLengthToCursor(); }
    /// A typed length of zero is refused with a reason, where a click back on the reference point is only ignored.
    ToolStep OnDimension(size_t, double length) override {
        // Needs a reference point to measure from, so a length may only arrive after the first
        // click.
        ClickAtDistance(points.front(), length);
        return ToolStep::Commit;
    }
    // Final, so that no derived class can skip the null check: ApplyDisplacement may rely on a
    // displacement that has a direction.
    Result Apply() final {
        return GetDisplacement().isNull() ? Result::Bad(TrNoop("The distance must not be zero.")) : ApplyDisplacement();
    }

protected:
    // Requires a placed reference point. It reads the live cursor, so the preview and the final
    // change follow the same value.
    Vector3d GetDisplacement() const { return cursor.position - points.front(); }
    virtual Result ApplyDisplacement() = 0;
    virtual void DrawDisplaced(Graphics::Overlay& overlay) const = 0;

private:
    ToolStep OnClick() override {
        if (points.empty())
            AddPoint();
        // One test serves both clicks: as long as the cursor coincides with the reference point,
        // the tool waits for another click.
        return GetDisplacement().isNull() ? ToolStep::Continue : ToolStep::Commit;
    }

    void Draw(Graphics::Overlay& overlay) const override {
        if (points.empty())
            return;
        DrawDisplaced(overlay);
        Preview::DrawRubberBand(overlay, points.front(), cursor);
    }
};

/// Moves objects, or copies them into a row.
class MoveTool final : public DisplacementTool {
public:
    explicit MoveTool(Subject subject) : subject(std::move(subject)) {}

    // One class answers for two tools. Whether the subject has array settings decides the type,
    // the undo name and the prompts, so these must stay in step.
    ToolType GetType() const override { return subject.GetArray() ? ToolType::LinearArray : ToolType::Move; }
    std::string GetUndoName() const override { return subject.GetArray() ? Tr("Array") : Tr("Move"); }
    std::string GetPrompt() const override {
        // The reference point is asked for in the same words with or without an array; the prompts
        // differ only for the target.
        if (!subject.GetArray() || points.empty())
            return DisplacementTool::GetPrompt();
        return subject.GetArray()->total
                   ? Tr("Click where the last copy should go, or type the total length.")
                   : Tr("Click where the first copy should go, or type the length between copies.");
    }
    Result ApplyDisplacement() override { return subject.Apply(GetStep()); }

private:
    /// What is held by the middle of a face slides level; what is held by a corner can be put on other faces.
    void Survey(Surroundings& surroundings) override {
        // The face is kept until the first click has been made, because the reference point may
        // lie on it. After that, faces of the held objects are dropped too, so that the objects
        // are not placed against themselves.
        if (IsUnderWay() && surroundings.face &&
            (firstPoint.kind == SnapKind::Face || subject.Holds(surroundings.face->path)))
            surroundings.face.reset();
    }

    Transf3d GetStep() const {
        const std::optional<ArraySettings>& array = subject.GetArray();
        // With a total, the displacement spans the whole row and is shared out: 12 feet over 4
        // copies gives steps of 3 feet. Otherwise the displacement is itself one step, as it is
        // for a plain move.
        return Transf3d::translation(GetDisplacement() / (array && array->total ? array->copies : 1));
    }
    void DrawDisplaced(Graphics::Overlay& overlay) const override { subject.Draw(overlay, GetStep()); }

    Subject subject;
};

/// Sweeps edges into faces.
class ExtrudeEdgesTool final : public DisplacementTool {
public:
    explicit ExtrudeEdgesTool(ObjectIDs edges) : edges(std::move(edges)) {}

    ToolType GetType() const override { return ToolType::ExtrudeEdges; }
    std::string GetUndoName() const override { return Tr("Extrude Edges"); }

    Result ApplyDisplacement() override {
        const EditContext context = EditContext::Current();
        ObjectIDs faces;
        // The displacement is measured in the world, but the edges belong to the edited group, so
        // it is converted first. In a group scaled up by 2, a displacement of 4 feet becomes 2 in
        // the group's own units.
        return APIExtrudeEdges(context.history, edges, context.toLocal * GetDisplacement(), faces);
    }

private:
    void DrawDisplaced(Graphics::Overlay& overlay) const override {
        const EditContext context = EditContext::Current();
        // The preview stays in world coordinates throughout, unlike ApplyDisplacement, so the
        // offset is not converted here.
        const Vector3d offset = GetDisplacement();
        std::vector<Point3d> triangles;
        // Each edge adds its sweep to one shared list of triangles, which is shaded in a single
        // call after the loop; the outlines are drawn edge by edge.
        for (const ObjectID edge : edges) {
            const auto [from, to] = context.EdgePoints(edge);
            std::ranges::copy(Preview::SweepSegment(from, to, offset), std::back_inserter(triangles));
            overlay.AddPolyline({from, from + offset, to + offset, to}, Preview::kGhostEdge);
        }
        Preview::DrawShaded(overlay, triangles, Preview::kAdded);
    }

    ObjectIDs edges;
};

} // namespace

ToolPtr MakeMoveTool() {
    return WithSelection(ToolType::Move, Subject::AskFor(TrNoop("Select the objects to move.")),
                         [](const ObjectIDs& objects) { return std::make_shared<MoveTool>(Subject(objects)); });
}

ToolPtr MakeLinearArrayTool(const ArraySettings& settings) {
    // The settings are captured by value, since the callback may run after this function has
    // returned and its reference parameter has gone.
    return WithSelection(
        ToolType::LinearArray, Subject::AskFor(TrNoop("Select the objects to copy.")),
        [=](const ObjectIDs& objects) { return std::make_shared<MoveTool>(Subject(objects, settings)); });
}

ToolPtr MakeExtrudeEdgesTool() {
    return WithSelection(ToolType::ExtrudeEdges, {TrNoop("Select the edges to extrude."), Only({nObjectType::Edge})},
                         [](const ObjectIDs& edges) { return std::make_shared<ExtrudeEdgesTool>(edges); });
}

} // namespace Velmo
