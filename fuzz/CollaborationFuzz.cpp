// Takes each input for a message from the relay and does with it what a guest's client does: parses the frame, and
// applies the body of a "patch" to the shared model or reads that of a "model" as the whole of it. The bodies'
// checksums are made right, so that the fuzzer reaches what they cover.
#include "FuzzCore.h"

#include "core/collaboration/Frame.h"
#include "gryph/model/Model.h"
#include "gryph/storage/Patch.h"
#include "gryph/storage/Serialization.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::StartCore(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto frame =
        Velmo::Collaboration::Frame::Parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    if (!frame)
        return 0;
    const json& type = frame->header.contains("type") ? frame->header["type"] : json();
    if (type == "patch" || type == "edit") {
        if (Gryph::ApplyPatch(Fuzz::Sealed(frame->body)))
            Fuzz::ResetDocument();
    } else if (type == "model") {
        std::unique_ptr<Gryph::Model> model;
        // Refusing a hostile model is as good as reading it; the reader must only stay sound.
        (void)Gryph::ReadModel(Fuzz::Sealed(frame->body), model);
    }
    return 0;
}
