#pragma once

#include "gryph/Json.h"

#include <set>
#include <string>
#include <vector>

/// What the plug-in system keeps and reads: plug-in addresses, the settings group "Plugins", and the lists of
/// plug-ins in its documents. docs/plugins.md describes the files a plug-in offers.
namespace Velmo::Plugins {

/// The setting group of the plug-in system and of the texts that plug-ins keep.
inline constexpr char kSettingsGroup[] = "Plugins";
inline constexpr char kInstalledPluginsKey[] = "InstalledPlugins";
inline constexpr char kCacheTypeKey[] = "PluginCacheType";

/// Stands for the plug-in's location in manifests, scripts and toolbar descriptions.
inline constexpr char kLocationPlaceholder[] = "PLUGINLOCATION";

/// How plug-in pages cache what they load.
enum class CacheType { MemoryHttpCache = 0, DiskHttpCache = 1, NoCache = 2 };

/// Whether `url` can be a plug-in's root: an http or https address.
bool IsPluginUrl(const std::string& url);

/// Whether using `url` needs the user's consent: plain HTTP, which anyone on the way, or any program that serves the
/// port on this machine, can change.
bool IsUnprotectedUrl(const std::string& url);

/// Puts the location in place of every placeholder; with `prefixRelative`, a text that is no web address becomes
/// location + "/" + text.
void ResolvePluginLocation(const std::string& location, std::string& text, bool prefixRelative);

/// The installed plug-ins' root addresses. A stored value that is no array of strings counts as none.
std::set<std::string> GetInstalledPluginList();
/// Stores the list as a compact JSON array in ascending order.
void SetInstalledPluginList(const std::set<std::string>& urls);

void SetPluginCacheType(int cacheType);
/// 0 when it was never set.
int GetPluginCacheType();

/// A list of plug-in addresses given as an array of strings, or as a string holding one as JSON; empty otherwise.
std::vector<std::string> ReadUrlList(const json& value);

} // namespace Velmo::Plugins
