/*
 * Supplies pointer shapes for tools and cursor types, and shows the wait cursor while long work
 * runs. The shapes are loaded once into two maps and then only looked up. The wait cursor lives on
 * Qt's stack of override cursors, so every push needs exactly one pop. A BusyScope pops its own
 * push when it ends, or leaves it to heldForPicture, and then PictureDrawn pops it. While a scope
 * shows, one application-wide filter lays an arrow on top for modal dialogs; another filter opens
 * scopes for input in docked panels.
 */
#include "ui/view/ViewCursors.h"

#include "core/graphics/Graphics.h"
#include "ui/view/tools/TypeAheadDialog.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <set>
#include <utility>

namespace {

using Velmo::ToolType;
using Velmo::UI::CursorType;

// QCursor takes a negative hot spot to mean the middle of the pixmap.
constexpr QPoint kCenter(-1, -1);
constexpr QPoint kArrowTip(7, 4);
constexpr QPoint kPencilTip(1, 18);

struct ToolCursor {
    const char* image;
    QPoint hotSpot;
    std::vector<ToolType> tools;
};

// Tools of one row share a cursor. If a tool stood in two rows, the first would win, since emplace
// does not overwrite.
const ToolCursor kToolCursors[] = {
    {"Navigation_Orbit", kCenter, {ToolType::Orbit}},
    {"Navigation_Pan", kCenter, {ToolType::Pan}},
    {"Navigation_Zoom", kCenter, {ToolType::Zoom}},
    {"Navigation_Swivel", kCenter, {ToolType::Swivel}},
    {"Primitive_Cube", {3, 21}, {ToolType::Cube}},
    {"Primitive_Pyramid", {3, 18}, {ToolType::Pyramid}},
    {"Primitive_Dome", {2, 15}, {ToolType::Dome}},
    {"Primitive_Roof", {3, 16}, {ToolType::Roof}},
    {"Primitive_Cylinder", {3, 21}, {ToolType::Cylinder}},
    {"Sketch_Pencil", kPencilTip, {ToolType::Line}},
    {"Sketch_Rectangle", kPencilTip, {ToolType::Rectangle}},
    {"Sketch_Circle", {1, 19}, {ToolType::Circle}},
    {"Sketch_Arc", kPencilTip, {ToolType::Arc, ToolType::ArcCenterRadius}},
    {"Sketch_Spline", kPencilTip, {ToolType::Spline}},
    {"Sketch_Polygon", kPencilTip, {ToolType::Polygon}},
    {"Sketch_Wall", kPencilTip, {ToolType::OffsetLine}},
    {"edit_drag", kArrowTip, {ToolType::DragFace}},
    {"edit_rotate", kArrowTip, {ToolType::Rotate, ToolType::TiltFace, ToolType::RadialArray}},
    {"edit_move", kArrowTip, {ToolType::Move, ToolType::LinearArray}},
    {"edit_scale", kArrowTip, {ToolType::Scale, ToolType::NonUniformScale, ToolType::ScaleDrag}},
    {"edit_offset", kArrowTip, {ToolType::OffsetFace}},
    {"edit_area_select", kArrowTip, {ToolType::Lasso}},
    {"edit_paintbrush", {1, 26}, {ToolType::Paint}},
    {"edit_measure", {7, 6}, {ToolType::Measure}},
    {"edit_measure_angle", {7, 6}, {ToolType::MeasureAngle}},
    {"Material_Picker", {2, 24}, {ToolType::Eyedropper}},
};

// The name is completed to a resource path: "edit_drag" gives ":/Images/Cursors/edit_drag.png".
QCursor LoadCursor(const char* image, const QPoint& hotSpot) {
    return QCursor(QPixmap(QStringLiteral(":/Images/Cursors/%1.png").arg(image)), hotSpot.x(), hotSpot.y());
}

} // namespace

ViewCursors::ViewCursors() {
    for (const ToolCursor& row : kToolCursors) {
        const QCursor cursor = LoadCursor(row.image, row.hotSpot);
        for (const ToolType tool : row.tools)
            tools.emplace(tool, cursor);
    }
    // This must come after the loop: ForTool reads the tools map, and would give the arrow for all
    // four navigation types if it were still empty.
    types = {
        {CursorType::Arrow, Qt::ArrowCursor},
        {CursorType::PickPlusMinus, LoadCursor("pickArrowPlusMinus", {0, 0})},
        {CursorType::Forbidden, Qt::ForbiddenCursor},
        {CursorType::Orbit, ForTool(ToolType::Orbit)},
        {CursorType::Pan, ForTool(ToolType::Pan)},
        {CursorType::Swivel, ForTool(ToolType::Swivel)},
        {CursorType::Zoom, ForTool(ToolType::Zoom)},
        {CursorType::Grip, LoadCursor("edit_grip", {14, 3})},
        {CursorType::Text, LoadCursor("edit_text", {18, 6})},
    };
}

QCursor ViewCursors::ForTool(ToolType tool) const {
    const auto found = tools.find(tool);
    return found == tools.end() ? Qt::ArrowCursor : found->second;
}

// Unlike ForTool, this has no fallback: a type that is not in the map gives nullopt, and the
// caller decides what to show.
std::optional<QCursor> ViewCursors::ForType(CursorType type) const {
    const auto found = types.find(type);
    return found == types.end() ? std::nullopt : std::optional(found->second);
}

