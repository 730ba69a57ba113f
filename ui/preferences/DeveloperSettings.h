#pragma once

/// Keys of the developers' switches on the Development page, which are read at the next start.
inline constexpr char kTestWindowsVisibleKey[] = "TestWindowsVisible";
inline constexpr char kAutoloadPluginsKey[] = "AutoloadPlugins";
