// The texts that the 3D view shows in its corner.

#include "core/graphics/Graphics.h"
#include "core/graphics/StatusBar.h"
#include "core/units/StringConversion.h"
#include "gryph/inference/InferenceEngine.h"
#include "lingvel/I18N.h"
#include "ui/view/FrameStatistics.h"
#include "ui/view/QtGlintGLView.h"

#include <QFontInfo>

using namespace Velmo;

namespace {

constexpr unsigned kStatusFontSize = 12;
constexpr GN::Color kStatusInk{0, 0, 0, 1};
constexpr GN::Color kStatusPlate{1, 1, 1, 0.8f};

constexpr unsigned kBadgeFontSize = 14;
constexpr GN::Color kBadgeInk{0.2745f, 0.4627f, 0.6627f, 1};
constexpr GN::Color kBadgePlate{0.7647f, 0.9098f, 0.9569f, 1};

// Rounding remnants of either sign within the tolerance are passed on as a plain 0.
std::string LengthText(double feet) {
    return StringConversion::LinearValueToString(std::abs(feet) < Gryph::kTolerance ? 0 : feet, false);
}

std::string FontFamilyOf(const QWidget& widget) {
    return QFontInfo(widget.font()).family().toStdString();
}

} // namespace

void QtGlintGLView::CreateStatusBar() {
    if (GetShowStatusBar())
        statusOverlay =
            std::make_unique<StatusBar>(FontFamilyOf(*this), kStatusFontSize, kStatusInk, kStatusPlate, "", true);
}

void QtGlintGLView::DestroyStatusBar() {
    statusOverlay.reset();
    // A new overlay starts empty. If the old text were kept, UpdateFrameStatus would find it
    // unchanged and leave the new overlay blank.
    lastStatusText.clear();
}

// Made whatever GetShowStatusBar says, unlike the other overlay; SetTouchMode shows and hides it
// later.
void QtGlintGLView::CreateTouchModeStatusBar() {
    touchModeOverlay = std::make_unique<StatusBar>(FontFamilyOf(*this), kBadgeFontSize, kBadgeInk, kBadgePlate,
                                                   Tr("Touch Mode"), touchMode);
}

void QtGlintGLView::UpdatePointerStatus(std::shared_ptr<Gryph::IInputPoint> point) {
    if (!statusOverlay)
        return;
    // A null point leaves this empty, so only the grid and frame rate lines remain.
    coordinatesText.clear();
    if (point) {
        // The inverse takes the point into the local axes: with these moved to (10, 0, 0) and not
        // turned, (12, 3, 0) reads as X 2, Y 3, Z 0.
        const Gryph::Point3d local = Gryph::InferenceEngine::inst().GetLCS(true).invert() * point->GetPoint3d();
        coordinatesText =
            "X: " + LengthText(local.x) + "\nY: " + LengthText(local.y) + "\nZ: " + LengthText(local.z) + '\n';
    }
    UpdateFrameStatus();
}

void QtGlintGLView::UpdateFrameStatus() {
    if (!statusOverlay)
        return;
    // The cast cuts off the fraction, so 59.9 shows as 59, and small changes in the rate do not
    // make a new text.
    const int framesPerSecond = static_cast<int>(frameStatistics->GetAverageFramesPerSecond());
    std::string text = coordinatesText + "Grid Scale: " + LengthText(Graphics::GetGridMinorScale()) + ", " +
                       LengthText(Graphics::GetGridMajorScale()) + "\nAverage FPS: " + std::to_string(framesPerSecond);
    // Each new text lays all the overlays out again, and every move of the pointer asks for one.
    if (text != lastStatusText)
        statusOverlay->SetText(lastStatusText = std::move(text));
}
