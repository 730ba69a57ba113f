#pragma once

#include "gryph/Json.h"

class IIPC;

/// Runs the API calls of other processes of the same user; docs/scripting.md has the protocol. Only the first process
/// serves, and it goes on serving while script engines come and go. GUI thread only.
namespace JSAPIServer {

inline constexpr char kPipeName[] = "VelmoJSAPIServer";
/// The result of a call that failed.
inline constexpr char kApiFailed[] = "API FAILED";

/// Does nothing when this process serves already. When another process does, says so on the consoles.
void Start();
void Stop();
bool IsServing();

/// Handles one line of a peer. Without one, a call runs but is not answered.
void DoServerCommand(json command, IIPC* peer);

} // namespace JSAPIServer
