#include "ui/preferences/AutoSaveSettings.h"

#include "core/autosave/AutoSave.h"

#include <QSettings>

using namespace Velmo;

void LoadAutoSaveSettings() {
    constexpr qulonglong kMillisecondsPerMinute = 60000;
    AutoSave::Config config = AutoSave::GetConfig();

    QSettings settings;
    if (!settings.contains(kAutoSaveEnabledKey))
        settings.setValue(kAutoSaveEnabledKey, 1);
    if (settings.value(kAutoSaveIntervalKey).toInt() < 1)
        settings.setValue(kAutoSaveIntervalKey, config.intervalMilliseconds / kMillisecondsPerMinute);

    config.intervalMilliseconds = settings.value(kAutoSaveIntervalKey).toInt() * kMillisecondsPerMinute;
    AutoSave::SetConfig(config);
    if (settings.value(kAutoSaveEnabledKey).toBool()) {
        AutoSave::Enable();
        AutoSave::StartSignalThread([] { kAutoSaveRequested.Broadcast(); });
    }
}
