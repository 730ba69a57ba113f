#include "ui/view/QtGlintGLView.h"

#include "core/app/Application.h"
#include "core/app/Settings.h"
#include "core/axes/Axes.h"
#include "core/graphics/Graphics.h"
#include "core/graphics/StatusBar.h"
#include "core/selection/Selection.h"
#include "core/tools/Tools.h"
#include "glint/AppContext.h"
#include "glint/RenderTarget.h"
#include "glint/SketchRenderer20.h"
#include "glint/TextureLoader.h"
#include "gryph/AppHelper.h"
#include "ui/view/FrameStatistics.h"
#include "ui/view/ViewCursors.h"
#include "ui/view/gestures/ViewGestures.h"

#include <QOpenGLContext>
#include <QScopedValueRollback>
#include <QToolTip>

#include <algorithm>
#include <iostream>
#include <utility>

using namespace Velmo;

namespace {

constexpr int kTickMilliseconds = 50;

float SecondsSince(const QElapsedTimer& start) {
    return start.nsecsElapsed() * 1e-9f;
}

/// Compiles the effects that every sketch draws with, so that their first use does not stall a frame: the overlays' and
/// the model's. Those of shadows, textures, gloss, sections, curved surfaces' outlines and loose points are compiled
/// when a sketch first shows them, in a few milliseconds: the driver holds memory for each program, which most sessions
/// would keep for nothing.
void PrecompileEffects(GN::SketchRenderer20& renderer) {
    using namespace GN;
    const std::pair<EffectType, std::vector<std::size_t>> effects[] = {
        {EffectType::Lines, {kVariantOverlay, kVariantOverlay | kVariantStyled}},
        {EffectType::Backdrop, {kVariantGrid}},
        {EffectType::Surface, {kVariantDefault}},
        {EffectType::Flat, {kVariantOverlay, kVariantOverlay | kVariantTexture}},
    };
    std::cout << "Precompiling shaders..." << std::endl;
    for (const auto& [effect, variants] : effects)
        for (const std::size_t variant : variants)
            renderer.Precompile(effect, variant);
}

} // namespace

QtGlintGLView::QtGlintGLView(std::function<void()> onInitialized, QWidget* parent)
    : QOpenGLWidget(parent), onInitialized(std::move(onInitialized)), appContext(std::make_shared<GN::AppContext>()),
      renderer(std::make_shared<GN::SketchRenderer20>(GN::TextureLoader::Create())),
      frameStatistics(std::make_unique<FrameStatistics>()), cursors(std::make_unique<ViewCursors>()),
      gestures(std::make_unique<ViewGestures>(*this)) {
    setObjectName("GlintGlView");
    setFocusPolicy(Qt::WheelFocus);
    setUpdateBehavior(NoPartialUpdate);
    setMouseTracking(true);
    setFocus();
    sinceLastTick.start();
    SubscribeToCore();
}

QtGlintGLView::~QtGlintGLView() {
    renderTimer.stop();
    MessageBroadcaster::UnsubscribeFromAll(this);
    if (context())
        context()->disconnect(this);
    ReleaseGraphics();
    statusOverlay.reset();
    touchModeOverlay.reset();
    // The core outlives the view: it goes back to an off-screen context of its own, and draws with no renderer.
    if (initialized && IsAppInitialized()) {
        Velmo::SetRenderer(nullptr);
        Velmo::Initialize3D(Velmo::CreateAppContext(width(), height()), true);
    }
}

void QtGlintGLView::SubscribeToCore() {
    On(kShowTooltip, [this](const std::pair<std::string, Gryph::Utils::TooltipType>& tip) {
        if (tip.second == Gryph::Utils::TooltipType::AtPointer)
            SetTooltipText(tip.first);
    });
    On(kSetCursor, [this](UI::CursorType type) { setCursor(cursors->ForType(type).value_or(cursor())); });
    On(kSetToolTypeCursor, [this](ToolType tool) { setCursor(cursors->ForTool(tool)); });
    OnAny({&kToolRemoved, &kToolGotFocus, &kToolModeChanged}, [this] { ShowActiveToolCursor(); });
    OnAny({&kGridScaleChanged, &kLCSChanged, &kObjectsPreselect}, [this] { UpdateFrameStatus(); });
    On(kInputPointChanged, [this](const std::shared_ptr<Gryph::IInputPoint>& point) { UpdatePointerStatus(point); });
    On(kRefresh3DView, [this] { update(); });
    On(kReSize3DView, [this](const std::pair<int, int>& size) { resizeGL(size.first, size.second); });
    On(kReset3DViewport, [this] { ResetScreenSize(); });
    On(kLockAndHidePointer, [this](bool locked) { SetPointerLocked(locked); });
    On(kPresentProgressUI, [this] { setUpdatesEnabled(false); });
    On(kDismissProgressUI, [this] { setUpdatesEnabled(true); });
    On(kTouchEnabledChanged, [this](bool on) { SetTouchMode(on); });
}

