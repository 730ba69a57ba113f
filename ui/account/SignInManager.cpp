#include "ui/account/SignInManager.h"

#include "core/messages/GuiThread.h"
#include "core/notifications/UI.h"

#include <QSettings>

namespace Velmo {
VELMO_DEFINE_MESSAGE(kPelloraAuthenticationStatusChanged);
}

namespace {

using Velmo::Services::Environment;

constexpr char kClientConfigSetting[] = "RemoveOnUninstall/QVSSOClientConfig";
constexpr char kConfigVersion[] = "01";
constexpr std::string_view kEnvironmentMarker = "client_env=";
/// In the order of Environment.
constexpr std::string_view kEnvironmentLetters = "DSP";

std::optional<Environment> ParseClientConfig(const std::string& text) {
    const size_t marker = text.find(kEnvironmentMarker);
    if (!text.starts_with(kConfigVersion) || marker == std::string::npos)
        return std::nullopt;
    const size_t index = kEnvironmentLetters.find(text[marker + kEnvironmentMarker.size()]);
    return index == std::string_view::npos ? std::nullopt : std::optional(static_cast<Environment>(index));
}

std::string BuildClientConfig(Environment environment) {
    return kConfigVersion + std::string(kEnvironmentMarker) + kEnvironmentLetters[static_cast<size_t>(environment)];
}

void StoreEnvironment(Environment environment) {
    Velmo::Services::SetEnvironment(environment);
    QSettings().setValue(kClientConfigSetting, QString::fromStdString(BuildClientConfig(environment)));
}

} // namespace

SignInManager* SignInManager::Instance() {
    static SignInManager instance;
    return &instance;
}

SignInManager::SignInManager() {
    if (const auto stored = ParseClientConfig(QSettings().value(kClientConfigSetting).toString().toStdString()))
        Velmo::Services::SetEnvironment(*stored);
    else
        StoreEnvironment(Environment::Production);
}

void SignInManager::Initialize() {
    const std::lock_guard lock(mutex);
    initialized = true;
}

void SignInManager::Uninitialize() {
    const std::lock_guard lock(mutex);
    initialized = false;
    session = {};
}

bool SignInManager::IsInitialized() const {
    const std::lock_guard lock(mutex);
    return initialized;
}

Environment SignInManager::GetEnvironment() const {
    return Velmo::Services::GetEnvironment();
}

void SignInManager::SetEnvironment(Environment environment) {
    const std::lock_guard lock(mutex);
    if (environment == GetEnvironment())
        return;
    session = {};
    StoreEnvironment(environment);
}

bool SignInManager::IsLoggedIn() const {
    return !GetAccessToken().empty();
}

void SignInManager::Login(std::uint64_t) {
    Velmo::UI::ShowError(Velmo::Services::DescribeMissingSetting(Velmo::Services::Service::Accounts));
}

void SignInManager::Logout() {
    const std::lock_guard lock(mutex);
    session = {};
    Velmo::PostToGuiThread([] { Velmo::kPelloraAuthenticationStatusChanged.Broadcast(); });
}

SignInManager::Session SignInManager::GetSession() const {
    const std::lock_guard lock(mutex);
    return session;
}

std::string SignInManager::GetAccessToken() const {
    return GetSession().accessToken;
}

std::string SignInManager::GetUserId() const {
    return GetSession().userId;
}

std::string SignInManager::GetUserEmail() const {
    return GetSession().email;
}

std::string SignInManager::GetUserFirstName() const {
    return GetSession().firstName;
}

std::string SignInManager::GetUserLastName() const {
    return GetSession().lastName;
}
