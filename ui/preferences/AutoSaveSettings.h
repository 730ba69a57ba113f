#pragma once

inline constexpr char kAutoSaveEnabledKey[] = "AutoSaveEnabled";
inline constexpr char kAutoSaveIntervalKey[] = "AutoSaveInterval"; ///< minutes

/// Gives the core the stored auto-save settings, after storing the defaults of those that are missing or damaged.
void LoadAutoSaveSettings();