void QtGlintGLView::ShowActiveToolCursor() {
    const ToolType subType = Tools::GetActiveToolSubType();
    setCursor(cursors->ForTool(subType != ToolType::None ? subType : Tools::GetActiveToolType()));
}

void QtGlintGLView::Initialize3D() {
    if (std::exchange(initialized, true))
        return;
    Velmo::Initialize3D(*appContext, false);
    SetRenderSize(width(), height());
    CreateStatusBar();
    CreateTouchModeStatusBar();
    SetRenderer(renderer);
    if (logicalDpiX() >= 1)
        Graphics::SetScreenPPI(logicalDpiX());
    if (onInitialized)
        onInitialized();
    renderTimer.start(kTickMilliseconds, this);
    sinceLastTick.restart();
}

void QtGlintGLView::initializeGL() {
    if (const auto error = GN::LoadOpenGLFunctions())
        std::cerr << "Error initializing glew:" << *error << std::endl;
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &QtGlintGLView::ReleaseGraphics);
    Initialize3D();
    renderer->InitializeContext();
    PrecompileEffects(*renderer);
}

void QtGlintGLView::ReleaseGraphics() {
    makeCurrent();
    renderer->ReleaseContext();
    doneCurrent();
}

void QtGlintGLView::resizeGL(int width, int height) {
    SetRenderSize(width, height);
}

void QtGlintGLView::SetRenderSize(int width, int height) {
    appContext->SetScreenSize(width, height);
    renderer->Resize(width, height, defaultFramebufferObject(), 0, 0, 1);
    NotifyScreenResize(width, height);
}

void QtGlintGLView::ResetScreenSize() {
    SetRenderSize(width(), height());
    tooltipTimer.stop();
}

void QtGlintGLView::timerEvent(QTimerEvent* event) {
    if (renderingSuspended)
        return;
    if (event->timerId() == tooltipTimer.timerId()) {
        tooltipTimer.stop();
        QToolTip::showText(mapToGlobal(lastMousePosition), QString::fromStdString(tooltipText), this);
    } else if (event->timerId() == renderTimer.timerId()) {
        RenderTick();
    }
    QOpenGLWidget::timerEvent(event);
}

void QtGlintGLView::RenderTick() {
    if (tickInProgress)
        return;
    const QScopedValueRollback guard(tickInProgress, true);
    const float seconds = SecondsSince(sinceLastTick);
    sinceLastTick.restart();
    HandleTimerTick(seconds);
    // Catching up with a large edit, or with its undo, takes a while, and so does the next picture, which uploads it.
    const std::size_t pending = Velmo::Graphics::GetPendingElementCount();
    const BusyScope busy(pending);
    if (appContext->Update(timeStep)) {
        update();
        caughtUp = std::max(caughtUp, pending);
        BusyScope::HoldForPicture(pending);
        return;
    }
    // No picture is due, as where the view is hidden.
    BusyScope::PictureDrawn();
    if (!std::exchange(overlaysRehearsed, true)) {
        // The first moment with nothing to draw, soon after the start, is spent on what the first highlight and
        // preview would otherwise wait for.
        renderer->RehearseOverlays();
        update();
    }
}

void QtGlintGLView::TickCore() {
    if (tickInProgress)
        return;
    const QScopedValueRollback guard(tickInProgress, true);
    QElapsedTimer clock;
    clock.start();
    HandleTimerTick(timeStep);
    timeStep = SecondsSince(clock);
}

void QtGlintGLView::paintGL() {
    const std::unique_ptr<BusyScope> drawing = std::move(untilDrawn);
    if (!isValid() || renderingSuspended)
        return BusyScope::PictureDrawn();
    TickCore();
    // The tick may have rendered a picture off screen, and the widget may have moved to another screen.
    makeCurrent();
    renderer->Resize(appContext->GetScreenWidth(), appContext->GetScreenHeight(), defaultFramebufferObject(), 0, 0, 1);
    appContext->GetContext().GetConfig().SetPixelRatio(devicePixelRatioF());

    // A picture asked for by an edit may come before the tick, and then catches up with the edit itself.
    const BusyScope busy(std::max(std::exchange(caughtUp, 0), Velmo::Graphics::GetPendingElementCount()));
    QElapsedTimer clock;
    clock.start();
    appContext->Update(timeStep);
    appContext->Render(renderer.get(), statusOverlay != nullptr);
    frameStatistics->AddFrame(SecondsSince(clock));
    BusyScope::PictureDrawn();
}

QImage QtGlintGLView::RenderImage(int width, int height) {
    return RenderImage(width, height, true);
}

std::function<QImage()> QtGlintGLView::PrepareImage(int width, int height) {
    if (isValid()) {
        makeCurrent();
        appContext->Update(0);
        doneCurrent();
    }
    return [this, width, height] { return RenderImage(width, height, false); };
}

QImage QtGlintGLView::RenderImage(int width, int height, bool update) {
    if (!isValid() || width < 1 || height < 1)
        return {};
    makeCurrent();
    SetRenderSize(width, height);
    const QImage image = RenderToImage(*appContext, *renderer, update);
    doneCurrent();
    ResetScreenSize();
    return image;
}
