#pragma once

#include "core/tools/Input.h"

namespace Velmo {

/// Something in the view, such as the sun, that can be dragged with the left button whichever tool is active.
/// A drag is a continuous action. Register the handle with `ToolManager::AddDragHandle`.
class DragHandle {
public:
    virtual ~DragHandle() = default;

    /// The left button went down: true takes the drag away from the tool.
    virtual bool Grab(const PointerEvent& event) = 0;
    virtual void Drag(const PointerEvent& event) = 0;
    /// The continuous action is over by now, so panels hear what this broadcasts.
    virtual void Release() {}
};

} // namespace Velmo
