#pragma once

// The binary form of numbers and records, described in docs/kernel.md.

#include "gryph/model/Record.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace Gryph {

/// Tells damage from intact bytes. It is no defence against forgery.
std::uint64_t Checksum(std::string_view bytes);

/// The checksum of a stream of a known length that comes in pieces.
class RunningChecksum {
public:
    explicit RunningChecksum(std::uint64_t size) : sum(size) {}
    void Add(std::string_view piece);
    std::uint64_t Finish();

private:
    void Mix(std::string_view bytes);

    std::uint64_t sum;
    char carried[sizeof sum] = {};
    std::size_t filled = 0;
};

/// The checksum of the pieces one after the other.
std::uint64_t Checksum(std::span<const std::string> pieces);

/// The pieces in one string. Each is freed once it is copied, so that the bytes are held not much more than once.
std::string Joined(std::vector<std::string> pieces);

/// Where the bytes of a stream's pieces go, a few at a time, as one thread writes them.
class PieceWriter {
public:
    virtual ~PieceWriter() = default;
    /// Begins the stream's piece `index`. `before` is the end of the piece before it, as much of it as the sink's
    /// `Lookback` asks for and that piece holds; empty for the first.
    virtual void Begin(std::size_t index, std::string_view before) = 0;
    /// Takes the piece's next bytes, which are valid during the call only.
    virtual void Add(std::string_view bytes) = 0;
    virtual void End() = 0;
};

/// Where a stream goes a piece at a time as it is written, so that the writer never holds it whole. The checksum that
/// ends the stream begins with the stream's length, which is known only once the rest is written, so the sink hands
/// the bytes back once for it.
class PieceSink {
public:
    virtual ~PieceSink() = default;
    /// Takes the next piece.
    virtual void Take(std::string piece) = 0;
    /// Hands every byte taken so far to `use`, in order and in pieces, each valid during its call only.
    virtual void Replay(const std::function<void(std::string_view)>& use) = 0;
    /// An empty string with the room of a piece that the sink is done with, for the next piece; or one without room.
    /// Called on any thread.
    virtual std::string Spare() { return {}; }
    /// Whether the sink keeps every piece, so that the writer gains nothing by holding few and may write all parts at
    /// once, as threads come free, rather than a few ahead of the one handed on.
    virtual bool KeepsAll() const { return false; }

    /// A sink that packs each piece as it is written, so that no piece is ever held whole, answers a writer for one
    /// thread here. Every piece but the last then comes through such writers, on several threads at once and in any
    /// order, and the sink is told their sizes before any comes (`Expect`); the last comes to `Take`, once the others
    /// are all in. Another sink answers none, and takes whole pieces in order.
    virtual std::unique_ptr<PieceWriter> Writer() { return nullptr; }
    /// How many bytes of the end of each piece a writer needs when it begins the next.
    virtual std::size_t Lookback() const { return 0; }
    virtual void Expect(std::span<const std::uint64_t> /*sizes*/) {}
};

/// Keeps the pieces that it takes.
class KeptPieces final : public PieceSink {
public:
    void Take(std::string piece) override { pieces.push_back(std::move(piece)); }
    void Replay(const std::function<void(std::string_view)>& use) override;
    bool KeepsAll() const override { return true; }

    std::vector<std::string> pieces;
};

/// Writes a stream: a signature, the version, values and a checksum.
///
/// A large stream is kept in pieces, so that it is never moved or copied whole while it grows.
class Encoder {
public:
    /// What a piece grows to before the next is begun. A value larger than this is a piece of its own.
    static constexpr std::size_t kPieceSize = 1 << 20;

    explicit Encoder(std::string_view signature);

    /// Writes a stream whose content is in parts, each written by a function of its own on one of several threads,
    /// and hands its pieces to `sink` in order as the parts are done, so that only a few parts are held at a time. The
    /// bytes and pieces are those of one encoder that called the functions one after the other, so a function may be
    /// called twice: an array is numbered where the whole stream first meets it. A sink with writers gets the pieces
    /// as they are written, and no piece is held whole: each function is then called once to measure its part, and
    /// once more to write it.
    static void InParts(std::string_view signature, std::span<const std::function<void(Encoder&)>> parts,
                        PieceSink& sink);

    void Number(std::uint64_t value);
    /// As their distances from `base`, which are small for related objects.
    void Ids(std::span<const ObjectID> ids, ObjectID base);
    /// A record, or none, without its id.
    void OptionalRecord(const Record* record);
    /// The whole stream, in one piece.
    std::string Finish();
    /// The whole stream, in pieces to be written one after the other.
    std::vector<std::string> FinishInPieces();

private:
    /// Each shared array of a stream in parts: its number, and the part that meets it first.
    using ArrayNumbers = std::map<const void*, std::pair<std::uint64_t, std::size_t>>;
    /// Numbers the arrays that `part` met, in the order that it met them, after those of the parts before it. True
    /// when an earlier part had numbered arrays already, so that the part must be written again: it then finds the
    /// numbers of all that it met in `renumbered`.
    static bool NumberArrays(const std::map<const void*, std::uint64_t>& met, std::size_t part, ArrayNumbers& numbers,
                             ArrayNumbers& renumbered);

    /// A part of a stream, with its arrays numbered as in the whole stream if that is known, whose pieces reuse the
    /// sink's room.
    Encoder(const ArrayNumbers* numbers, std::size_t part, PieceSink* sink)
        : numbers(numbers), part(part), sink(sink) {}
    /// A part whose bytes go to `out` a few at a time, through Add and End, where a part written whole would cut its
    /// pieces.
    Encoder(const ArrayNumbers* numbers, std::size_t part, PieceWriter* out) : numbers(numbers), part(part), out(out) {}

