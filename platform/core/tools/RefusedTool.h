#pragma once

#include "core/notifications/UI.h"
#include "core/tools/ToolFactories.h"

namespace Velmo {

/// Stands in for a tool that cannot work on the selection: it says why and ends.
class RefusedTool final : public Tool {
public:
    explicit RefusedTool(std::string reason) : reason(std::move(reason)) {}

    ToolType GetType() const override { return ToolType::None; }
    std::string GetPrompt() const override { return reason; }
    ToolStep OnStart() override {
        UI::ShowError(reason);
        return ToolStep::Cancel;
    }

private:
    std::string reason;
};

} // namespace Velmo
