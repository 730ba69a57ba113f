#pragma once

#include <functional>
#include <string>

/// Whose cloud documents the workers list. The sign-in lives above the core, so it tells the core how to ask.
namespace Velmo::DepotraDocs {

/// "Bearer " and the access token of the signed-in user, or empty while nobody is signed in. Called on worker
/// threads.
using BearerSource = std::function<std::string()>;

/// Installed by the sign-in while it is initialised; an empty source signs everybody out.
void SetBearerSource(BearerSource source);
/// Empty while nobody is signed in.
std::string GetBearer();

} // namespace Velmo::DepotraDocs
