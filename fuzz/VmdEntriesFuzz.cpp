// Opens sketches whose entries are the input's, so that the fuzzer works on what a sketch holds rather than on the
// checksums of its archive and of its model. The input is a list of entries, each "\n--entry NAME\n" followed by its
// bytes.
#include "FuzzCore.h"

#include "core/files/Files.h"
#include "core/files/ZipArchive.h"
#include "gryph/model/Transaction.h"

#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kMark = "\n--entry ";

std::vector<Velmo::Files::ZipEntry> SplitEntries(std::string_view input) {
    std::vector<Velmo::Files::ZipEntry> entries;
    for (std::size_t start = input.find(kMark); start != input.npos;) {
        const std::size_t nameStart = start + kMark.size();
        const std::size_t nameEnd = input.find('\n', nameStart);
        if (nameEnd == input.npos)
            break;
        const std::size_t next = input.find(kMark, nameEnd);
        const std::size_t end = next == input.npos ? input.size() : next;
        std::string name(input.substr(nameStart, nameEnd - nameStart));
        std::string bytes(input.substr(nameEnd + 1, end - nameEnd - 1));
        entries.push_back({name, name.ends_with(".gryph") ? Fuzz::Sealed(std::move(bytes)) : std::move(bytes)});
        start = next;
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::StartCore(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entries = SplitEntries({reinterpret_cast<const char*>(data), size});
    const std::string path = Fuzz::WriteInput("input.vmd", {});
    // An entry that the archive cannot hold, as one with an empty name, is no sketch.
    if (!Gryph::Attempt([&] { Velmo::Files::WriteZip(path, entries); }))
        return 0;
    if (Velmo::OpenFile(path))
        Fuzz::ResetDocument();
    return 0;
}
