#pragma once

#include "gryph/Json.h"

#include <string>
#include <vector>

/// One load of one plug-in, from its versions document to its user interface. Only the GUI thread touches it.
struct PluginLoad {
    enum class Consent { Unasked, Asking, Granted, Refused };

    std::string root;     ///< the address the load was asked for
    std::string subPath;  ///< "/" + the chosen version's path, or ""
    std::string location; ///< root + subPath: where the manifest and, as a rule, the plug-in's files are
    bool raisePanel = true;
    json manifest;
    /// The scripts and add-ins not yet arrived. The user interface is built when the last one has.
    std::size_t pendingParts = 0;
    /// Add-ins that have arrived; they are loaded after the scripts, just before the user interface.
    std::vector<std::string> addInFiles;
    /// Whether the panel and dialog have been asked for.
    bool uiRequested = false;
    /// Whether the user allowed pages from plain HTTP to another machine; asked at most once a load.
    Consent unprotectedPages = Consent::Unasked;
    /// Toolbar descriptions that arrived while the user was being asked.
    std::vector<json> waitingToolbars;
};
