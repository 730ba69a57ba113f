#pragma once

#include <optional>
#include <string>

/// The addresses and keys of the hosted services. None is built in: each comes from the setting
/// "Services/<variant>/<Name>" or, failing that, "Services/<Name>". The variant is the environment's name unless the
/// caller gives one. Callable from any thread.
namespace Velmo::Services {

enum class Environment { Development, Staging, Production };

enum class Service {
    Accounts,            ///< sign-in; its key is the client id
    CloudPlatform,       ///< the API behind Depotra Docs
    CloudDocsPage,       ///< the Depotra Docs web pages
    Converter,           ///< converts files of other formats
    Collaboration,       ///< the collaboration relay
    CollaborationWebApp, ///< the base of invitation links
    EnergyAnalysis,      ///< Climora, weather data included
    EnergyWebApp,        ///< the energy analysis page
    EnergyDashboard,     ///< the energy results page
    Rendering,           ///< Pixwell
    RenderingWebApp,     ///< Pixwell's pages: the overview, the gallery and the user's renders
    Maps,                ///< imagery and elevations; has a key
    MapScript,           ///< the script of the location dialog's map; has a key
    MaterialLibrary,     ///< the sample materials online
    PluginList,          ///< the list of recommended plug-ins
    Localization,        ///< the folder with the translations' archive and manifest
    OnlineHelp,          ///< the help site
    Website,             ///< the product's site with its forum and blog; also the web application's origin
};

Environment GetEnvironment();

/// The sign-in manager stores the choice and calls this.
void SetEnvironment(Environment environment);

/// The service's base address, without a trailing "/". Nothing when it is not set, or is neither HTTPS nor plain HTTP
/// to this machine (likewise for WebSocket addresses).
std::optional<std::string> GetAddress(Service service, const std::string& variant = {});

/// The base address followed by `path`, which begins with "/".
std::optional<std::string> GetUrl(Service service, const std::string& path);

/// The service's key, from the setting "<Name>Key".
std::optional<std::string> GetKey(Service service);

/// The full name of the setting that holds the address for every environment.
std::string GetSettingName(Service service);

/// Tells the user, in their language, which setting the service lacks.
std::string DescribeMissingSetting(Service service);

/// Whether `url` has the scheme, host and port of the service, so that its token may be sent there.
bool IsServiceUrl(Service service, const std::string& url);

} // namespace Velmo::Services
