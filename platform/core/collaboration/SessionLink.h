#pragma once

#include <string>
#include <vector>

/// Invitation links: web-app base + "?session=" + id + "&collaboration=" + server type. Each server type stands for
/// a relay and a web app from the settings (see core/system/Services.h, whose variant is the server type); with none
/// configured, for the relay on this machine, which also serves the invitation page.
namespace Velmo::Collaboration::SessionLink {

/// Until the relay gives the session its id.
inline constexpr char kPlaceholderSessionId[] = "????????";
inline constexpr char kCollaborationPattern[] = R"([?&]collaboration=([a-zA-Z]+)\b)";
inline constexpr char kSessionPattern[] = R"([?&]session=([0-9a-z]{8}|\?\?\?\?\?\?\?\?)(?=&|$))";
/// Where the relay listens unless told otherwise.
inline constexpr char kLocalRelay[] = "http://127.0.0.1:8000";

/// "local", "dev", "prototype", "staging", "public".
const std::vector<std::string>& GetServerTypes();

/// The first capture of the pattern in the link; empty when it does not match.
std::string ExtractParameter(const std::string& link, const std::string& pattern);

/// The id that a link names, or a bare id; empty for none or the placeholder.
std::string GetSessionId(const std::string& link);
/// "public" when the link names none.
std::string GetServerType(const std::string& link);

/// The relay's WebSocket address for a server type.
std::string GetRelayAddress(const std::string& serverType);
/// The relay's HTTP address, for its version.
std::string GetRelayHttpAddress(const std::string& serverType);
/// The base of invitation links, ending in "/".
std::string GetWebAppAddress(const std::string& serverType);

/// base + "?session=" + id + "&collaboration=" + type.
std::string Build(const std::string& serverType, const std::string& sessionId = kPlaceholderSessionId);

} // namespace Velmo::Collaboration::SessionLink
