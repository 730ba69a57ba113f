/*
 * Looks up debug modes in a fixed table and keeps their state in the settings store. Nothing is
 * cached, so a change shows at the next GetMode().
 */
#include "core/app/DebugMode.h"

#include "lingvel/I18N.h"

#include <QSettings>

namespace Velmo::DebugMode {
namespace {

struct Mode {
    const char* name;
    const char* label;
    bool techPreview;
};

// A mode missing from this table reads as off and cannot be set, even if its name is declared in
// the header.
constexpr Mode kModes[] = {
    {kDebugModeEditCircleTool, TrNoop("Edit Circle Tool"), true},
    {kDebugModeEditSplineTool, TrNoop("Edit Spline Tool"), true},
    {kDebugModeLayerIncludeInArdel, TrNoop("Layers: Include in Ardel Column"), false},
    {kDebugModeOpenARDFiles, TrNoop("Open Ardel Project Files"), false},
};

bool IsKnown(const std::string& name) {
    return std::ranges::any_of(kModes, [&](const Mode& mode) { return name == mode.name; });
}

// The name is part of the stored key, as in "DebugModes/kDebugModeEditSplineTool", so renaming a
// mode loses its saved state.
QString SettingsKey(const std::string& name) {
    return "DebugModes/" + QString::fromStdString(name);
}

} // namespace

bool GetMode(const std::string& name) {
    return IsKnown(name) && QSettings().value(SettingsKey(name), false).toBool();
}

void SetMode(const std::string& name, bool on) {
    if (IsKnown(name))
        QSettings().setValue(SettingsKey(name), on);
}

std::vector<std::pair<std::string, std::string>> GetAllModes(bool techPreview) {
    std::vector<std::pair<std::string, std::string>> modes;
    // Keeps the order of the table; true yields the circle and spline tools.
    for (const Mode& mode : kModes)
        if (mode.techPreview == techPreview)
            modes.emplace_back(mode.name, Tr(mode.label));
    return modes;
}

} // namespace Velmo::DebugMode
