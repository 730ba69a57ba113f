#pragma once

#include "core/ardel/ImportFromArdelType.h"
#include "core/messages/MessageListener.h"

/// The window's share of the link to Ardel.
struct ArdelState {
    Velmo::MessageListener listener;
    /// From the command line; falls to None when the link reports any state but linked.
    Velmo::Ardel::ImportFromArdelType mode = Velmo::Ardel::ImportFromArdelType::None;
    bool connectionSeen = false;
};
