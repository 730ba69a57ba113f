/*
 * Loads the web module on first use, and gives callers a way to use it that reports a failed load.
 */
#include "ui/common/WebPages.h"

#include "core/notifications/UI.h"
#include "gryph/Module.h"
#include "gryph/Result.h"

const WebPages& Web() {
    static Gryph::Module module(kWebModuleFile, kWebModuleEntry);
    return module.Get<const WebPages>();
}

bool UseWebPages(const std::function<void(const WebPages&)>& use) {
    const WebPages* pages = nullptr;
    try {
        pages = &Web();
    } catch (const Gryph::Error& error) {
        Velmo::UI::ShowError(
            QTr("The page could not be shown: its browser could not be loaded (%1).").arg(error.what()).toStdString());
        return false;
    }
    // Outside the try block, so that an error thrown by the callback reaches the caller.
    use(*pages);
    return true;
}
