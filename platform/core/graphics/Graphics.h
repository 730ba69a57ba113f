#pragma once

#include "core/app/AppMessages.h"
#include "core/styles/VisualStyle.h"
#include "gryph/Ids.h"
#include "gryph/math/Interval3d.h"

#include <memory>

namespace GN {
class AppContext;
class SketchRenderer20;
} // namespace GN

namespace Velmo {

struct Area;

extern const Message<> kGridScaleChanged;

/// A context of this size for running without a view. The core keeps it until Terminate.
GN::AppContext& CreateAppContext(int width, int height);

/// From now on the context's scene shows the model. Needs no OpenGL context. When `headless`, nobody watches, so the
/// camera jumps rather than glides. The context must live until Terminate.
void Initialize3D(GN::AppContext& context, bool headless);
void SetRenderer(std::shared_ptr<GN::SketchRenderer20> renderer);

/// The view's size in logical pixels.
void NotifyScreenResize(int width, int height);

/// Whether the view shows the pointer's coordinates, the grid scales and the frame rate.
bool GetShowStatusBar();
void SetShowStatusBar(bool show);

/// What the 3D view shows of the model, and on what screen.
namespace Graphics {

class ModelScene;

/// What the view draws of the model, caught up with it; null while no view has drawn the model, since it would have
/// to be built first.
const ModelScene* GetDrawnModel();
/// How many elements the view draws, and how many changed ones it has yet to draw again.
std::size_t GetDrawnElementCount();
std::size_t GetPendingElementCount();

/// Whether a view that somebody watches has been started.
bool IsOnScreen();
int GetScreenWidth();
int GetScreenHeight();
/// How large lines, markers and labels are drawn: at their nominal size for 96 pixels per inch.
void SetScreenPPI(size_t pixelsPerInch);
void SetDevicePixelRatio(float ratio);
/// The longest side of a picture that can be rendered.
int GetMaximumTextureSize();

/// The box around all that the view shows of the model.
Gryph::Interval3d GetModelBounds();

bool IsCameraOrtho();
/// Goes back to the camera of a new model.
void ResetCamera();
/// Announces the current camera again.
void UpdateCamera();
/// Has a history's geometry built afresh. Changes announced by kModelChanged do not need it.
void UpdateRenderer(Gryph::HistoryID history);

/// The distances in feet between the grid's fine and heavy lines. They follow the zoom and the units.
double GetGridMinorScale();
double GetGridMajorScale();

bool GetLevelsVisible();
void SetLevelsVisible(bool visible);

/// Replaces all render flags at once.
void SetRenderSetting(SolidRendererFlags flags);

/// The colours of faces without a material.
Gryph::Color GetFaceFrontDefault();
void SetFaceFrontDefault(const Gryph::Color& color);
Gryph::Color GetFaceBackDefault();
void SetFaceBackDefault(const Gryph::Color& color);

Gryph::Color GetDefaultSelectionColor();

/// Highlighting an object also highlights its edges and vertices.
void HighlightAllChildren(bool on);
/// A highlight covers its faces instead of tinting them.
void HideHighlightedFaces(bool on);
/// Colours every face by its id.
bool DebugGetShowIds();
void DebugSetShowIds(bool show);

Area GetArea();

} // namespace Graphics
} // namespace Velmo
