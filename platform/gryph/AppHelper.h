#pragma once

#include <functional>
#include <string>

namespace Gryph::Utils {

enum class TooltipType : int { AtPointer = 0, StatusBar = 1 };

/// How the kernel's tools reach the user. The application sets the handler; without one, nothing is shown.
class AppHelper {
public:
    using TooltipHandler = std::function<void(const std::string&, TooltipType)>;

    void SetTooltipHandler(TooltipHandler handler) { tooltipHandler = std::move(handler); }
    void ShowTooltip(const std::string& text, TooltipType type) const {
        if (tooltipHandler)
            tooltipHandler(text, type);
    }

private:
    TooltipHandler tooltipHandler;
};

inline AppHelper& GetAppHelper() {
    static AppHelper helper;
    return helper;
}

} // namespace Gryph::Utils
