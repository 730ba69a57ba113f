/*
 * Looks up the addresses and keys of online services in the user's settings and builds URLs from
 * them. A service leads through GetInfo to its setting name, and ReadSetting tries a specific
 * entry before the general one. Nothing read is cached, so a changed setting or environment counts
 * from the next call. The current environment is the shared mutable state, held in an atomic so
 * that threads may read it while another sets it.
 */
#include "core/system/Services.h"

#include "lingvel/I18N.h"
#include "syndral/Request.h"

#include <QSettings>
#include <QUrl>

#include <atomic>
#include <map>

namespace Velmo::Services {
namespace {

struct ServiceInfo {
    const char* name;
    const char* title;
};

const ServiceInfo& GetInfo(Service service) {
    static const std::map<Service, ServiceInfo> services = {
        {Service::Accounts, {"Accounts", TrNoop("Sign-in")}},
        {Service::CloudPlatform, {"CloudPlatform", TrNoop("Cloud documents")}},
        {Service::CloudDocsPage, {"CloudDocsPage", TrNoop("Cloud documents")}},
        {Service::Converter, {"Converter", TrNoop("File conversion")}},
        {Service::Collaboration, {"Collaboration", TrNoop("Collaboration")}},
        {Service::CollaborationWebApp, {"CollaborationWebApp", TrNoop("Collaboration")}},
        {Service::EnergyAnalysis, {"EnergyAnalysis", TrNoop("Energy Analysis")}},
        {Service::EnergyWebApp, {"EnergyWebApp", TrNoop("Energy Analysis")}},
        {Service::EnergyDashboard, {"EnergyDashboard", TrNoop("Energy Analysis")}},
        {Service::Rendering, {"Rendering", TrNoop("Cloud rendering")}},
        {Service::RenderingWebApp, {"RenderingWebApp", TrNoop("Cloud rendering")}},
        {Service::Maps, {"Maps", TrNoop("Maps")}},
        {Service::MapScript, {"MapScript", TrNoop("Location map")}},
        {Service::MaterialLibrary, {"MaterialLibrary", TrNoop("Material library")}},
        {Service::PluginList, {"PluginList", TrNoop("Plug-in list")}},
        {Service::Localization, {"Localization", TrNoop("Translations")}},
        {Service::OnlineHelp, {"OnlineHelp", TrNoop("Online help")}},
        {Service::Website, {"Website", TrNoop("Velmo web site")}},
    };
    // at() throws for a service without a row, so a new enumerator needs one above.
    return services.at(service);
}

std::atomic<Environment> currentEnvironment = Environment::Production;

std::string GetEnvironmentName() {
    // The enumerator's value is the index, so the names must stay in the order of Environment.
    constexpr const char* kNames[] = {"Development", "Staging", "Production"};
    return kNames[static_cast<size_t>(GetEnvironment())];
}

std::optional<std::string> ReadSetting(const std::string& name, const std::string& variant) {
    const QSettings settings;
    // For Maps in production this tries Services/Production/Maps and then Services/Maps. A given
    // variant takes the place of the environment's name. A value that is empty or only blanks
    // counts as absent and lets the next key have its turn.
    for (const std::string& key : {(variant.empty() ? GetEnvironmentName() : variant) + "/" + name, name}) {
        const QString value = settings.value(QString::fromStdString("Services/" + key)).toString().trimmed();
        if (!value.isEmpty())
            return value.toStdString();
    }
    return std::nullopt;
}

auto GetOrigin(const std::string& address) {
    constexpr int kHttpPort = 80;
    constexpr int kHttpsPort = 443;
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const bool secure = url.scheme() == "https" || url.scheme() == "wss";
    // Filling in the default port makes an https address without a port equal to the same one with
    // 443. The scheme is compared as well, so https and wss on one host remain different origins.
    return std::tuple(url.scheme(), url.host(), url.port(secure ? kHttpsPort : kHttpPort));
}

} // namespace

Environment GetEnvironment() {
    return currentEnvironment;
}

void SetEnvironment(Environment environment) {
    currentEnvironment = environment;
}

std::optional<std::string> GetAddress(Service service, const std::string& variant) {
    std::optional<std::string> address = ReadSetting(GetInfo(service).name, variant);
    if (!address || !web::utils::IsAllowedUrl(*address))
        return std::nullopt;
    // Trailing slashes go, and GetUrl inserts none, so the path given to it must bring its own
    // leading slash.
    address->erase(address->find_last_not_of('/') + 1);
    return address;
}

std::optional<std::string> GetUrl(Service service, const std::string& path) {
    const std::optional<std::string> address = GetAddress(service);
    return address ? std::optional(*address + path) : std::nullopt;
}

std::optional<std::string> GetKey(Service service) {
    return ReadSetting(GetInfo(service).name + std::string("Key"), {});
}

std::string GetSettingName(Service service) {
    return std::string("Services/") + GetInfo(service).name;
}

std::string DescribeMissingSetting(Service service) {
    // Meant for after a lookup has failed: if the address is usable, the key must be what is
    // missing. An address that IsAllowedUrl refuses gets the second message, just like an absent
    // one.
    const QString message = GetAddress(service) ? QTr("%1 needs a key in the setting \"%2Key\".")
                                                : QTr("%1 needs an HTTPS address in the setting \"%2\".");
    return message.arg(QTr(GetInfo(service).title), QString::fromStdString(GetSettingName(service))).toStdString();
}

bool IsServiceUrl(Service service, const std::string& url) {
    const std::optional<std::string> address = GetAddress(service);
    return address && GetOrigin(*address) == GetOrigin(url);
}

} // namespace Velmo::Services
