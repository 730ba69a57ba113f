#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace Gryph {
class PieceSink;
}

namespace Velmo::Files {

/// Reads the entries of an archive that may be hostile. Everything throws Gryph::Error with a reason.
class ZipReader {
public:
    explicit ZipReader(const std::string& path);

    /// Nothing when there is no such entry. One that unpacks to far more than the archive's size is refused.
    std::optional<std::string> Read(const std::string& name) const;

    /// Takes the size of an entry and a function that unpacks its next bytes, which stay valid until the next call, and
    /// answers an empty piece after the last.
    using PieceReader = std::function<void(std::uint64_t size, const std::function<std::string_view()>& more)>;
    /// Hands an entry to `use` as it is unpacked, a piece at a time, so that it is never held whole; false when there
    /// is no such entry. Its checksum is compared when `more` reaches the end.
    bool ReadInPieces(const std::string& name, const PieceReader& use) const;

private:
    std::unique_ptr<zip, void (*)(zip*)> archive;
    std::uint64_t sizeLimit;
};

struct ZipEntry {
    ZipEntry(std::string name, std::string bytes);
    /// For a large entry, which is not copied whole to be written.
    ZipEntry(std::string name, std::vector<std::string> pieces);
    /// For a large entry that is packed as it is written: `write` hands its pieces to the sink one after the other, and
    /// each is let go once it is packed.
    ZipEntry(std::string name, std::function<void(Gryph::PieceSink&)> write);
    /// For an entry whose bytes `make` answers on the thread that writes the archive, while the entries that `write`
    /// their pieces are packed on threads of their own: a picture that takes a while to draw, say. It must not touch
    /// what those read. Empty bytes add no entry.
    static ZipEntry Made(std::string name, std::function<std::string()> make);

    std::string name;
    /// The bytes, one piece after the other, before those that `write` hands over.
    std::vector<std::string> pieces;
    std::function<void(Gryph::PieceSink&)> write;
    std::function<std::string()> make;
};

/// Replaces a file by an archive of the entries, in their order. Throws Gryph::Error, and leaves the old file, when
/// that fails.
void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries);

} // namespace Velmo::Files
