/*
 * Holds the program's version and picks the newest suitable entry from a list of versions.
 */
#include "core/app/Version.h"

#include <QVersionNumber>

#include <optional>

namespace Velmo {
namespace {

/// Nothing for an entry that is no object or whose version cannot be read.
std::optional<QVersionNumber> VersionOfEntry(const json& entry) {
    if (!entry.is_object())
        return std::nullopt;
    try {
        // A missing version becomes an empty object and so counts as 0.0.0, below every release. A
        // part of the wrong type, such as a major of "x", throws, and the entry is skipped.
        const json version = entry.value("version", json::object());
        if (version.is_string())
            return QVersionNumber::fromString(QString::fromStdString(version)).normalized();
        return QVersionNumber(version.value("major", 0), version.value("minor", 0), version.value("patch", 0))
            .normalized();
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

} // namespace

const Version& GetVersion() {
    // The numbers and the text are separate, so change them together.
    static const Version version{1, 0, 0, 1, 0, 0, "Linux", "1.0.0"};
    return version;
}

json FindLatestVersion(const json& versions, const Version& version) {
    if (!versions.is_array())
        return nullptr;
    const Version& wanted = version.releaseMajor < 0 ? GetVersion() : version;
    // Parts left at -1 count as 0: major 2 alone gives the limit 2.0.0.
    const QVersionNumber limit(wanted.releaseMajor, std::max(wanted.releaseMinor, 0), std::max(wanted.releasePatch, 0));

    json latest;
    std::optional<QVersionNumber> latestNumber;
    // An empty `latestNumber` compares below any number, so the first entry that fits is taken. Of
    // equal versions the earlier entry stays.
    for (const json& entry : versions)
        if (const auto number = VersionOfEntry(entry); number && *number <= limit && number > latestNumber) {
            latest = entry;
            latestNumber = number;
        }
    return latest;
}

} // namespace Velmo
