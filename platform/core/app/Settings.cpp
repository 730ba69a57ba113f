/*
 * Keeps the user's settings in one object, `settings`, behind plain get and set functions. Those
 * wrapped in StoredSetting are read from the settings store on first use and written back when
 * they change; the others live only in memory. Setters also do what a change calls for, such as a
 * repaint or a broadcast, so other code should go through them.
 */
#include "core/app/Settings.h"

#include "core/app/AppMessages.h"
#include "core/app/CoreAreas.h"
#include "core/commands/Commands.h"
#include "core/document/Faceting.h"
#include "gryph/journal/JournalCall.h"

#include <QLocale>
#include <QSettings>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kTouchEnabledChanged);

namespace {

/// A value of the settings store, read once.
template <class T>
class StoredSetting {
public:
    // Does not touch the store. `settings` is a global, built before main(), when the application
    // name that QSettings goes by may not be set yet.
    constexpr StoredSetting(const char* key, T fallback) : key(key), fallback(fallback) {}

    T Get() {
        if (!value)
            value = QSettings().value(key, fallback).template value<T>();
        return *value;
    }

    // Setting the value already in force writes nothing. On a fresh store, setting `snap` to false
    // equals the fallback, so no entry appears.
    void Set(T newValue) {
        if (newValue == Get())
            return;
        value = newValue;
        QSettings().setValue(key, newValue);
    }

private:
    // Not copied, so it must outlive the object; the string literals below do.
    const char* key;
    T fallback;
    std::optional<T> value;
};

struct CoreSettings {
    StoredSetting<bool> snap{"Core/SnapToGrid", false};
    StoredSetting<bool> showDimensions{"Core/ShowEditableDimensions", true};
    StoredSetting<int> unitType{"Core/DefaultUnitType", static_cast<int>(UnitType::ImperialFeetInches)};
    StoredSetting<double> curveFaceting{"Core/DefaultCurveFaceting", Faceting::kDefault};
    StoredSetting<double> surfaceFaceting{"Core/DefaultSurfaceFaceting", Faceting::kDefault};
    bool touch = false;
    bool cameraSync = false;
    bool keyboardShortcuts = true;
    QLocale locale{QLocale::English, QLocale::UnitedStates};
    std::string language;
};

CoreSettings settings;

void RegisterCommands() {
    // Toggling goes through the setters, so a command has the same side effects as a direct call.
    Commands::Register(kToggleSnapToGrid, [] { SetSnap(!GetSnap()); });
    Commands::Register(kToggleEditableDimensions, [] { SetShowEditableDimensions(!GetShowEditableDimensions()); });
}

} // namespace

// Stopping forgets the cached values but leaves the store alone: the next start reads it afresh,
// while touch, camera sync, shortcuts, locale and language return to their defaults.
Area SettingsArea() {
    return {.name = "settings", .initialize = RegisterCommands, .terminate = [] { settings = {}; }};
}

bool GetSnap() {
    return settings.snap.Get();
}

void SetSnap(bool snap) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoCameraUpdated, "Velmo.SetSnap", snap);
    settings.snap.Set(snap);
}

bool GetShowEditableDimensions() {
    return settings.showDimensions.Get();
}

void SetShowEditableDimensions(bool show) {
    settings.showDimensions.Set(show);
    // Sent even when the value stays the same.
    kRefresh3DView.Broadcast();
}

bool GetTouchEnabled() {
    return settings.touch;
}

void SetTouchEnabled(bool enabled) {
    // The exchange yields the old value, so listeners hear of real changes only: setting true
    // twice broadcasts once.
    if (std::exchange(settings.touch, enabled) != enabled)
        kTouchEnabledChanged.Broadcast(enabled);
}

bool GetCameraSyncEnabled() {
    return settings.cameraSync;
}

void SetCameraSyncEnabled(bool enabled) {
    settings.cameraSync = enabled;
}

bool GetKeyboardShortcutsEnabled() {
    return settings.keyboardShortcuts;
}

void SetKeyboardShortcutsEnabled(bool enabled) {
    settings.keyboardShortcuts = enabled;
}

UnitType GetUnitTypeDefault() {
    // The store holds a bare number, which need not name a unit; one that is not valid reads as
    // feet and inches.
    const auto unit = static_cast<UnitType>(settings.unitType.Get());
    return IsValidUnitType(unit) ? unit : UnitType::ImperialFeetInches;
}

void SetUnitTypeDefault(UnitType unit) {
    if (IsValidUnitType(unit))
        settings.unitType.Set(static_cast<int>(unit));
}

double GetCurveAccuracyOrCountDefault() {
    // Clamped on reading as well as on writing, as the stored number may not have come through the
    // setter.
    return Faceting::Clamp(settings.curveFaceting.Get());
}

void SetCurveAccuracyOrCountDefault(double value) {
    settings.curveFaceting.Set(Faceting::Clamp(value));
}

double GetSurfaceAccuracyOrCountDefault() {
    return Faceting::Clamp(settings.surfaceFaceting.Get());
}

void SetSurfaceAccuracyOrCountDefault(double value) {
    settings.surfaceFaceting.Set(Faceting::Clamp(value));
}

// Refers to the live setting, so a reference that is kept sees later calls of SetLocale().
const QLocale& GetLocale() {
    return settings.locale;
}

void SetLocale(const QLocale& locale) {
    settings.locale = locale;
}

std::string Getbcp47NameCode() {
    return settings.language;
}

void Setbcp47NameCode(const std::string& code) {
    settings.language = code;
}

} // namespace Velmo
