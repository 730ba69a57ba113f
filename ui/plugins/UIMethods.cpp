/*
 * Gives scripts the functions that need the main window, the settings or the Qt application. Those
 * passed to Bind take ordinary C++ arguments. Those passed to RegisterFunction get the running
 * instance and the JSON arguments, read the arguments themselves and answer null when one cannot
 * be read. The window is looked up anew on each call, and without one the window functions change
 * nothing.
 */
#include "ui/plugins/UIMethods.h"

#include "core/notifications/UI.h"
#include "core/scripting/PluginFiles.h"
#include "core/scripting/PluginMessages.h"
#include "gryph/scripting/ScriptInstance.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/plugins/ScriptQtAPI.h"
#include "ui/plugins/WeatherQueries.h"
#include "ui/scripting/ScriptEngineHost.h"
#include "ui/scripting/ScriptTestRunner.h"
#include "ui/scripting/WidgetRectangle.h"
#include "ui/visualprogramming/KinetraMethods.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QSettings>
#include <QUrl>

using namespace Velmo;

namespace {

/// Opens the plug-ins' settings group for as long as it lives.
class PluginSettings {
public:
    PluginSettings() { settings.beginGroup(Plugins::kSettingsGroup); }
    ~PluginSettings() { settings.endGroup(); }
    // Callers use this on a temporary, which lives until the end of the full expression. The group
    // is therefore open for exactly one read or write and closed again at the semicolon.
    QSettings* operator->() { return &settings; }

private:
    QSettings settings;
};

bool IsVelmoConsoleApp() {
    return QCoreApplication::applicationFilePath().contains("Console", Qt::CaseSensitive);
}

/// Reads a text argument, which the error line names as the translatable text that these functions take.
bool ReadText(IScriptInstance* instance, json& arguments, const char* key, std::string& out) {
    if (TryGetScriptArg(arguments, key, out, false))
        return true;
    ReportBadScriptArg(*instance, arguments, key, "I18nString");
    return false;
}

/// The plug-in system's own keys share the group, but are not the plug-ins' to change.
json SaveAppData(IScriptInstance* instance, json& arguments) {
    std::string key, value;
    // Both arguments are read before anything is stored, so a bad value leaves the settings as
    // they were. A bad key stops at the ||, and only the key is reported.
    if (!ReadText(instance, arguments, "key", key) || !ReadText(instance, arguments, "value", value))
        return nullptr;
    // A refused key is only logged; the script gets the same answer as for a stored one.
    if (key == Plugins::kInstalledPluginsKey || key == Plugins::kCacheTypeKey)
        LogToConsoles("Velmo.SaveAppData: the key " + key + " is Velmo's own");
    else
        PluginSettings()->setValue(QString::fromStdString(key), QString::fromStdString(value));
    return Gryph::Scripting::kEmptyResult;
}

json RestoreAppData(IScriptInstance* instance, json& arguments) {
    std::string key;
    if (!ReadText(instance, arguments, "key", key))
        return nullptr;
    std::string fallback;
    if (!TryGetScriptArg(arguments, "defaultVal", fallback, true))
        return nullptr;
    // A key that was never saved gives the fallback: with defaultVal "metric" and nothing stored,
    // the answer is "metric". There is no check for Velmo's own keys here, so scripts can read
    // what SaveAppData refuses to write.
    return PluginSettings()
        ->value(QString::fromStdString(key), QString::fromStdString(fallback))
        .toString()
        .toStdString();
}

void UninstallPlugin(const std::string& url) {
    std::set<std::string> installed = Plugins::GetInstalledPluginList();
    if (installed.empty())
        return;
    // The address must equal the stored text exactly, so one that differs by a trailing slash
    // counts as not installed. An empty list has already returned above without a console line.
    if (installed.erase(url) == 0) {
        EvaluateScript("console.log('The provided plugin does not exist!');", "");
        return;
    }
    // Stored before the broadcast, so that a listener that reads the list on hearing the message
    // no longer finds the plug-in in it.
    Plugins::SetInstalledPluginList(installed);
    kUninstallPlugin.Broadcast(url);
}

json OpenURL(IScriptInstance* instance, json& arguments) {
    std::string url;
    if (!ReadText(instance, arguments, "urlStr", url))
        return nullptr;
    // The tolerant mode repairs common slips, such as a space that should be encoded. Whether
    // anything opened is not passed on to the script.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::TolerantMode));
    return Gryph::Scripting::kEmptyResult;
}

/// A number only, passed on as it is: a text that holds one is no cache type.
json SetPluginCacheType(IScriptInstance* instance, json& arguments) {
    int cacheType = 0;
    if (!TryGetJsonValue(arguments, "cacheType", cacheType, false)) {
        ReportBadScriptArg(*instance, arguments, "cacheType", "QWebEngineProfile::HttpCacheType");
        return nullptr;
    }
    ScriptQtAPI::SetPluginCacheType(cacheType);
    return Gryph::Scripting::kEmptyResult;
}

/// Into the instance that runs the call, which the library's functions then extend.
json LoadDLL(IScriptInstance* instance, json& arguments) {
    std::string path;
    if (!ReadText(instance, arguments, "DLLFileName", path))
        return nullptr;
    // The bool becomes JSON true or false, which keeps a library's result apart from the null of
    // an unreadable argument.
    return ScriptQtAPI::LoadAddInDLLFile(path, instance);
}

std::string FileName() {
    const QtMainWindow* window = GetMainWindow();
    // Without a main window the answer is an empty text, not an error.
    return window ? window->GetCurrentFileName().toStdString() : std::string();
}

void SetIcon(const std::string& url, const std::string& toolBarName, const std::string& buttonName,
             const std::string& buttonPath) {
    if (QtMainWindow* window = GetMainWindow())
        window->SetToolbarIcon(url, toolBarName, buttonName, buttonPath);
}

void SetToolTip(const std::string& toolBarName, const std::string& buttonName, const std::string& buttonToolTip) {
    if (QtMainWindow* window = GetMainWindow())
        window->SetToolbarToolTip(toolBarName, buttonName, buttonToolTip);
}

} // namespace

