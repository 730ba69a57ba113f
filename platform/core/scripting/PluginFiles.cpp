#include "core/scripting/PluginFiles.h"

#include <QSettings>
#include <QUrl>

#include <regex>

namespace Velmo::Plugins {
namespace {

/// Opens the group for as long as it lives.
class PluginSettings {
public:
    PluginSettings() { settings.beginGroup(kSettingsGroup); }
    ~PluginSettings() { settings.endGroup(); }
    QSettings* operator->() { return &settings; }

private:
    QSettings settings;
};

} // namespace

bool IsPluginUrl(const std::string& url) {
    static const std::regex scheme("^https?:\\/\\/.*");
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    return std::regex_match(url, scheme) && parsed.isValid() && !parsed.host().isEmpty();
}

bool IsUnprotectedUrl(const std::string& url) {
    return QUrl(QString::fromStdString(url)).scheme().compare("http", Qt::CaseInsensitive) == 0;
}

void ResolvePluginLocation(const std::string& location, std::string& text, bool prefixRelative) {
    const std::string placeholder = kLocationPlaceholder;
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + location.size()))
        text.replace(at, placeholder.size(), location);
    if (prefixRelative && !text.starts_with("http"))
        text = location + "/" + text;
}

std::set<std::string> GetInstalledPluginList() {
    const std::string stored = PluginSettings()->value(kInstalledPluginsKey).toString().toStdString();
    const std::vector<std::string> urls = ReadUrlList(stored);
    return {urls.begin(), urls.end()};
}

void SetInstalledPluginList(const std::set<std::string>& urls) {
    PluginSettings()->setValue(kInstalledPluginsKey, QString::fromStdString(json(urls).dump()));
}

void SetPluginCacheType(int cacheType) {
    PluginSettings()->setValue(kCacheTypeKey, cacheType);
}

int GetPluginCacheType() {
    return PluginSettings()->value(kCacheTypeKey, 0).toInt();
}

std::vector<std::string> ReadUrlList(const json& value) {
    const json list = value.is_string() ? json::parse(value.get_ref<const std::string&>(), nullptr, false) : value;
    std::vector<std::string> urls;
    if (!list.is_array())
        return {};
    for (const json& url : list) {
        if (!url.is_string())
            return {};
        urls.push_back(url);
    }
    return urls;
}

} // namespace Velmo::Plugins
