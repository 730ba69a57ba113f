#pragma once

#include "core/messages/MessageListener.h"

#include <string>

/// The window's share of the link to Ardel. The link's mode is the core's (core/ardel/Ardel.h).
struct ArdelState {
    Velmo::MessageListener listener;
    /// The file of the command line, which the start-up event opens or imports.
    std::string startupFile;
};
