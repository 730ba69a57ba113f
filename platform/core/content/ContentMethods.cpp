/*
 * Binds three content functions under "Velmo." names for scripts. The listing goes through a
 * function here that turns each sample into JSON, while the other two are bound as they are.
 */
#include "core/scripting/MethodSets.h"

#include "core/content/ContentSamples.h"

namespace Velmo::Scripting {

namespace {

/// Scripts get whether a sample has a preview, rather than its bytes.
json ListSamples() {
    // Starts as an array, so that with no samples a script gets an empty list rather than null.
    json samples = json::array();
    for (const ContentDataWithoutVMD& sample : GetAppDefaultContentsWithoutVMD())
        samples.push_back({{"isFamily", sample.isFamily},
                           {"path", sample.path},
                           {"uuid", sample.uuid},
                           {"category", sample.category},
                           {"fileName", sample.fileName},
                           {"typeName", sample.typeName},
                           {"hasPreview", !sample.preview.empty()}});
    return samples;
}

} // namespace

void RegisterVelmoCoreContentMethods(Gryph::ScriptInstance& instance) {
    instance.Bind("Velmo.GetAppDefaultContentsWithoutVMD", "", ListSamples);
    instance.Bind("Velmo.WriteAppDefaultContentToFile", "uuid, path", WriteAppDefaultContentToFile);
    instance.Bind("Velmo.GetFamilyBaseName", "familyReference", GetFamilyBaseName);
}

} // namespace Velmo::Scripting
