#pragma once

#include "core/messages/MessageListener.h"
#include "ui/cloudservices/ClimoraClient.h"

#include <memory>

/// The window's share of energy analysis.
struct EnergyState {
    Velmo::MessageListener listener;
    std::shared_ptr<Velmo::CLM::Client> client = std::make_shared<Velmo::CLM::Client>();
};
