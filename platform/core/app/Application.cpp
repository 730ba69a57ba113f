/*
 * Starts and stops the core by running the hooks of its areas in a fixed order. `running` makes a
 * repeated start or stop harmless, while `initialized` tells whether ticks may reach the areas.
 */
#include "core/app/Application.h"

#include "core/app/Area.h"
#include "core/document/Document.h"
#include "core/files/Files.h"
#include "core/notifications/UI.h"
#include "gryph/AppHelper.h"
#include "gryph/model/Model.h"

namespace Velmo {
namespace {

bool running = false;
bool initialized = false;
IVelmoUIHelper* uiHelper = nullptr;

} // namespace

void Initialize(const std::string& startupFile) {
    if (std::exchange(running, true))
        return;
    Gryph::Utils::GetAppHelper().SetTooltipHandler([](const std::string& text, Gryph::Utils::TooltipType type) {
        kShowTooltip.Broadcast({text, type});
    });
    ForEachArea(&Area::initialize);
    Document::Replace({});
    // Set only after the areas and the empty document are in place, but before a named file is
    // opened, so opening it already counts as running.
    initialized = true;
    if (!startupFile.empty())
        OpenFile(startupFile);
}

void Terminate() {
    if (!std::exchange(running, false))
        return;
    // Cleared before anything is taken down, so that a late timer tick no longer reaches the
    // areas.
    initialized = false;
    // The window may be half destroyed by now.
    UI::ClearNativeCallbacks();
    uiHelper = nullptr;

    // Previews end first, while the model and what the areas refer to in it still exist. The model
    // itself goes last.
    ForEachArea(&Area::dropPreview);
    ForEachArea(&Area::closing);
    for (auto area = GetAreas().rbegin(); area != GetAreas().rend(); ++area)
        if (area->terminate)
            area->terminate();
    Gryph::ReplaceCurrentModel(std::make_unique<Gryph::Model>());
}

bool IsAppInitialized() {
    return initialized;
}

void HandleTimerTick(float seconds) {
    if (!initialized)
        return;
    ForEachArea(&Area::tick, seconds);
    kTimerTicked.Broadcast();
}

void SetVelmoUIHelper(IVelmoUIHelper* helper) {
    uiHelper = helper;
}

IVelmoUIHelper* GetVelmoUIHelper() {
    return uiHelper;
}

} // namespace Velmo
