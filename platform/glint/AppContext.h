#pragma once

#include "glint/CoreContext.h"
#include "glint/SkySettings.h"

#include <functional>

namespace GN {

class Renderer;

/// A scene together with the cycle that keeps its picture current: Update, and Render when that reports a change.
class AppContext {
public:
    CoreContext& GetContext() { return context; }

    /// The size of the view in logical pixels.
    void SetScreenSize(int width, int height);
    int GetScreenWidth() const { return screenWidth; }
    int GetScreenHeight() const { return screenHeight; }

    /// Sets who brings the scene up to date at the start of every Update.
    void SetSceneUpdater(std::function<void()> updater) { sceneUpdater = std::move(updater); }

    /// True when the picture differs from the last one rendered. The scene has no animation of its own.
    bool Update(float seconds);

    /// Draws into the current OpenGL context; with `waitForCompletion` it returns only when the picture is finished.
    void Render(Renderer* renderer, bool waitForCompletion);
    /// Draws a picture off screen. The screen's stays what it was, and is drawn again only if the scene has changed.
    void RenderAside(Renderer* renderer);

    /// How many frames have been rendered, on screen or off.
    std::uint64_t GetFrameCount() const { return frameCount; }

private:
    /// Everything that a picture depends on.
    struct Fingerprint {
        std::uint64_t revision = 0;
        int width = 0;
        int height = 0;
        DeviceConfig config;
        Sky sky;

        bool operator==(const Fingerprint&) const = default;
    };
    Fingerprint TakeFingerprint() const;

    CoreContext context;
    std::function<void()> sceneUpdater;
    int screenWidth = 1;
    int screenHeight = 1;
    Fingerprint rendered;
    std::uint64_t frameCount = 0;
};

} // namespace GN
