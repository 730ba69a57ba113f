/*
 * Forwards each call to the SceneFormats object of the scene module, which Formats() fetches when
 * one of these functions runs.
 */
#include "core/files/SceneFormats.h"

#include "core/files/Dae.h"
#include "core/files/Kmx.h"
#include "gryph/Module.h"
#include "gryph/Result.h"
#include "lingvel/I18N.h"

namespace Velmo::Files {
namespace {

/// Throws, for the user, when the module cannot be loaded; the next file tries again.
const SceneFormats& Formats() {
    // Static, so all calls share one module object, built by the first. Get() lies inside the try
    // block, so its Gryph::Error reaches the user as a translated message with the cause in it.
    static Gryph::Module module(kSceneModuleFile, kSceneModuleEntry);
    try {
        return module.Get<const SceneFormats>();
    } catch (const Gryph::Error& error) {
        throw Gryph::Error(QTr("The library that reads and writes this format could not be loaded (%1).")
                               .arg(error.what())
                               .toStdString());
    }
}

} // namespace

Document::Content ReadKmx(const ReadRequest& request) {
    return Formats().ReadKmx(request);
}

void WriteKmx(const WriteRequest& request) {
    Formats().WriteKmx(request);
}

std::string MakeKmxBinary(const WriteRequest& request) {
    return Formats().MakeKmxBinary(request);
}

void WriteDae(const WriteRequest& request) {
    Formats().WriteDae(request);
}

} // namespace Velmo::Files
