#pragma once

#include "core/tools/ContextMenuAction.h"
#include "gryph/math/Vector.h"

namespace Velmo {

/// The entries of the pie menu that suit the selection and the group being edited.
ContextMenuEntries GetContextMenuEntries();

/// A right click: selects what is under the pointer unless it is selected already, and asks for the pie menu.
void ShowContextMenu(const Gryph::Point2d& position);

} // namespace Velmo
