#pragma once

#include "core/tools/Ghost.h"
#include "core/tools/PointTool.h"

#include <functional>

namespace Velmo {

/// Something follows the pointer until a click puts it down, once.
class PlaceTool : public PointTool {
public:
    std::string GetPrompt() const override;
    bool Advance() override { return false; }

protected:
    bool ClicksOnRelease() const override { return true; }
    ToolStep OnClick() override { return ToolStep::Commit; }

    /// Stands upright on the face or the plane under the pointer.
    Gryph::Transf3d GetFrameAtCursor() const { return GetFrame(cursor.position, GetPlaneAt(cursor).normal); }
};

/// Adds objects to a history under a transform, and names them.
using Insertion = std::function<Gryph::Result(Gryph::HistoryID, const Gryph::Transf3d&, Gryph::ObjectIDs& inserted)>;

/// A tool that shows the ghost with its `grip` at the pointer, inserts there, and selects what was inserted.
std::shared_ptr<Tool> MakeInsertTool(ToolType type, std::string undoName, Ghost ghost, const Gryph::Point3d& grip,
                                     Insertion insert);

} // namespace Velmo
