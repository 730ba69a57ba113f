/*
 * Hands the free functions of `SceneLibrary` out as a `SceneFormats` object, through one C
 * function that can be found by its plain name.
 */
#include "core/files/SceneFormats.h"
#include "core/files/module/SceneLibrary.h"

namespace Velmo::Files {
namespace {

class Formats final : public SceneFormats {
public:
    Document::Content ReadKmx(const ReadRequest& request) const override { return SceneLibrary::ReadKmx(request); }
    void WriteKmx(const WriteRequest& request) const override { SceneLibrary::WriteKmx(request); }
    std::string MakeKmxBinary(const WriteRequest& request) const override {
        return SceneLibrary::MakeKmxBinary(request);
    }
    void WriteDae(const WriteRequest& request) const override { SceneLibrary::WriteDae(request); }
};

} // namespace
} // namespace Velmo::Files

// The pointer has to be cast back to `SceneFormats*`, the type it had before it became `void*`.
// The object is static, so callers must not delete it.
extern "C" void* VelmoSceneFormats() {
    static Velmo::Files::Formats formats;
    return static_cast<Velmo::Files::SceneFormats*>(&formats);
}
