#pragma once

#include "core/tarsis/Records.h"

#include <optional>
#include <string>
#include <vector>

/// The listings of the document service: the multistatus answers to a PROPFIND of depth 1.
namespace Velmo::Tarsis::Listing {

/// One entry of a listing.
struct Entry {
    std::string path; ///< percent-encoded, as the server gives it
    std::string name;
    bool collection = false;
    std::string size;
    std::string modified;
    std::string etag;
    std::optional<PermissionsInfo> permissions;
};

/// The entries of the answer's responses; none for a text that is no multistatus document.
std::optional<std::vector<Entry>> ParseMultistatus(const std::string& xml);

/// The last segment of a percent-encoded path, decoded; a trailing slash is ignored.
std::string LastSegment(std::string path);

} // namespace Velmo::Tarsis::Listing