void RegisterUIMethods(Gryph::ScriptInstance& instance) {
    instance.Bind("Velmo.GetApplicationPath", "", [] { return QCoreApplication::applicationDirPath().toStdString(); });
    instance.Bind("Velmo.IsVelmoConsoleApp", "", IsVelmoConsoleApp);
    // The names in the list repeat the keys that the function looks up in its arguments, here
    // "key" and "value", so the two must change together. DescribeScriptFunctions also prints the
    // list, so a change to it changes the reference.
    instance.RegisterFunction("Velmo", "SaveAppData", "key, value", SaveAppData);
    instance.RegisterFunction("Velmo", "RestoreAppData", "key, defaultVal", RestoreAppData);
    instance.Bind("Velmo.GetInstalledPlugins", "", Plugins::GetInstalledPluginList);
    instance.Bind("Velmo.UninstallPlugin", "url", UninstallPlugin);
    instance.RegisterFunction("Velmo", "OpenURL", "urlStr", OpenURL);
    instance.RegisterFunction("Velmo", "SetPluginCacheType", "cacheType", SetPluginCacheType);
    // Names the numbers that scripts hand to SetPluginCacheType.
    instance.BindEnum("Velmo.PluginCacheType", {{"MemoryHttpCache", Plugins::CacheType::MemoryHttpCache},
                                                {"DiskHttpCache", Plugins::CacheType::DiskHttpCache},
                                                {"NoCache", Plugins::CacheType::NoCache}});
    instance.Bind("VelmoHelpers.Plugins.FetchNearestWeatherStations", "latitude, longitude",
                  FetchNearestWeatherStationsJson);
    instance.Bind("VelmoHelpers.Plugins.FetchDashboardWidgets", "", FetchDashboardWidgetsJson);
    instance.Bind("VelmoHelpers.Plugins.FetchWidgetsForStation", "stationId, widgetIds, widgetVersions",
                  FetchWidgetsForStationJson);
    instance.Bind("VelmoHelpers.Plugins.IsLoggedIn", "", IsUserSignedIn);
    instance.Bind("Velmo.FileName", "", FileName);
    instance.RegisterFunction("Velmo", "LoadDLL", "DLLFileName", LoadDLL);
    instance.Bind("Velmo.PlugIn.SetIcon", "URL, toolBarName, buttonName, buttonPath", SetIcon);
    instance.Bind("Velmo.PlugIn.SetToolTip", "toolBarName, buttonName, buttonToolTip", SetToolTip);
    instance.Bind("Velmo.Testing.UpdateUI", "bUpdate", SetUpdateUIDuringTests);
    // A C++ default argument is lost when a function is passed as a pointer, so the default of
    // rowsOnly has to stand in the list.
    instance.Bind("Velmo.Testing.GetWidgetRectangle", "text, rowsOnly = false", GetWidgetRectangle);
    RegisterKinetraMethods(instance);
}
