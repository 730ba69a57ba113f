#include "ui/preferences/AutoSaveSettings.h"

#include "core/autosave/AutoSave.h"

#include <QSettings>

#include <algorithm>

using namespace Velmo;

constexpr std::uint64_t kMillisecondsPerMinute = 60000;

namespace {

/// The core works within the page's range, whatever the settings file holds.
void ConfigureMinutes(int minutes) {
    AutoSave::Config config = AutoSave::GetConfig();
    config.intervalMilliseconds =
        std::clamp(minutes, kMinAutoSaveMinutes, kMaxAutoSaveMinutes) * kMillisecondsPerMinute;
    AutoSave::SetConfig(config);
}

} // namespace

void LoadAutoSaveSettings() {
    QSettings settings;
    if (!settings.contains(kAutoSaveIntervalKey))
        settings.setValue(kAutoSaveIntervalKey, GetAutoSaveMinutes());
    if (!settings.contains(kAutoSaveEnabledKey))
        settings.setValue(kAutoSaveEnabledKey, 1);
    // A value that was edited outside the program stays in the file as it was written.
    ConfigureMinutes(settings.value(kAutoSaveIntervalKey).toInt());
    SetAutoSaveEnabled(settings.value(kAutoSaveEnabledKey).toBool());
}

int GetAutoSaveMinutes() {
    return static_cast<int>(AutoSave::GetConfig().intervalMilliseconds / kMillisecondsPerMinute);
}

void SetAutoSaveMinutes(int minutes) {
    minutes = std::clamp(minutes, kMinAutoSaveMinutes, kMaxAutoSaveMinutes);
    ConfigureMinutes(minutes);
    QSettings().setValue(kAutoSaveIntervalKey, minutes);
}

void SetAutoSaveEnabled(bool enabled) {
    if (QSettings settings;
        settings.value(kAutoSaveEnabledKey).toBool() != enabled || !settings.contains(kAutoSaveEnabledKey))
        settings.setValue(kAutoSaveEnabledKey, int(enabled));
    if (!enabled)
        return AutoSave::Disable();
    AutoSave::Enable();
    // The bus carries the request from the core's thread to the window, if there still is one.
    AutoSave::StartSignalThread([] { kAutoSaveRequested.Broadcast(); });
}
