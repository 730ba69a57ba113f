/*
 * Keeps the single, lazily made state of the 3D view: the context in use, the updater that brings
 * its scene up to date with the model, the renderer and the highlight options. Initialize3D picks
 * the context and hangs the updater on it; the highlight setters then only store values, which the
 * next scene update reads. Questions that need a current scene ask the updater for its model
 * first. Stop takes the updater off the context and drops the state, which a later use makes anew.
 */
#include "core/graphics/Graphics.h"

#include "core/app/Area.h"
#include "core/cameras/Cameras.h"
#include "core/cameras/View.h"
#include "core/document/Model.h"
#include "core/graphics/Conversions.h"
#include "core/graphics/RenderMaterial.h"
#include "core/graphics/SceneUpdater.h"
#include "core/graphics/ViewContext.h"
#include "glint/SketchRenderer20.h"
#include "gryph/journal/JournalCall.h"

#include <QSettings>

#include <utility>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kGridScaleChanged);

namespace {

constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;
constexpr float kNominalPixelsPerInch = 96;
constexpr int kPictureSizeWithoutRenderer = 4096;
constexpr char kShowStatusBarKey[] = "ShowViewStatusOverlay";

/// What lasts from the first use until Terminate.
struct State {
    GN::AppContext ownContext;
    GN::AppContext* context = &ownContext;
    bool onScreen = false;
    std::shared_ptr<GN::SketchRenderer20> renderer;
    // Declared after ownContext, so it is destroyed before the context whose scene it may refer
    // to.
    std::unique_ptr<Graphics::SceneUpdater> updater;
    Graphics::HighlightOptions highlightOptions;
    bool showIds = false;
    double announcedGridScale = 0;
    MessageListener listener;

    State() { ownContext.SetScreenSize(kDefaultWidth, kDefaultHeight); }
};

/// Never destroyed at exit, when the model and the message bus may be gone already.
State* state = nullptr;

State& GetState() {
    if (!state)
        state = new State;
    return *state;
}

Graphics::SceneUpdater& GetUpdater() {
    if (!GetState().updater)
        state->updater = std::make_unique<Graphics::SceneUpdater>(Graphics::GetScene());
    return *state->updater;
}

// Runs on camera and unit changes but broadcasts only when the spacing takes another step. In
// feet, view heights of 200 and 300 both give a minor spacing of 10, so zooming between them stays
// silent. The initial 0 differs from any real spacing, so the first call announces.
void AnnounceGridScale() {
    const double scale = Graphics::GetGridMinorScale();
    if (std::exchange(GetState().announcedGridScale, scale) != scale)
        kGridScaleChanged.Broadcast();
}

void Stop() {
    // The context may be the caller's and outlive the state, and its callback reads `state`, so
    // the callback has to go first.
    Graphics::GetContext().SetSceneUpdater(nullptr);
    delete std::exchange(state, nullptr);
}

} // namespace

GN::AppContext& CreateAppContext(int width, int height) {
    GetState().ownContext.SetScreenSize(width, height);
    return state->ownContext;
}

void Initialize3D(GN::AppContext& context, bool headless) {
    GN::AppContext& previous = Graphics::GetContext();
    // Given the current context again, this keeps the updater and what it has built. For another
    // context the updater, made for the old scene, is dropped and made anew on demand, and the
    // overlays are handed on by name.
    if (&context != &previous) {
        state->updater.reset();
        previous.SetSceneUpdater(nullptr);
        for (const auto& [name, overlay] : previous.GetContext().GetScene().GetOverlays())
            context.GetContext().GetScene().SetOverlay(name, *overlay);
    }
    state->context = &context;
    state->onScreen = !headless;
    // Captures nothing and reads `state` at each update, so later changes of the highlight options
    // need no new callback.
    context.SetSceneUpdater([] { GetUpdater().Update(state->highlightOptions); });
}

void SetRenderer(std::shared_ptr<GN::SketchRenderer20> renderer) {
    GetState().renderer = std::move(renderer);
}

