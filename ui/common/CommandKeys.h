#pragma once

class QWidget;

/// Keys with Ctrl work wherever the focus is, on a drop-down list too. A one-line field in `window`, or in one of its
/// floating docks, keeps the keys that edit its text (clipboard, selection, word moves) and undoes its own text while
/// that is not yet committed; every other Ctrl key, undo and redo included, goes to the commands first.
namespace Velmo::Utils {

void RouteCommandKeysFromFields(QWidget& window);

} // namespace Velmo::Utils
