#include "ui/preferences/AutoSaveSettings.h"

#include "core/autosave/AutoSave.h"

#include <QSettings>

#include <algorithm>

using namespace Velmo;

constexpr std::uint64_t kMillisecondsPerMinute = 60000;

void LoadAutoSaveSettings() {
    const QSettings settings;
    SetAutoSaveMinutes(settings.value(kAutoSaveIntervalKey, GetAutoSaveMinutes()).toInt());
    SetAutoSaveEnabled(settings.value(kAutoSaveEnabledKey, true).toBool());
}

int GetAutoSaveMinutes() {
    return static_cast<int>(AutoSave::GetConfig().intervalMilliseconds / kMillisecondsPerMinute);
}

void SetAutoSaveMinutes(int minutes) {
    minutes = std::clamp(minutes, kMinAutoSaveMinutes, kMaxAutoSaveMinutes);
    AutoSave::Config config = AutoSave::GetConfig();
    config.intervalMilliseconds = minutes * kMillisecondsPerMinute;
    AutoSave::SetConfig(config);
    QSettings().setValue(kAutoSaveIntervalKey, minutes);
}

void SetAutoSaveEnabled(bool enabled) {
    QSettings().setValue(kAutoSaveEnabledKey, int(enabled));
    if (!enabled)
        return AutoSave::Disable();
    AutoSave::Enable();
    // The bus carries the request from the core's thread to the window, if there still is one.
    AutoSave::StartSignalThread([] { kAutoSaveRequested.Broadcast(); });
}
