// Opens each input as a file of one type, as Open does. Built once a type, with FUZZ_EXTENSION naming it, and with
// FUZZ_SEALED for the kernel's own format, whose checksum the target makes right.
#include "FuzzCore.h"

#include "core/files/FileFormat.h"
#include "core/files/Files.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::StartCore(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
#ifdef FUZZ_SEALED
    bytes = Fuzz::Sealed(std::move(bytes));
#endif
    const std::string path = Fuzz::WriteInput("input." FUZZ_EXTENSION, bytes);
    // Opening reads the file and, when the reader accepts it, makes it the document, which the core then draws.
    if (Velmo::OpenFile(path))
        Fuzz::ResetDocument();
    return 0;
}
