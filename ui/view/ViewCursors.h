#pragma once

#include "core/tools/ToolMessages.h"

#include <QCursor>

class QWidget;

#include <map>
#include <memory>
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

/// Shows the wait cursor for its scope when it has this many elements or more to work on: a key may start a command
/// on the whole model, a click may end an operation on the whole selection, and the view may have to draw as many
/// again, which takes a noticeable time from about this many on. A modal dialog that the command opens meanwhile, such
/// as that of Save As or the one in which a tool's value is typed, waits for the user, and shows the arrow while it is
/// open; work that such a dialog does before it closes shows the wait cursor through a scope of its own.
///
/// Work that leaves as many elements for the view to catch up with and draw, as an edit of the whole model does, keeps
/// the wait cursor on until the view has drawn them (`PictureDrawn`), so that it shows throughout rather than going
/// back to the arrow between the edit and its picture.
class BusyScope {
public:
    static constexpr std::size_t kManyElements = 20'000;

    explicit BusyScope(std::size_t elements);
    BusyScope(const BusyScope&) = delete;
    ~BusyScope();

    /// Whether it shows the wait cursor.
    bool Shows() const { return dialogs != nullptr; }
    /// Leaves the wait cursor on until the view's next picture where it has caught up with this many elements.
    static void HoldForPicture(std::size_t elements);
    /// The view has drawn what it had to catch up with, or has nothing to draw: a wait cursor that was left on for it
    /// goes.
    static void PictureDrawn();

private:
    /// Watches for modal dialogs while the wait cursor shows.
    std::unique_ptr<QObject> dialogs;
};

/// A click or a key in a panel of `window` may start work on the whole model, as one in the view may: on a model of
/// as many elements as `BusyScope` counts, the wait cursor shows from the press until the work that it started is done
/// and the window takes its next event. Keys typed into a field do no work before Enter, and leave the cursor alone.
void ShowWaitCursorForPanelInput(QWidget& window);
