#pragma once

#include <QDateTime>

#include <optional>
#include <string>

/// What localeManifest.json says about the archive of translations beside it.
struct LocaleManifest {
    QDateTime timestamp;
    bool active = false;
};

/// Nothing for a text that is no JSON object or lacks a well-formed timestamp.
std::optional<LocaleManifest> ParseLocaleManifest(const std::string& text);

/// Replaces the cache folder's content if a newer archive is on offer: from the localisation service or, while that
/// has no address, installed with the program. True if it did; any failure leaves the cache as it was.
bool RefreshLocalizationCache(const std::string& cacheFolder);
