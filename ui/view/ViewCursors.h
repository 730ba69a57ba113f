#pragma once

#include "core/tools/ToolMessages.h"

#include <QCursor>

#include <map>
#include <optional>

/// The pointer shapes of the 3D view.
class ViewCursors {
public:
    ViewCursors();

    /// The arrow for a tool without a cursor of its own.
    QCursor ForTool(Velmo::ToolType tool) const;
    std::optional<QCursor> ForType(Velmo::UI::CursorType type) const;

private:
    std::map<Velmo::ToolType, QCursor> tools;
    std::map<Velmo::UI::CursorType, QCursor> types;
};
