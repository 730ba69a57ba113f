/*
 * Holds the chosen environment in one atomic number, production at first, so that threads can read
 * and set it without a lock.
 */
#include "core/materials/MaterialServer.h"

#include <atomic>

namespace Velmo::Materials::MaterialServer {
namespace {

std::atomic<int> current = kProduction;

} // namespace

int GetEnvironment() {
    return current;
}

void SetEnvironment(int environment) {
    if (environment >= kDev && environment <= kLocalhost)
        current = environment;
}

} // namespace Velmo::Materials::MaterialServer
