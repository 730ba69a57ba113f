#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Gryph {

/// The kinds of call that a journal can record. Each is switched on by its name; the kernel's come first, then the
/// application's.
enum class JournalType {
    Gryph,                ///< kernel edits
    GryphReadOnly,        ///< kernel queries
    GryphUtils,           ///< the kernel's helpers: transforms, planes and the like
    GryphInferenceEngine, ///< what the pointer snaps to
    GryphJournalPick,     ///< picks in the view
    GryphTools,           ///< the kernel's tool steps
    GryphToolsPicking,
    GryphToolsConcrete,
    GryphToolsReadOnly,
    GryphToolsTempRender,
    Velmo,              ///< the application's own calls: files, commands, settings
    VelmoGroupEditing,  ///< entering and leaving groups
    VelmoKinetra,       ///< the plug-in link
    VelmoCameraUpdated, ///< the camera and the view's settings
    VelmoInputEvents,   ///< pointer, keys and time in the view
    VelmoSelectionSet,  ///< the selection and the pre-selection
    VelmoHandleEvent,   ///< drags of handles
    VelmoStartTool,     ///< tools being started
    VelmoLayers,        ///< layer edits
};

inline constexpr int kJournalTypeCount = static_cast<int>(JournalType::VelmoLayers) + 1;

/// All names, in the order of the enumeration.
const std::vector<std::string>& GetJournalTypeNames();
std::optional<JournalType> FindJournalType(const std::string& name);

} // namespace Gryph
