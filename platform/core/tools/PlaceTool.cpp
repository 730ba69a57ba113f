/*
 * Makes the tool that puts something new into the model with one click: it draws a ghost at the
 * pointer and, on commit, passes the same placement to the caller's insertion.
 */
#include "core/tools/PlaceTool.h"

#include "core/tools/EditContext.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

class InsertTool final : public PlaceTool {
public:
    InsertTool(ToolType type, std::string undoName, Ghost ghost, const Point3d& grip, Insertion insert)
        : type(type), undoName(std::move(undoName)), ghost(std::move(ghost)), grip(grip), insert(std::move(insert)) {}

    ToolType GetType() const override { return type; }
    std::string GetUndoName() const override { return undoName; }
    std::size_t CountElementsToWrite() const override { return ghost.CountElements(); }

    Result Apply() override {
        const EditContext context = EditContext::Current();
        ObjectIDs inserted;
        // The placement is in the world, while the insertion works in the edited group, hence
        // `toLocal` in front. The result is checked before anything is selected.
        Require(insert(context.history, context.toLocal * GetPlacement(), inserted));
        context.Select(inserted);
        return {};
    }

private:
    // This shifts without turning: a grip at (2, 0, 0) and a cursor at (5, 1, 0) move everything
    // by (3, 1, 0).
    Transf3d GetPlacement() const { return Transf3d::translation(cursor.position - grip); }
    void Draw(Graphics::Overlay& overlay) const override { ghost.Draw(overlay, GetPlacement()); }

    ToolType type;
    std::string undoName;
    Ghost ghost;
    Point3d grip;
    Insertion insert;
};

} // namespace

std::string PlaceTool::GetPrompt() const {
    return Tr("Click to place it.");
}

std::shared_ptr<Tool> MakeInsertTool(ToolType type, std::string undoName, Ghost ghost, const Point3d& grip,
                                     Insertion insert) {
    return std::make_shared<InsertTool>(type, std::move(undoName), std::move(ghost), grip, std::move(insert));
}

} // namespace Velmo
