#pragma once

/// Which material server the samples come from. No server is reached from here: the developer menu shows the choice,
/// and empties the sample materials cache whenever it is made.
namespace Velmo::Materials::MaterialServer {

/// The environments of the hosted services, and one on this machine.
enum Environment { kDev = 0, kStaging = 1, kProduction = 2, kLocalhost = 3 };

int GetEnvironment();
/// Values outside the four are ignored.
void SetEnvironment(int environment);

} // namespace Velmo::Materials::MaterialServer
