/*
 * Decides whether a new picture is needed by comparing a fingerprint of the scene, size,
 * configuration and sky with the one stored at the last Render.
 */
#include "glint/AppContext.h"

#include "glint/Renderer.h"

#include <algorithm>

namespace GN {

void AppContext::SetScreenSize(int width, int height) {
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
}

bool AppContext::Update(float /*seconds*/) {
    if (sceneUpdater)
        sceneUpdater();
    // The updater has to run first, so that its changes to the scene count in this comparison.
    return TakeFingerprint() != rendered;
}

void AppContext::Render(Renderer* renderer, bool waitForCompletion) {
    renderer->Render(context);
    if (waitForCompletion)
        renderer->Finish();
    rendered = TakeFingerprint();
    ++frameCount;
}

void AppContext::RenderAside(Renderer* renderer) {
    renderer->Render(context);
    ++frameCount;
}

AppContext::Fingerprint AppContext::TakeFingerprint() const {
    return {context.GetScene().GetRevision(), screenWidth, screenHeight, context.GetConfig(),
            SkySettings::inst().Get()};
}

} // namespace GN
