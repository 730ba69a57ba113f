/*
 * Keeps the installed source behind a mutex and asks it anew for each bearer.
 */
#include "core/clouddocs/DocsAccount.h"

#include <mutex>

namespace Velmo::DepotraDocs {
namespace {

std::mutex sourceMutex;
BearerSource bearerSource;

} // namespace

void SetBearerSource(BearerSource source) {
    const std::lock_guard lock(sourceMutex);
    bearerSource = std::move(source);
}

std::string GetBearer() {
    BearerSource source;
    {
        const std::lock_guard lock(sourceMutex);
        // Copied so that the source runs unlocked and may itself call SetBearerSource.
        source = bearerSource;
    }
    return source ? source() : std::string();
}

} // namespace Velmo::DepotraDocs
