#pragma once

inline constexpr char kAutoSaveEnabledKey[] = "AutoSaveEnabled";
inline constexpr char kAutoSaveIntervalKey[] = "AutoSaveInterval"; ///< minutes

inline constexpr int kMinAutoSaveMinutes = 1;
inline constexpr int kMaxAutoSaveMinutes = 720;

/// Gives the core the stored auto-save settings, after storing the defaults of those that are missing. A stored
/// interval outside the range is held to it in the core, and kept in the settings as it is.
void LoadAutoSaveSettings();

/// The core's interval in whole minutes.
int GetAutoSaveMinutes();

// Each changes both the core and the settings. The interval is held to its range.
void SetAutoSaveMinutes(int minutes);
void SetAutoSaveEnabled(bool enabled);
