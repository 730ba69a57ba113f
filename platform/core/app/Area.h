#pragma once

#include "gryph/Json.h"

#include <functional>
#include <vector>

namespace Gryph {
struct ModelChangeData;
}

namespace Velmo {

/// How one area of the core (layers, cameras, tools, ...) takes part in the life of the program and the document.
/// Every hook is optional. A new area is a function that returns its record, and a row in Areas.cpp.
struct Area {
    /// Also names its entry in a .vmd file, "areas/<name>.json".
    const char* name = nullptr;
    /// Registers commands and subscribes to messages. There is no model yet.
    void (*initialize)() = nullptr;
    void (*terminate)() = nullptr;
    /// Undo, a save, New or Open needs the model as it really is: end any open transaction or preview.
    void (*dropPreview)() = nullptr;
    /// The model is about to go: drop whatever refers to it.
    void (*closing)() = nullptr;
    /// Returns to the state of a new sketch. Runs on New and Open, with the new model in place; makes no undo state.
    void (*reset)() = nullptr;
    /// The part of the document that the area keeps outside the kernel; null for nothing.
    /// Call Model::MarkModified() when it changes.
    json (*save)() = nullptr;
    /// Checks an entry and returns the action that applies it after `reset`. It changes nothing itself and throws when
    /// the entry is bad, so that a damaged file leaves the open model alone.
    std::function<void()> (*load)(const json& entry) = nullptr;
    /// Start-up, New or Open is complete and kLoadComplete has been sent: tell the panels.
    void (*loaded)() = nullptr;
    void (*tick)(float seconds) = nullptr;
    /// Sees every model change before the listeners of kModelChanged do.
    void (*modelChanged)(const Gryph::ModelChangeData& change) = nullptr;
};

/// All areas, in start-up order.
const std::vector<Area>& GetAreas();

/// Calls one hook of every area that has it.
template <typename Hook, typename... Args>
void ForEachArea(Hook Area::*hook, const Args&... args) {
    for (const Area& area : GetAreas())
        if (area.*hook)
            (area.*hook)(args...);
}

} // namespace Velmo