    /// Measures each part, numbers the arrays as the whole stream does, and has each part written again straight into
    /// the sink's writers.
    static void InPartsPacked(std::string_view signature, std::span<const std::function<void(Encoder&)>> parts,
                              PieceSink& sink, std::unique_ptr<PieceWriter> writer);

    template <class T>
    void Value(const T& value);
    template <class T>
    void Array(const SharedArray<T>& array);
    void Append(std::string_view more);
    /// Makes room for so many more bytes, in this piece or a new one.
    void Reserve(std::size_t size) {
        if (used + size > bytes.size())
            Grow(size);
    }
    void Grow(std::size_t size);
    /// Of an encoder with `out`: hands over the bytes written, and the piece's end once the next value would not fit.
    void GrowOut(std::size_t size);
    void Spill();
    /// Of an encoder with `out`: hands over the rest of the last piece.
    void Close();
    /// Ends the last piece where its bytes end. A sink that keeps every piece gets the unused room back; another
    /// lends the room to a later piece.
    void Trim();

    std::vector<std::string> pieces;
    /// The last of `pieces`, being filled: the first `used` bytes of it. Numbers are written into it in place, as a
    /// large model has tens of millions.
    std::string bytes;
    std::size_t used = 0;
    /// An array that several records share is written once. Without `numbers`, each is numbered in the order that
    /// this encoder meets them.
    std::map<const void*, std::uint64_t> arrays;
    const ArrayNumbers* numbers = nullptr;
    std::size_t part = 0;
    PieceSink* sink = nullptr;
    /// Where the bytes go as they are written, when they are not kept: then `bytes` is only as large as a few values,
    /// and `spilled` bytes of the piece are out already, of `pieceSize`, the size that a kept piece would have.
    PieceWriter* out = nullptr;
    std::size_t spilled = 0;
    std::size_t pieceSize = 0;
    static constexpr std::size_t kOutSize = 64 << 10;
};

/// Hands over a stream's next bytes, each piece valid until the next call; an empty piece ends the stream.
using PieceSource = std::function<std::string_view()>;

/// Reads what an `Encoder` wrote. Throws `Error` on anything else, and allocates no more than the bytes can fill.
class Decoder {
public:
    /// A whole stream, whose checksum is compared first.
    Decoder(std::string_view signature, std::string_view stream);
    /// A stream of `size` bytes in all, read as `more` hands them over, so that only a piece and a value are held at a
    /// time. Its checksum is compared at the end (`RequireEnd`); a caller that fails before may ask whether the stream
    /// was damaged (`RequireIntact`).
    Decoder(std::string_view signature, std::uint64_t size, PieceSource more);

    std::uint64_t Number() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += kBitsPerDigit) {
            if (rest.empty())
                Refill(1);
            const auto digit = static_cast<std::uint8_t>(rest.front());
            rest.remove_prefix(1);
            value |= std::uint64_t(digit & 0x7f) << shift;
            if (!(digit & 0x80))
                return value;
        }
        LongNumber();
    }
    /// The length of a list whose items take at least `itemSize` bytes each.
    std::size_t Count(std::size_t itemSize = 1);
    IdList Ids(ObjectID base) {
        IdList ids;
        AppendIds(ids, base);
        return ids;
    }
    /// Reads a list of ids onto the end of `ids`, and says how many it read.
    std::size_t AppendIds(IdList& ids, ObjectID base);
    std::size_t AppendIds(ObjectIDs& ids, ObjectID base);
    /// The next id of a list, from the one before.
    ObjectID NextId(ObjectID before) {
        const std::uint64_t step = Number();
        return step % 2 == 0 ? before + step / 2 : before - step / 2 - 1;
    }
    RecordPtr OptionalRecord(ObjectID id);
    /// Requires that the content has been read to its end, and of a stream read in pieces, that its checksum holds.
    void RequireEnd();
    /// Reads the rest of a stream read in pieces, and throws for damage unless its checksum holds.
    void RequireIntact();

private:
    static constexpr int kBitsPerDigit = 7;

    std::string_view Take(std::size_t size) {
        if (size > rest.size())
            Refill(size);
        const std::string_view taken(rest.data(), size);
        rest.remove_prefix(size);
        return taken;
    }
    /// Makes the next `size` bytes lie in `rest`, one after the other.
    void Refill(std::size_t size);
    /// The next bytes of the content from `more`, the checksum's taken aside: none once the content has all come.
    std::string_view Next();
    /// The bytes of the content not yet taken.
    std::uint64_t Remaining() const { return rest.size() + pending.size() + unfetched; }
    /// Throws for a number of more than 64 bits.
    [[noreturn]] static void LongNumber();
    template <class T>
    void Value(T& value);
    template <class T>
    void Array(SharedArray<T>& array);
    template <class... Data>
    void DataOfType(Record& record, const std::variant<Data...>*);

    std::string_view rest;
    /// Of a stream read in pieces: the rest of the latest piece after `rest`, when `rest` lies in `carried`.
    std::string_view pending;
    std::string carried;
    std::uint64_t unfetched = 0;
    PieceSource more;
    /// The checksum of what has been fetched, and the checksum's own bytes as they come.
    std::optional<RunningChecksum> sum;
    std::string written;
    std::vector<std::any> arrays;
    /// A record's links as they are read.
    ObjectIDs links;
};

} // namespace Gryph
