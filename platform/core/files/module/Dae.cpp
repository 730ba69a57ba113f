#include "core/files/module/SceneLibrary.h"

#include "core/files/module/ExportScene.h"
#include "core/system/Numbers.h"
#include "gryph/Units.h"

#include <QString>

#include <cctype>
#include <map>
#include <regex>
#include <set>

namespace Velmo::Files::SceneLibrary {
namespace {

using Gryph::kMetersPerFoot;

/// The library writes metres and Y up; the numbers are in the sketch's unit with Z up.
void StateUnitAndAxis(std::string& text, double unitsPerFoot) {
    text = std::regex_replace(text, std::regex(R"(<unit name="meter" meter="1" />)"),
                              "<unit meter=\"" + Numbers::Format(kMetersPerFoot / unitsPerFoot) + "\" />",
                              std::regex_constants::format_first_only);
    text = std::regex_replace(text, std::regex("<up_axis>Y_UP</up_axis>"), "<up_axis>Z_UP</up_axis>",
                              std::regex_constants::format_first_only);
    text = std::regex_replace(text, std::regex("<contributor>[^]*?</contributor>"),
                              "<contributor><authoring_tool>Velmo</authoring_tool></contributor>",
                              std::regex_constants::format_first_only);
}

/// An id of the file that reads as the name does: what may not stand in an id becomes "_", and a repeat gets a number.
std::string IdOf(const std::string& name, std::set<std::string>& taken) {
    std::string id;
    for (const char c : name)
        id += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ? c : '_';
    if (id.empty() || !(std::isalpha(static_cast<unsigned char>(id.front())) || id.front() == '_'))
        id.insert(0, "_");
    std::string unique = id;
    for (int copy = 2; !taken.insert(unique).second; ++copy)
        unique = id + "_" + std::to_string(copy);
    return unique;
}

/// The library makes a material's id of its name by a code of its own, which turns "Red Brick" into "RedWBrick". Each
/// material is named by the id that it is to have instead, and its name goes back into the file's names afterwards.
/// Returns each id with its name.
std::map<std::string, std::string> NameMaterialsByIds(aiScene& scene) {
    std::map<std::string, std::string> names;
    std::set<std::string> taken;
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        aiString name;
        scene.mMaterials[i]->Get(AI_MATKEY_NAME, name);
        const std::string id = IdOf(name.C_Str(), taken);
        names.emplace(id, name.C_Str());
        const aiString named(id);
        scene.mMaterials[i]->AddProperty(&named, AI_MATKEY_NAME);
    }
    return names;
}

void RestoreMaterialNames(std::string& text, const std::map<std::string, std::string>& names) {
    for (const auto& [id, name] : names)
        for (const std::string& element : {"<material id=\"" + id + "\"", "<effect id=\"" + id + "-fx\""}) {
            const std::string named = element + " name=\"" + id + "\"";
            if (const auto at = text.find(named); at != std::string::npos)
                text.replace(at, named.size(),
                             element + " name=\"" + QString::fromStdString(name).toHtmlEscaped().toStdString() + "\"");
        }
}

} // namespace

void WriteDae(const WriteRequest& request) {
    const auto scene = BuildExportScene(request, {.upright = false});
    const std::map<std::string, std::string> names = NameMaterialsByIds(*scene);
    ExportScene(*scene, "collada", request.path, [&](SceneFiles& files) {
        StateUnitAndAxis(files.main, request.unitsPerFoot);
        RestoreMaterialNames(files.main, names);
    });
}

} // namespace Velmo::Files::SceneLibrary
