// Feeds each input to the reader of one file type, as Open does, and imports what it accepts. Built once a type, with
// FUZZ_EXTENSION naming it.
#include "FuzzCore.h"

#include "core/files/FileFormat.h"
#include "core/files/Files.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::StartCore(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = Fuzz::WriteInput("input." FUZZ_EXTENSION, data, size);
    // Opening reads the file and, when the reader accepts it, makes it the document, which the core then draws.
    if (Velmo::OpenFile(path))
        Fuzz::ResetDocument();
    return 0;
}
