#pragma once

#include "gryph/Json.h"

#include <string>

namespace Velmo {

/// A version of the program. The default value stands for the running one.
struct Version {
    int releaseMajor = -1;
    int releaseMinor = -1;
    int releasePatch = -1;
    int buildMajor = -1;
    int buildMinor = -1;
    int buildPatch = -1;
    std::string buildLabel; ///< the kind of build, shown in the About box
    std::string text;       ///< names the release, such as "1.0.0"
};

const Version& GetVersion();

/// Of an array of entries {"version": {"major", "minor", "patch"}, ...}, the newest that is not newer than `version`;
/// null when there is none. An entry's version may also be a text such as "1.2", and without one it suits every
/// release.
json FindLatestVersion(const json& versions, const Version& version);

} // namespace Velmo
