// Takes each input for a message that a participant sends the relay, which parses its frame to route it, and checks
// that a frame the relay accepts comes out of it again as it went in.
#include "core/collaboration/Frame.h"

#include <cstdint>
#include <cstdlib>

using Velmo::Collaboration::Frame;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto frame = Frame::Parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    if (!frame)
        return 0;
    const auto again = Frame::Parse(frame->Serialize());
    if (!again || again->header != frame->header || again->body != frame->body)
        std::abort();
    return 0;
}
