#pragma once

#include "core/scenes/Scenes.h"

/// Draws the cameras of scenes, and the path between them. Dragging a camera or its target updates its scene.
namespace Velmo::Scenes {

bool GetEditCameras();
/// Edits the cameras of the animation or, without one, of the one scene.
void SetEditCameras(bool on, const std::string& animationName, const std::string& sceneName);

Area GetCameraEditorArea();

} // namespace Velmo::Scenes
