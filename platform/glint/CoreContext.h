#pragma once

#include "glint/Scene.h"

namespace GN {

/// How large a pixel of a line width, marker or label is on the screen.
class DeviceConfig {
public:
    /// The user's text scaling: 1 at 96 dots per inch.
    void SetScale(float value) { scale = value; }
    float GetScale() const { return scale; }

    /// Frame-buffer pixels per logical pixel. It applies on screen, never to a capture.
    void SetPixelRatio(float value) { pixelRatio = value; }
    float GetPixelRatio() const { return pixelRatio; }

    bool operator==(const DeviceConfig&) const = default;

private:
    float scale = 1;
    float pixelRatio = 1;
};

/// What a renderer needs for a frame: the scene and the device it is shown on.
class CoreContext {
public:
    DeviceConfig& GetConfig() { return config; }
    const DeviceConfig& GetConfig() const { return config; }
    Scene& GetScene() { return scene; }
    const Scene& GetScene() const { return scene; }

private:
    DeviceConfig config;
    Scene scene;
};

} // namespace GN