namespace {

/// Puts the arrow over the wait cursor while a modal dialog is open.
class ModalDialogCursor final : public QObject {
public:
    ModalDialogCursor() { qApp->installEventFilter(this); }
    // Pops one arrow for each dialog still open, so that the wait cursor is on top again when
    // BusyScope deals with it.
    ~ModalDialogCursor() override {
        for (std::size_t open = shown.size(); open > 0; --open)
            QGuiApplication::restoreOverrideCursor();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Events of every object pass through here, so the type is checked before the cast. Child
        // widgets are left out, as only windows can be dialogs.
        auto* widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
        if (!widget || !widget->isWindow())
            return false;
        // A dialog that takes what is typed ahead blocks the other windows itself rather than by being modal.
        const bool waitsForUser = widget->isModal() || qobject_cast<const TypeAheadDialog*>(widget);
        // The set keeps pushes and pops paired: a repeated Show pushes nothing, and a dialog that
        // was open before this filter existed is not in the set, so its Hide pops nothing.
        if (event->type() == QEvent::Show && waitsForUser && !shown.contains(widget)) {
            shown.insert(widget);
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        } else if ((event->type() == QEvent::Hide || event->type() == QEvent::Destroy) && shown.erase(widget)) {
            QGuiApplication::restoreOverrideCursor();
        }
        return false;
    }

private:
    // Used as keys only and never dereferenced.
    std::set<const QObject*> shown;
};

} // namespace

// With 19,999 elements nothing happens and `dialogs` stays null, which tells Shows and the
// destructor that there is no cursor to take off. From 20,000 on, the cursor is pushed.
BusyScope::BusyScope(std::size_t elements) {
    if (elements < kManyElements)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    dialogs = std::make_unique<ModalDialogCursor>();
}

namespace {

/// Whether the wait cursor was left on for the view's next picture.
bool heldForPicture = false;

} // namespace

// Either pops this scope's cursor or leaves it for the next picture. At most one push is ever
// held: if two nested scopes end with 30,000 elements pending, the inner one leaves its push and
// sets the flag, the outer one finds the flag set and pops, and one wait cursor remains until
// PictureDrawn.
BusyScope::~BusyScope() {
    if (!dialogs)
        return;
    // The arrows of open dialogs go first, as restoreOverrideCursor takes off whatever is on top.
    dialogs.reset();
    if (!heldForPicture && Velmo::Graphics::GetPendingElementCount() >= kManyElements)
        heldForPicture = true;
    else
        QGuiApplication::restoreOverrideCursor();
}

void BusyScope::HoldForPicture(std::size_t elements) {
    // The order of the tests matters: a small count returns before the flag is touched. When the
    // flag was set already, nothing is pushed a second time.
    if (elements < kManyElements || std::exchange(heldForPicture, true))
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void BusyScope::PictureDrawn() {
    // The flag is cleared as it is read, so further calls pop nothing until a cursor is held
    // again.
    if (std::exchange(heldForPicture, false))
        QGuiApplication::restoreOverrideCursor();
}

namespace {

bool TakesText(const QObject& widget) {
    const auto* combo = qobject_cast<const QComboBox*>(&widget);
    return qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget) ||
           qobject_cast<const QTextEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget) ||
           (combo && combo->isEditable());
}

/// Typing in a field does no work until Enter, so its keys leave the cursor alone.
bool IsInputThatMayStartWork(const QObject& receiver, const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: return true;
    case QEvent::KeyPress: {
        const int key = static_cast<const QKeyEvent&>(event).key();
        // A "5" typed in a line edit does not count, but Enter there does, and so does a "5"
        // pressed on a button.
        return !TakesText(receiver) || key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    default: return false;
    }
}

/// Whether the widget lies in what a dock of the window shows, floating or not; its title bar does no work.
bool IsInPanel(const QWidget* widget, const QWidget& window) {
    // The nearest dock above the widget decides. A floating dock still has the window as its
    // parent widget. isAncestorOf does not look across window borders, so the contents of a dialog
    // opened from a panel do not count.
    for (const QWidget* parent = widget; parent; parent = parent->parentWidget())
        if (const auto* dock = qobject_cast<const QDockWidget*>(parent))
            return dock->parentWidget() == &window && dock->widget() &&
                   (dock->widget() == widget || dock->widget()->isAncestorOf(widget));
    return false;
}

class PanelInputCursor final : public QObject {
public:
    explicit PanelInputCursor(QWidget& window) : QObject(&window), window(window) {}

    bool eventFilter(QObject* receiver, QEvent* event) override {
        // An event that a widget ignores goes on to its parent and passes here again; `busy` keeps
        // that from opening a second scope. The cheap tests come first because this sees every
        // event of the application.
        if (busy || !receiver->isWidgetType() || !IsInputThatMayStartWork(*receiver, *event))
            return false;
        const std::size_t elements = Velmo::Graphics::GetDrawnElementCount();
        if (elements < BusyScope::kManyElements || !IsInPanel(static_cast<QWidget*>(receiver), window))
            return false;
        // The panel handles the event after this returns; the next turn of the event loop comes after its work.
        busy = std::make_unique<BusyScope>(elements);
        // With `this` as context, the timer is dropped if the filter is deleted first.
        QTimer::singleShot(0, this, [this] { busy.reset(); });
        return false;
    }

private:
    QWidget& window;
    std::unique_ptr<BusyScope> busy;
};

} // namespace

void ShowWaitCursorForPanelInput(QWidget& window) {
    // The filter sits on the application because events go straight to the child widgets, not
    // through the window. The window owns it as its parent. Each call adds another filter, so call
    // this once per window.
    qApp->installEventFilter(new PanelInputCursor(window));
}