void NotifyScreenResize(int width, int height) {
    Graphics::GetContext().SetScreenSize(width, height);
}

bool GetShowStatusBar() {
    return QSettings().value(kShowStatusBarKey, false).toBool();
}

void SetShowStatusBar(bool show) {
    QSettings().setValue(kShowStatusBarKey, show);
}

namespace Graphics {

GN::AppContext& GetContext() {
    return *GetState().context;
}

const ModelScene* GetDrawnModel() {
    // Tests `state` directly, since GetState and GetUpdater would create what is merely asked
    // about.
    if (!state || !state->updater || !state->updater->HasModel())
        return nullptr;
    return &state->updater->GetModel();
}

std::size_t GetDrawnElementCount() {
    return state && state->updater ? state->updater->PeekModel().CountElements() : 0;
}

std::size_t GetPendingElementCount() {
    return state && state->updater ? state->updater->PeekModel().CountPending() : 0;
}

bool IsOnScreen() {
    return GetState().onScreen;
}

int GetScreenWidth() {
    return GetContext().GetScreenWidth();
}

int GetScreenHeight() {
    return GetContext().GetScreenHeight();
}

void SetScreenPPI(size_t pixelsPerInch) {
    // The float constant keeps the division from truncating: 144 pixels per inch give 1.5, not 1.
    GetContext().GetContext().GetConfig().SetScale(pixelsPerInch / kNominalPixelsPerInch);
}

void SetDevicePixelRatio(float ratio) {
    GetContext().GetContext().GetConfig().SetPixelRatio(ratio);
}

int GetMaximumTextureSize() {
    return GetState().renderer ? state->renderer->GetMaximumPictureSize() : kPictureSizeWithoutRenderer;
}

Gryph::Interval3d GetModelBounds() {
    // Called for its effect: the scene has to catch up with the model before its bounds are read.
    GetUpdater().GetModel();
    return ToGryph(GetScene().GetBounds());
}

bool IsCameraOrtho() {
    return Cameras::GetProjectionType() == ProjectionType::Orthographic;
}

void ResetCamera() {
    Cameras::SetCamera(View::GetHomeCamera());
}

void UpdateCamera() {
    // Written as the camera itself, which is what a replay needs.
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoCameraUpdated, "Velmo.Cameras.SetCamera",
                                     Cameras::GetCamera());
    kCameraChanged.Broadcast(Cameras::GetCamera());
}

void UpdateRenderer(Gryph::HistoryID history) {
    if (GetState().updater)
        state->updater->GetModel().Invalidate(history);
}

Gryph::Color GetDefaultSelectionColor() {
    return {24, 132, 240, 255};
}

void HighlightAllChildren(bool on) {
    GetState().highlightOptions.allChildren = on;
}

void HideHighlightedFaces(bool on) {
    GetState().highlightOptions.hideFaces = on;
}

bool DebugGetShowIds() {
    return GetState().showIds;
}

void DebugSetShowIds(bool show) {
    GetState().showIds = show;
}

void SetLiveMaterial(Gryph::ObjectID material, const Gryph::MaterialData& data,
                     const std::vector<Gryph::TextureData>& textures) {
    GetUpdater().GetModel();
    // Only the scene's copy is replaced, and a material that the scene does not hold is ignored.
    if (const GN::Material* shown = GetScene().FindMaterial(material))
        GetScene().SetMaterial(material, ToRenderMaterial(data, textures, shown));
}

void ClearLiveMaterial(Gryph::ObjectID material) {
    GetUpdater().GetModel().ReloadMaterial(material);
}

Area GetArea() {
    return {.name = "graphics",
            .initialize =
                [] {
                    GetState().listener.OnAny({&kCameraChanged, &kUnitTypeChanged}, AnnounceGridScale);
                },
            .terminate = Stop,
            .loaded = AnnounceGridScale};
}

} // namespace Graphics
} // namespace Velmo
