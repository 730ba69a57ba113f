/*
 * Builds a scene from the request, exports it as COLLADA, and edits the header in the text of the
 * main file so that it states the unit and axis the numbers really have.
 */
#include "core/files/Dae.h"

#include "core/files/ExportScene.h"
#include "core/system/Numbers.h"
#include "gryph/Units.h"

#include <regex>

namespace Velmo::Files {
namespace {

using Gryph::kMetersPerFoot;

/// The library writes metres and Y up; the numbers are in the sketch's unit with Z up.
void StateUnitAndAxis(std::string& text, double unitsPerFoot) {
    // This matches the library's exact spelling; with any other, the replacement does nothing and
    // reports no error. At 12 units per foot the new value is 0.0254.
    text = std::regex_replace(text, std::regex(R"(<unit name="meter" meter="1" />)"),
                              "<unit meter=\"" + Numbers::Format(kMetersPerFoot / unitsPerFoot) + "\" />",
                              std::regex_constants::format_first_only);
    text = std::regex_replace(text, std::regex("<up_axis>Y_UP</up_axis>"), "<up_axis>Z_UP</up_axis>",
                              std::regex_constants::format_first_only);
    // The class [^] also matches line breaks, and the lazy *? stops at the first closing tag.
    text = std::regex_replace(text, std::regex("<contributor>[^]*?</contributor>"),
                              "<contributor><authoring_tool>Velmo</authoring_tool></contributor>",
                              std::regex_constants::format_first_only);
}

} // namespace

void WriteDae(const WriteRequest& request) {
    // Leaving the scene unturned belongs with the Z_UP edit: changing just one of them would tip
    // the model over.
    const auto scene = BuildExportScene(request, {.upright = false});
    ExportScene(*scene, "collada", request.path,
                [&](SceneFiles& files) { StateUnitAndAxis(files.main, request.unitsPerFoot); });
}

} // namespace Velmo::Files
