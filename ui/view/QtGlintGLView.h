#pragma once

#include "core/messages/MessageListener.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QOpenGLWidget>

#include <functional>
#include <memory>
#include <string>

class BusyScope;
class StatusBar;
class FrameStatistics;
class ViewCursors;
class ViewGestures;

namespace GN {
class AppContext;
class SketchRenderer20;
} // namespace GN

namespace Gryph {
class IInputPoint;
}

/// The 3D view. It draws the model, drives the core's timer and hands all input to the core. Its end terminates the
/// core.
class QtGlintGLView : public QOpenGLWidget, public Velmo::MessageListener {
public:
    /// `onInitialized`, if set, is called once at the end of the 3D start.
    QtGlintGLView(std::function<void()> onInitialized, QWidget* parent);
    ~QtGlintGLView() override;

    /// Starts the core's 3D side and the timer, unless that has been done.
    void Initialize3D();

    /// The view as it would look at this size, upright and opaque. Null when it cannot be rendered.
    QImage RenderImage(int width, int height);
    /// Brings the scene up to date with the model, and answers a function that renders it as `RenderImage` does
    /// without reading the model again, so that other threads may read the model meanwhile, as a save's do.
    std::function<QImage()> PrepareImage(int width, int height);
    /// Goes back to the widget's own size after a render at another.
    void ResetScreenSize();

    /// Advances the core, and repaints if the picture has changed.
    void RenderTick();

    void SetTouchMode(bool on);
    /// While locked, the pointer is hidden and held at the centre, and the core sees an unbounded position.
    void SetPointerLocked(bool locked);
    /// The text to show once the pointer rests; empty for none.
    void SetTooltipText(const std::string& text);

    /// The overlay with the coordinates, the grid scales and the frame rate.
    void CreateStatusBar();
    void DestroyStatusBar();
    void CreateTouchModeStatusBar();
    void UpdatePointerStatus(std::shared_ptr<Gryph::IInputPoint> point);
    void UpdateFrameStatus();

    GN::AppContext& GetAppContext() { return *appContext; }

    /// While set, the view neither advances the core nor draws.
    bool renderingSuspended = false;

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    void SubscribeToCore();
    void ShowActiveToolCursor();
    void SetRenderSize(int width, int height);
    QImage RenderImage(int width, int height, bool update);
    void TickCore();
    /// Keeps the wait cursor that a press or release showed until the next picture is drawn.
    void KeepUntilDrawn(std::unique_ptr<BusyScope> busy);
    void ReleaseGraphics();

    std::function<void()> onInitialized;
    bool initialized = false;
    std::shared_ptr<GN::AppContext> appContext;
    std::shared_ptr<GN::SketchRenderer20> renderer;

    QBasicTimer renderTimer;
    QElapsedTimer sinceLastTick;
    bool tickInProgress = false;
    /// How many elements the last tick caught up with, which the next picture draws for the first time.
    std::size_t caughtUp = 0;
    /// The wait cursor of a press or release that worked on many elements, such as a selection window over the whole
    /// model: the picture that shows what it did draws as many, and takes as long, so the cursor stays until it is
    /// drawn.
    std::unique_ptr<BusyScope> untilDrawn;
    bool overlaysRehearsed = false;
    float timeStep = 0.016f;
    std::unique_ptr<FrameStatistics> frameStatistics;

    QBasicTimer tooltipTimer;
    std::string tooltipText;
    QPoint lastMousePosition;
    bool pointerLocked = false;
    QPoint pointerLockCenter; ///< On the screen.
    QPoint virtualPointer;    ///< The position that the core is told.
    std::unique_ptr<ViewCursors> cursors;

    bool touchMode = false;
    std::unique_ptr<ViewGestures> gestures;

    /// What the status overlay was last given.
    std::string lastStatusText;
    std::string coordinatesText;
    std::unique_ptr<StatusBar> statusOverlay;
    std::unique_ptr<StatusBar> touchModeOverlay;
};
