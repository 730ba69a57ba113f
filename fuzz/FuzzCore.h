#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// What every fuzz target shares: a running core without a window, in a home of its own.
namespace Fuzz {

/// From LLVMFuzzerInitialize. Starts the program again through cmake/isolated unless it already runs there.
void StartCore(int* argc, char*** argv);

/// Writes the input to a file of that name in a scratch folder, and answers its path.
std::string WriteInput(const std::string& name, const std::string& bytes);

/// The bytes with the checksum that the kernel's model data ends in made right, so that a fuzzer's changes get past
/// it to the code that reads what it covers.
std::string Sealed(std::string bytes);

/// Starts the next input with a new, empty sketch.
void ResetDocument();

} // namespace Fuzz
