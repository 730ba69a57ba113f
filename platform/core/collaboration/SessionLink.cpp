/*
 * Takes invitation links apart, builds them, and turns a server type into addresses. The session
 * id and the server type are each the single capture of a pattern, with an empty id and "public"
 * as fallbacks. The type then picks a configured address, which is rewritten for WebSocket or put
 * in front of a link's query.
 */
#include "core/collaboration/SessionLink.h"

#include "core/system/Services.h"

#include <regex>

namespace Velmo::Collaboration::SessionLink {
namespace {

/// The configured address, else the local relay. The settings hold only HTTPS, or plain HTTP to this machine.
std::string Configured(Services::Service service, const std::string& serverType) {
    return Services::GetAddress(service, serverType).value_or(kLocalRelay);
}

} // namespace

const std::vector<std::string>& GetServerTypes() {
    static const std::vector<std::string> types = {"local", "dev", "prototype", "staging", "public"};
    return types;
}

std::string ExtractParameter(const std::string& link, const std::string& pattern) {
    std::smatch match;
    // A size of 2 is the whole match plus one group, so a pattern with no group or with several
    // yields an empty string.
    if (std::regex_search(link, match, std::regex(pattern, std::regex::ECMAScript)) && match.size() == 2 &&
        match[1].matched)
        return match[1].str();
    return {};
}

std::string GetSessionId(const std::string& link) {
    // Lets a user paste just the id, with blanks around it, instead of a link.
    static const std::regex bare("^\\s*([0-9a-z]{8})\\s*$");
    std::smatch match;
    if (std::regex_match(link, match, bare))
        return match[1].str();
    const std::string id = ExtractParameter(link, kSessionPattern);
    return id == kPlaceholderSessionId ? std::string() : id;
}

std::string GetServerType(const std::string& link) {
    const std::string type = ExtractParameter(link, kCollaborationPattern);
    return type.empty() ? "public" : type;
}

std::string GetRelayHttpAddress(const std::string& serverType) {
    return Configured(Services::Service::Collaboration, serverType);
}

std::string GetRelayAddress(const std::string& serverType) {
    std::string address = GetRelayHttpAddress(serverType);
    // Only the scheme is swapped: substr(6) drops the six characters of "https:" and keeps the
    // slashes, host and port.
    if (address.starts_with("https:"))
        return "wss:" + address.substr(6) + "/session";
    if (address.starts_with("http:"))
        return "ws:" + address.substr(5) + "/session";
    return address + "/session";
}

std::string GetWebAppAddress(const std::string& serverType) {
    return Configured(Services::Service::CollaborationWebApp, serverType) + "/";
}

std::string Build(const std::string& serverType, const std::string& sessionId) {
    return GetWebAppAddress(serverType) + "?session=" + sessionId + "&collaboration=" + serverType;
}

} // namespace Velmo::Collaboration::SessionLink
