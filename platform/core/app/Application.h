#pragma once

#include "core/app/AppMessages.h"

#include <string>

namespace Velmo {

/// Starts every area of the core and opens an empty sketch, or the file `startupFile` when one is named.
/// A second call does nothing until Terminate().
void Initialize(const std::string& startupFile);
/// Stops the areas in reverse order and drops the model and the commands. The message bus lives on.
void Terminate();
/// True from the end of Initialize() until Terminate().
bool IsAppInitialized();

/// Advances animations and tools by `seconds`, then broadcasts kTimerTicked.
void HandleTimerTick(float seconds);

/// A size in pixels.
struct ImageSize {
    int width = 0;
    int height = 0;
};

/// What the core asks of the window directly.
class IVelmoUIHelper {
public:
    virtual ~IVelmoUIHelper() = default;
    /// Renders the 3D view at `size` and saves it in the format of the path's suffix.
    virtual void SaveViewImage(const std::string& path, const ImageSize& size) = 0;
};

/// Not owned; null when there is no window.
void SetVelmoUIHelper(IVelmoUIHelper* helper);
IVelmoUIHelper* GetVelmoUIHelper();

} // namespace Velmo
