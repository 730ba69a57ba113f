/*
 * Places ready-made solids, all with one tool class that is driven by a constant record for each
 * kind. The size starts from the record's proportions and is then changed by a typed dimension or
 * by the options. The preview and the final edit both read that size and call the same add
 * function, so they show and make the same solid. The preview builds it at the origin and moves it
 * to the cursor, while the edit places it directly.
 */
#include "core/document/Model.h"
#include "core/tools/EditContext.h"
#include "core/tools/Options.h"
#include "core/tools/PlaceTool.h"
#include "core/tools/ToolFactories.h"
#include "gryph/Primitives.h"
#include "gryph/model/Transaction.h"

using namespace Gryph;

namespace Velmo {
namespace {

/// One of the ready-made solids. Its size is a width, a depth and a height; a round one's width is its radius.
struct SolidKind {
    ToolType type;
    const char* undoName;
    bool isRound;
    bool hasHeight;
    /// In tenths of the usual size.
    Point3d proportions;
    Result (*add)(HistoryID, const Point3d& size, ObjectID& body, const Transf3d& placement);
};

// Fits a function that takes a box-like size to the signature that the records share.
template <auto AddInBox>
Result AddBoxed(HistoryID history, const Point3d& size, ObjectID& body, const Transf3d& placement) {
    return AddInBox(history, {}, size, body, placement);
}

Result AddCylinder(HistoryID history, const Point3d& size, ObjectID& body, const Transf3d& placement) {
    // The radius is size.x and the height size.z; size.y plays no part.
    return APIAddCylinder(history, {}, size.x, size.z, Velmo::Model::GetCircleSideCount(), body, placement);
}

Result AddDome(HistoryID history, const Point3d& size, ObjectID& body, const Transf3d& placement) {
    // Four times the accuracy, rounded, but at least 3: a value of 6 gives 24 sides, and 0.5 gives
    // 2, which is raised to 3.
    const int sides = std::max(3, static_cast<int>(std::lround(4 * Velmo::Model::GetSurfaceAccuracyOrCountCurrent())));
    return APIAddDome(history, {}, size.x, sides, body, placement);
}

constexpr SolidKind kCube{ToolType::Cube, TrNoop("Create Cube"), false, true, {10, 10, 10}, AddBoxed<APIAddBox>};
constexpr SolidKind kPyramid{ToolType::Pyramid, TrNoop("Create Pyramid"), false, true,
                             {10, 10, 10},      AddBoxed<APIAddPyramid>};
constexpr SolidKind kRoof{ToolType::Roof, TrNoop("Create Roof"), false, true, {10, 10, 5}, AddBoxed<APIAddRoof>};
constexpr SolidKind kCylinder{ToolType::Cylinder, TrNoop("Create Cylinder"), true, true, {5, 5, 10}, AddCylinder};
constexpr SolidKind kDome{ToolType::Dome, TrNoop("Create Dome"), true, false, {5, 5, 5}, AddDome};

/// Places a solid by a corner of its base, or a round one by its centre. It is 10 feet or 3 metres across until the
/// user types another size.
class SolidTool final : public PlaceTool {
public:
    explicit SolidTool(const SolidKind& kind) : kind(kind) {
        // Lengths are in feet. A metric tenth is 0.3 / 0.3048, about 0.984 feet, so ten of them
        // make 3 metres; a round solid has a radius of five tenths and so is as wide.
        const double tenth =
            Velmo::Model::IsImperialUnitType(Velmo::Model::GetUnitTypeCurrent()) ? 1 : 0.3 / kMetersPerFoot;
        size = Point3d{} + kind.proportions.asVector() * tenth;
    }

    ToolType GetType() const override { return kind.type; }
    std::string GetUndoName() const override { return Tr(kind.undoName); }
    std::string GetPrompt() const override { return Tr("Click to place the solid, or type its size."); }

    std::vector<Dimension> GetDimensions() const override {
        return {Dimension::Length(cursor.position, GetFrameAtCursor() * Point3d{size.x, 0, 0})};
    }
    ToolStep OnDimension(size_t, double width) override {
        // A typed width scales the whole solid: a roof of 10 by 10 by 5 with 20 typed becomes 20
        // by 20 by 10. The sign is ignored, and a width of nearly zero is refused, which would
        // otherwise leave nothing to divide by next time.
        if (std::abs(width) > kTolerance)
            size = Point3d{} + size.asVector() * (std::abs(width) / size.x);
        return ToolStep::Continue;
    }
    ToolOptions GetOptions() const override {
        ToolOptions options{MakeLengthOption(kind.isRound ? Tr("Radius") : Tr("Width"), size.x)};
        if (!kind.isRound)
            options.push_back(MakeLengthOption(Tr("Depth"), size.y));
        if (kind.hasHeight)
            options.push_back(MakeLengthOption(Tr("Height"), size.z));
        return options;
    }

    Result Apply() override {
        const EditContext context = EditContext::Current();
        ObjectID body = INVALID_ID;
        // The cursor's frame is in world coordinates, but the edit works in those of the edited
        // group.
        return kind.add(context.history, size, body, context.toLocal * GetFrameAtCursor());
    }

private:
    void Draw(Graphics::Overlay& overlay) const override {
        if (ghostSize != size) {
            // The solid is built in a history that is taken back at once, so the model hears nothing of it.
            const Transaction scratch;
            const History& history = CurrentModel().CreateHistory(false);
            ObjectID body = INVALID_ID;
            ghost = kind.add(history.Id(), size, body, {}) ? Ghost(history) : Ghost();
            // Recorded even when the solid could not be built, so that a failing size is not tried
            // again at each redraw.
            ghostSize = size;
        }
        ghost.Draw(overlay, GetFrameAtCursor());
    }

    // Only a reference, so the record must outlive the tool, as the constants above do.
    const SolidKind& kind;
    /// The options edit it.
    mutable Point3d size;
    mutable Point3d ghostSize;
    mutable Ghost ghost;
};

} // namespace

ToolPtr MakeCubeTool() {
    return std::make_shared<SolidTool>(kCube);
}

ToolPtr MakePyramidTool() {
    return std::make_shared<SolidTool>(kPyramid);
}

ToolPtr MakeRoofTool() {
    return std::make_shared<SolidTool>(kRoof);
}

ToolPtr MakeCylinderTool() {
    return std::make_shared<SolidTool>(kCylinder);
}

ToolPtr MakeDomeTool() {
    return std::make_shared<SolidTool>(kDome);
}

} // namespace Velmo
