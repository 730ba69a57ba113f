#include "gryph/storage/Codec.h"

#include "gryph/Result.h"
#include "gryph/model/Fields.h"
#include "gryph/model/Threads.h"
#include "gryph/storage/Serialization.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <malloc.h>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

namespace Gryph {
namespace {

static_assert(std::endian::native == std::endian::little, "Numbers are stored as they lie in memory.");

constexpr const char* kDamaged = "The model data is damaged or incomplete.";
constexpr int kBitsPerByte = 7;
constexpr std::uint8_t kMore = 0x80;

template <class T, template <class...> class Template>
constexpr bool kIs = false;
template <template <class...> class Template, class... Args>
constexpr bool kIs<Template<Args...>, Template> = true;

template <class T>
constexpr bool kIsNumber = std::is_integral_v<T> || std::is_enum_v<T>;

template <class T>
std::string_view BytesOf(const T* values, std::size_t count = 1) {
    static_assert(std::is_trivially_copyable_v<T>);
    return {reinterpret_cast<const char*>(values), count * sizeof(T)};
}

template <class T>
void CopyBytes(std::string_view bytes, T* values) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes.copy(reinterpret_cast<char*>(values), bytes.size());
}

std::uint64_t ChecksumOfViews(std::span<const std::string_view> pieces) {
    std::uint64_t size = 0;
    for (std::string_view piece : pieces)
        size += piece.size();
    RunningChecksum sum(size);
    for (std::string_view piece : pieces)
        sum.Add(piece);
    return sum.Finish();
}

constexpr std::size_t kLongestNumber = (64 + kBitsPerByte - 1) / kBitsPerByte;

/// Writes a number's digits from `digit` on, and answers where they end.
char* PutNumber(char* digit, std::uint64_t value) {
    for (; value >= kMore; value >>= kBitsPerByte)
        *digit++ = char(value | kMore);
    *digit++ = char(value);
    return digit;
}

/// An id as its distance from the one before it: even for a step forward, odd for one back.
std::uint64_t Step(ObjectID id, ObjectID base) {
    return id >= base ? 2 * (id - base) : 2 * (base - id) - 1;
}

/// Writes a record's list of links as `Encoder::Ids` writes a list.
char* PutLinks(char* digit, IdRange ids, ObjectID base) {
    digit = PutNumber(digit, ids.size());
    ids.ForEach([&](ObjectID id) {
        digit = PutNumber(digit, Step(id, base));
        base = id;
    });
    return digit;
}

} // namespace

std::uint64_t Checksum(std::string_view bytes) {
    return ChecksumOfViews({&bytes, 1});
}

// Mixes in a stream eight bytes at a time, as they lie in memory, after its length; the last word is filled with
// zeros. A word may begin in one piece and end in a later one.
void RunningChecksum::Add(std::string_view piece) {
    if (filled > 0) {
        const std::string_view taken = piece.substr(0, sizeof carried - filled);
        taken.copy(carried + filled, taken.size());
        filled += taken.size();
        piece.remove_prefix(taken.size());
        if (filled < sizeof carried)
            return;
        Mix({carried, sizeof carried});
        filled = 0;
    }
    for (; piece.size() >= sizeof sum; piece.remove_prefix(sizeof sum))
        Mix(piece.substr(0, sizeof sum));
    filled = piece.copy(carried, piece.size());
}

std::uint64_t RunningChecksum::Finish() {
    if (filled > 0)
        Mix({carried, filled});
    filled = 0;
    return sum;
}

void RunningChecksum::Mix(std::string_view bytes) {
    constexpr std::uint64_t kPrime = 0x9e3779b97f4a7c15;
    std::uint64_t word = 0;
    CopyBytes(bytes, &word);
    sum = std::rotl((sum ^ word) * kPrime, 29);
}

std::uint64_t Checksum(std::span<const std::string> pieces) {
    const std::vector<std::string_view> views(pieces.begin(), pieces.end());
    return ChecksumOfViews(views);
}

std::string Joined(std::vector<std::string> pieces) {
    if (pieces.size() == 1)
        return std::move(pieces.front());
    std::size_t size = 0;
    for (const std::string& piece : pieces)
        size += piece.size();
    std::string whole;
    whole.reserve(size);
    for (std::string& piece : pieces)
        whole += std::exchange(piece, {});
    return whole;
}

Encoder::Encoder(std::string_view signature) : bytes(signature), used(signature.size()) {
    Number(kDatabaseMajorVersion);
    Number(kDatabaseMinorVersion);
}

void KeptPieces::Replay(const std::function<void(std::string_view)>& use) {
    for (const std::string& piece : pieces)
        use(piece);
}

void Encoder::Grow(std::size_t size) {
    if (out)
        return GrowOut(size);
    if (used > 0 && used + size > kPieceSize) {
        bytes.resize(used);
        pieces.push_back(std::move(bytes));
        bytes = {};
        used = 0;
    }
    if (used == 0 && bytes.capacity() < kPieceSize && sink)
        bytes = sink->Spare();
    bytes.resize(std::max(kPieceSize, used + size));
}

// The piece ends, or grows, where a kept one would: `pieceSize` stands for the size that its string would have.
void Encoder::GrowOut(std::size_t size) {
    if (const std::size_t inPiece = spilled + used; inPiece + size > pieceSize) {
        if (inPiece > 0 && inPiece + size > kPieceSize) {
            Spill();
            out->End();
            spilled = 0;
        }
        pieceSize = std::max(kPieceSize, spilled + used + size);
    }
    if (used > 0 && used + size > kOutSize)
        Spill();
    // Room up to where the piece would end, so that a value that passes it comes here first.
    bytes.resize(std::min(std::max(kOutSize, used + size), pieceSize - spilled));
}

void Encoder::Spill() {
    if (used == 0)
        return;
    out->Add({bytes.data(), used});
    spilled += used;
    used = 0;
}

void Encoder::Close() {
    Spill();
    if (spilled > 0)
        out->End();
    spilled = 0;
}

void Encoder::Trim() {
    bytes.resize(used);
    if (sink && sink->KeepsAll())
        bytes.shrink_to_fit();
}

namespace {

/// The work of writing a stream in parts: each part is written on one of several threads, a few parts ahead of the
/// one that is handed on, in order, on the calling thread. Numbering a part's arrays as the whole stream does needs
/// the parts before it, so a part that must be written again waits for them, and is then written again on one of the
/// threads while later ones go on.
class PartSchedule {
public:
    using Work = std::function<void(std::size_t)>;

    PartSchedule(std::size_t count, std::size_t ahead) : state(count, State::Waiting), ahead(ahead) {}

    /// Calls `write` with each part, `number` with each once all up to it are written, which answers whether it must
    /// be written again, then `rewrite` with those, and `handOn` with each part in order once it is written for good.
    /// The first exception of any is thrown again once the threads have stopped.
    void Run(std::size_t threads, const Work& write, const std::function<bool(std::size_t)>& number,
             const Work& rewrite, const Work& handOn) {
        std::vector<std::jthread> helpers;
        try {
            for (std::size_t i = 1; i < std::min(threads, state.size()); ++i)
                helpers.emplace_back([&] { Help(write, rewrite); });
        } catch (const std::system_error&) {
            // The threads that there are do the work.
        }
        std::unique_lock lock(mutex);
        while (handed < state.size() && !failure) {
            if (numbered < state.size() && state[numbered] == State::Written) {
                const std::size_t part = numbered++;
                bool writeAgain = false;
                if (Unlocked(lock, [&] { writeAgain = number(part); }))
                    state[part] = writeAgain ? State::Again : State::Final;
                if (writeAgain)
                    again.push_back(part);
                work.notify_one();
            } else if (state[handed] == State::Final) {
                // That lets the next part beyond those ahead be written.
                if (Unlocked(lock, [&] { handOn(handed); }))
                    ++handed;
                work.notify_one();
            } else if (helpers.empty() && (CanWrite() || !again.empty())) {
                // Without helpers, this thread does the work too.
                RunNext(lock, write, rewrite);
            } else {
                done.wait(lock);
            }
        }
        stopping = true;
        work.notify_all();
        lock.unlock();
        helpers.clear();
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    enum class State : char { Waiting, Written, Again, Final };

    bool CanWrite() const { return !failure && written < state.size() && written < handed + ahead; }

    /// Calls `work` without the lock, and keeps the first exception of any. Answers whether it succeeded.
    bool Unlocked(std::unique_lock<std::mutex>& lock, const std::function<void()>& work) {
        lock.unlock();
        std::exception_ptr thrown;
        try {
            work();
        } catch (...) {
            thrown = std::current_exception();
        }
        lock.lock();
        if (thrown && !failure)
            failure = thrown;
        return !thrown;
    }

    /// Writes a part again, which holds up the parts after it, or else the next one. Called with the lock held.
    void RunNext(std::unique_lock<std::mutex>& lock, const Work& write, const Work& rewrite) {
        if (!again.empty()) {
            const std::size_t part = again.front();
            again.pop_front();
            if (Unlocked(lock, [&] { rewrite(part); }))
                state[part] = State::Final;
        } else {
            const std::size_t part = written++;
            if (Unlocked(lock, [&] { write(part); }))
                state[part] = State::Written;
        }
        done.notify_one();
        if (failure)
            work.notify_all();
    }

    void Help(const Work& write, const Work& rewrite) {
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [&] { return stopping || failure || CanWrite() || !again.empty(); });
            if (stopping || failure)
                return;
            RunNext(lock, write, rewrite);
        }
    }

    std::mutex mutex;
    /// Helpers wait for parts to write, and the calling thread for parts to be written.
    std::condition_variable work;
    std::condition_variable done;
    std::vector<State> state;
    std::deque<std::size_t> again;
    const std::size_t ahead;
    std::size_t written = 0;
    std::size_t numbered = 0;
    std::size_t handed = 0;
    bool stopping = false;
    std::exception_ptr failure;
};

/// Hands on the stream's last bytes, `held`, and its checksum, which the sink's `size` bytes handed on before them
/// begin. The checksum is a piece of its own only where the last one has no room for it.
void EndWithChecksum(PieceSink& sink, std::uint64_t size, std::string held) {
    RunningChecksum sum(size + held.size());
    sink.Replay([&](std::string_view piece) { sum.Add(piece); });
    sum.Add(held);
    const std::uint64_t checksum = sum.Finish();
    if (!held.empty() && held.size() + sizeof checksum > Encoder::kPieceSize)
        sink.Take(std::exchange(held, {}));
    held += BytesOf(&checksum);
    sink.Take(std::move(held));
}

} // namespace

bool Encoder::NumberArrays(const std::map<const void*, std::uint64_t>& met, std::size_t part, ArrayNumbers& numbers,
                           ArrayNumbers& renumbered) {
    if (met.empty())
        return false;
    const bool again = !numbers.empty();
    std::vector<std::pair<std::uint64_t, const void*>> inOrder;
    for (const auto& [array, number] : met)
        inOrder.emplace_back(number, array);
    std::ranges::sort(inOrder);
    for (const auto& [number, array] : inOrder) {
        const auto entry = numbers.try_emplace(array, numbers.size() + 1, part).first;
        if (again)
            renumbered.insert(*entry);
    }
    return again;
}

void Encoder::InParts(std::string_view signature, std::span<const std::function<void(Encoder&)>> parts,
                      PieceSink& sink) {
    if (std::unique_ptr<PieceWriter> writer = sink.Writer())
        return InPartsPacked(signature, parts, sink, std::move(writer));
    std::vector<std::unique_ptr<Encoder>> encoders(parts.size());
    // The numbers of the whole stream, and of a part that is written again, the numbers of its own arrays.
    ArrayNumbers numbers;
    std::vector<ArrayNumbers> renumbered(parts.size());
    const auto write = [&](std::size_t i, const ArrayNumbers* numbers) {
        encoders[i].reset(new Encoder(numbers, i, &sink));
        parts[i](*encoders[i]);
        encoders[i]->Trim();
    };
    // The first part that meets arrays numbers them as the whole stream does. A later one that meets any is written
    // again, with the numbers of the whole stream.
    const auto number = [&](std::size_t i) { return NumberArrays(encoders[i]->arrays, i, numbers, renumbered[i]); };

    // The pieces are cut as one encoder that took each part's pieces in turn would cut them: a part's last piece, which
    // is not full, is its own, and the checksum follows the last part's.
    Encoder whole(signature);
    std::string held = std::move(whole.bytes);
    held.resize(whole.used);
    std::uint64_t size = 0;
    const auto handOn = [&](std::string piece) {
        size += piece.size();
        sink.Take(std::move(piece));
    };
    // A sink that keeps every piece lets each part be written as a thread comes free. For another, parts are written
    // only a few beyond the threads ahead of the one handed on, so that only those are held, and a thread that the
    // system holds back seldom holds up the others.
    PartSchedule(parts.size(), sink.KeepsAll() ? parts.size() : Cores() + 2)
        .Run(
            Cores(), [&](std::size_t i) { write(i, nullptr); }, number,
            [&](std::size_t i) { write(i, &renumbered[i]); },
            [&](std::size_t i) {
                const std::unique_ptr<Encoder> part = std::move(encoders[i]);
                if (!held.empty())
                    handOn(std::exchange(held, {}));
                for (std::string& piece : part->pieces)
                    handOn(std::move(piece));
                held = std::move(part->bytes);
            });

    EndWithChecksum(sink, size, std::move(held));
}

namespace {

/// Hands back to the system the memory that the threads of a step freed. The allocator would keep it for them, and
/// the next step's threads, which allocate elsewhere, would add their peak to it.
void GiveBackFreed() {
    malloc_trim(0);
}

/// Measures a part as it is written: the sizes of its pieces, and the end of its last.
class Measure final : public PieceWriter {
public:
    explicit Measure(std::size_t lookback) : lookback(lookback) {}

    void Begin(std::size_t, std::string_view) override {}
    void Add(std::string_view bytes) override {
        size += bytes.size();
        if (bytes.size() >= lookback) {
            end.assign(bytes.substr(bytes.size() - lookback));
        } else {
            end += bytes;
            end.erase(0, end.size() - std::min(end.size(), lookback));
        }
    }
    void End() override {
        sizes.push_back(std::exchange(size, 0));
        lastEnd = std::exchange(end, {});
    }

    std::vector<std::uint64_t> sizes;
    std::string lastEnd;

private:
    std::size_t lookback;
    std::uint64_t size = 0;
    std::string end;
};

/// Hands a part's pieces to a sink's writer as the stream numbers them, but keeps the one that ends the stream, which
/// goes to the sink once the checksum is known.
class Route final : public PieceWriter {
public:
    Route(PieceWriter& writer, std::size_t first, std::string_view before, std::size_t kept, std::string& keep)
        : writer(writer), index(first), before(before), kept(kept), keep(keep) {}

    void Begin(std::size_t, std::string_view) override {}
    void Add(std::string_view bytes) override {
        if (index == kept) {
            keep += bytes;
            return;
        }
        if (!begun)
            writer.Begin(index, std::exchange(before, {}));
        begun = true;
        writer.Add(bytes);
    }
    void End() override {
        if (index != kept)
            writer.End();
        begun = false;
        ++index;
    }

private:
    PieceWriter& writer;
    std::size_t index;
    std::string_view before;
    const std::size_t kept;
    std::string& keep;
    bool begun = false;
};

} // namespace

// The pieces are cut as `InParts` cuts them. Each part is written twice: once to measure where its pieces end, which
// numbers them, with the end of its last piece for the one after it, and once into the sink, which may then pack it
// at once. The checksum is summed from the bytes that the sink hands back.
void Encoder::InPartsPacked(std::string_view signature, std::span<const std::function<void(Encoder&)>> parts,
                            PieceSink& sink, std::unique_ptr<PieceWriter> writer) {
    // What the caller freed before, such as the table's walk to cut the parts, goes back first.
    GiveBackFreed();
    const std::size_t lookback = sink.Lookback();
    std::vector<Measure> measured(parts.size(), Measure(lookback));
    std::vector<std::map<const void*, std::uint64_t>> met(parts.size());
    const auto measure = [&](std::size_t i, const ArrayNumbers* numbers) {
        measured[i] = Measure(lookback);
        Encoder encoder(numbers, i, &measured[i]);
        parts[i](encoder);
        encoder.Close();
        met[i] = std::move(encoder.arrays);
    };
    OnThreads(Cores(), parts.size(), [&](std::size_t i) { measure(i, nullptr); });
    // As `InParts` numbers them: the first part that meets arrays numbers them, and a later one that meets any is
    // measured again with the numbers of the whole stream.
    ArrayNumbers numbers;
    std::vector<ArrayNumbers> renumbered(parts.size());
    std::vector<std::size_t> again;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (NumberArrays(met[i], i, numbers, renumbered[i]))
            again.push_back(i);
    }
    OnThreads(Cores(), again.size(), [&](std::size_t i) { measure(again[i], &renumbered[again[i]]); });
    const auto numbersOf = [&](std::size_t i) { return renumbered[i].empty() ? nullptr : &renumbered[i]; };

    // The signature and version are a piece of their own, and the last part's last piece ends the stream. Without
    // parts, the first piece is the last.
    Encoder whole(signature);
    std::string header = std::move(whole.bytes);
    header.resize(whole.used);
    header.shrink_to_fit();
    met.clear();
    std::vector<std::uint64_t> sizes;
    std::vector<std::size_t> firsts;
    // Each end is let go once the parts that begin after it are written.
    std::vector<std::shared_ptr<const std::string>> befores;
    auto before = std::make_shared<const std::string>(header.substr(header.size() - std::min(header.size(), lookback)));
    if (!parts.empty())
        sizes.push_back(header.size());
    for (Measure& part : measured) {
        firsts.push_back(sizes.size());
        befores.push_back(before);
        sizes.insert(sizes.end(), part.sizes.begin(), part.sizes.end());
        if (!part.sizes.empty())
            before = std::make_shared<const std::string>(std::move(part.lastEnd));
    }
    before = nullptr;
    measured.clear();
    GiveBackFreed();
    std::string held = parts.empty() ? std::move(header) : std::string();
    if (!parts.empty() && firsts.back() < sizes.size())
        sizes.pop_back();
    // The index of the last piece, or of none when the last part is empty and the checksum is a piece of its own.
    const std::size_t kept = sizes.size();
    sink.Expect(sizes);

    if (!parts.empty()) {
        writer->Begin(0, {});
        writer->Add(header);
        writer->End();
    }
    std::mutex mutex;
    std::vector<std::unique_ptr<PieceWriter>> writers;
    writers.push_back(std::move(writer));
    OnThreads(Cores(), parts.size(), [&](std::size_t i) {
        std::unique_ptr<PieceWriter> own;
        {
            const std::lock_guard lock(mutex);
            if (!writers.empty()) {
                own = std::move(writers.back());
                writers.pop_back();
            }
        }
        if (!own)
            own = sink.Writer();
        const std::shared_ptr<const std::string> end = std::exchange(befores[i], nullptr);
        Route route(*own, firsts[i], *end, kept, held);
        Encoder encoder(numbersOf(i), i, &route);
        parts[i](encoder);
        encoder.Close();
        const std::lock_guard lock(mutex);
        writers.push_back(std::move(own));
    });
    writers.clear();
    GiveBackFreed();

    std::uint64_t size = 0;
    for (std::uint64_t piece : sizes)
        size += piece;
    EndWithChecksum(sink, size, std::move(held));
}

void Encoder::Append(std::string_view more) {
    Reserve(more.size());
    more.copy(bytes.data() + used, more.size());
    used += more.size();
}

void Encoder::Number(std::uint64_t value) {
    Reserve(kLongestNumber);
    used = PutNumber(bytes.data() + used, value) - bytes.data();
}

void Encoder::Ids(std::span<const ObjectID> ids, ObjectID base) {
    // Room for the whole list at once, so that the digits are written without a check between them.
    Reserve(kLongestNumber * (ids.size() + 1));
    char* digit = PutNumber(bytes.data() + used, ids.size());
    for (ObjectID id : ids) {
        digit = PutNumber(digit, Step(id, base));
        base = id;
    }
    used = digit - bytes.data();
}

template <class T>
void Encoder::Value(const T& value) {
    if constexpr (ObjectData<T>) {
        ForEachField(value, [&](const char*, const auto& field) { Value(field); });
    } else if constexpr (kIsNumber<T>) {
        Number(std::uint64_t(value));
    } else if constexpr (kIs<T, std::basic_string>) {
        Number(value.size());
        Append(value);
    } else if constexpr (kIs<T, std::vector> || kIs<T, std::map>) {
        Number(value.size());
        for (const auto& item : value)
            Value(item);
    } else if constexpr (kIs<T, std::pair>) {
        Value(value.first);
        Value(value.second);
    } else if constexpr (kIs<T, std::optional>) {
        Number(value.has_value());
        if (value)
            Value(*value);
    } else if constexpr (kIs<T, SharedArray>) {
        Array(value);
    } else if constexpr (kIs<T, std::variant>) {
        std::visit([&](const auto& alternative) { Value(alternative); }, value);
    } else if constexpr (kIs<T, std::shared_ptr>) {
        Value(value->value);
    } else if constexpr (!std::is_empty_v<T>) {
        Append(BytesOf(&value));
    }
}

template <class T>
void Encoder::Array(const SharedArray<T>& array) {
    std::uint64_t number = arrays.size() + 1;
    bool isNew = false;
    if (numbers) {
        const auto& [wholeNumber, firstPart] = numbers->at(&array.get());
        number = wholeNumber;
        isNew = firstPart == part && arrays.try_emplace(&array.get(), number).second;
    } else {
        const auto [entry, inserted] = arrays.try_emplace(&array.get(), number);
        number = entry->second;
        isNew = inserted;
    }
    Number(isNew ? 0 : number);
    if (isNew) {
        Number(array.size());
        Append(BytesOf(array.data(), array.size()));
    }
}

void Encoder::OptionalRecord(const Record* record) {
    Value(record ? record->type : nObjectType::Unspecified);
    if (!record)
        return;
    // Room for all three lists at once, so that their digits are written without a check between them.
    const std::array<IdRange, 3> links = record->Links();
    Reserve(kLongestNumber * (links[0].size() + links[1].size() + links[2].size() + 3));
    char* digit = bytes.data() + used;
    for (const IdRange list : links)
        digit = PutLinks(digit, list, record->id);
    used = digit - bytes.data();
    record->data.Visit([&](const auto& data) { Value(data); });
}

std::string Encoder::Finish() {
    return Joined(FinishInPieces());
}

std::vector<std::string> Encoder::FinishInPieces() {
    bytes.resize(used);
    pieces.push_back(std::move(bytes));
    const std::uint64_t sum = Checksum(pieces);
    bytes = std::move(pieces.back());
    pieces.pop_back();
    Append(BytesOf(&sum));
    bytes.resize(std::exchange(used, 0));
    pieces.push_back(std::exchange(bytes, {}));
    return std::move(pieces);
}

Decoder::Decoder(std::string_view signature, std::string_view stream) : rest(stream) {
    std::uint64_t sum = 0;
    Require(stream.starts_with(signature), "This is not model data.");
    rest.remove_prefix(signature.size());
    Require(Number() <= kDatabaseMajorVersion, "The model was saved by a newer version of this program.");
    Number();

    Require(rest.size() >= sizeof sum, kDamaged);
    rest.remove_suffix(sizeof sum);
    CopyBytes(stream.substr(stream.size() - sizeof sum), &sum);
    Require(sum == Checksum(stream.substr(0, stream.size() - sizeof sum)), kDamaged);
}

Decoder::Decoder(std::string_view signature, std::uint64_t size, PieceSource more) : more(std::move(more)) {
    Require(size >= signature.size(), "This is not model data.");
    unfetched = size - std::min<std::uint64_t>(size, sizeof(std::uint64_t));
    sum.emplace(unfetched);
    Require(Take(signature.size()) == signature, "This is not model data.");
    Require(Number() <= kDatabaseMajorVersion, "The model was saved by a newer version of this program.");
    Number();
}

std::string_view Decoder::Next() {
    Require(more != nullptr, kDamaged);
    const std::string_view piece = more();
    Require(!piece.empty(), kDamaged);
    // The checksum's own bytes end the stream.
    const std::string_view content = piece.substr(0, std::min<std::uint64_t>(piece.size(), unfetched));
    written += piece.substr(content.size());
    Require(written.size() <= sizeof(std::uint64_t), kDamaged);
    unfetched -= content.size();
    sum->Add(content);
    return content;
}

void Decoder::Refill(std::size_t size) {
    Require(size <= Remaining(), kDamaged);
    if (rest.empty()) {
        rest = pending.empty() ? Next() : std::exchange(pending, {});
        if (rest.size() >= size)
            return;
    }
    // A value that begins in one piece and ends in a later one is gathered.
    std::string gathered(rest);
    while (gathered.size() < size) {
        if (pending.empty())
            pending = Next();
        const std::string_view taken = pending.substr(0, size - gathered.size());
        gathered += taken;
        pending.remove_prefix(taken.size());
    }
    carried = std::move(gathered);
    rest = carried;
}

void Decoder::LongNumber() {
    throw Error(kDamaged);
}

std::size_t Decoder::Count(std::size_t itemSize) {
    const std::uint64_t count = Number();
    Require(count <= Remaining() / itemSize, kDamaged);
    return count;
}

std::size_t Decoder::AppendIds(IdList& ids, ObjectID base) {
    const std::size_t count = Count();
    // Most lists have no more than two ids, which need no room but the list's own word.
    if (count > 2 || (count > 0 && !ids.empty()))
        ids.reserve(ids.size() + count);
    for (std::size_t i = 0; i < count; ++i)
        ids.push_back(base = NextId(base));
    return count;
}

std::size_t Decoder::AppendIds(ObjectIDs& ids, ObjectID base) {
    const std::size_t count = Count();
    for (std::size_t i = 0; i < count; ++i)
        ids.push_back(base = NextId(base));
    return count;
}

template <class T>
void Decoder::Value(T& value) {
    if constexpr (ObjectData<T>) {
        ForEachField(value, [&](const char*, auto& field) { Value(field); });
    } else if constexpr (kIsNumber<T>) {
        value = T(Number());
    } else if constexpr (kIs<T, std::basic_string>) {
        value = Take(Count());
    } else if constexpr (kIs<T, std::vector>) {
        for (std::size_t left = Count(); left > 0; --left)
            Value(value.emplace_back());
    } else if constexpr (kIs<T, std::map>) {
        for (std::size_t left = Count(); left > 0; --left) {
            typename T::key_type key;
            Value(key);
            Value(value[key]);
        }
    } else if constexpr (kIs<T, std::optional>) {
        if (Number())
            Value(value.emplace());
    } else if constexpr (kIs<T, SharedArray>) {
        Array(value);
    } else {
        CopyBytes(Take(sizeof value), &value);
    }
}

template <class T>
void Decoder::Array(SharedArray<T>& array) {
    if (const std::uint64_t number = Number()) {
        const auto* earlier = number <= arrays.size() ? std::any_cast<SharedArray<T>>(&arrays[number - 1]) : nullptr;
        Require(earlier, kDamaged);
        array = *earlier;
        return;
    }
    std::vector<T> values(Count(sizeof(T)));
    CopyBytes(Take(values.size() * sizeof(T)), values.data());
    array = std::move(values);
    arrays.emplace_back(array);
}

template <class... Data>
void Decoder::DataOfType(Record& record, const std::variant<Data...>*) {
    const auto read = [&](auto data) {
        Value(data);
        record.Set(std::move(data));
    };
    ((record.type == Data::kType ? read(Data{}) : void()), ...);
}

RecordPtr Decoder::OptionalRecord(ObjectID id) {
    const auto type = nObjectType(Number());
    if (type == nObjectType::Unspecified)
        return nullptr;
    Require(TypeName(type), kDamaged);
    Record record;
    record.id = id;
    record.type = type;
    // The owners, the children and the attributes go into one list, made once they are all read.
    links.clear();
    const std::size_t owners = AppendIds(links, id);
    AppendIds(links, id);
    const std::size_t attributes = AppendIds(links, id);
    record.SetLinks(IdList(links), owners, attributes);
    if (type <= nObjectType::Vertex)
        DataOfType(record, static_cast<std::variant<FaceData, CoedgeData, EdgeData, VertexData>*>(nullptr));
    else
        DataOfType(record, static_cast<decltype(BoxedData::value)*>(nullptr));
    return AllocateRecord(std::move(record));
}

void Decoder::RequireEnd() {
    Require(Remaining() == 0, kDamaged);
    RequireIntact();
}

void Decoder::RequireIntact() {
    if (!sum)
        return;
    // What the source itself throws, it throws again here.
    for (rest = pending = {}; unfetched > 0;)
        Next();
    while (written.size() < sizeof(std::uint64_t))
        Next();
    Require(more().empty(), kDamaged);
    std::uint64_t expected = 0;
    CopyBytes(written, &expected);
    const bool intact = sum->Finish() == expected;
    more = nullptr;
    sum.reset();
    Require(intact, kDamaged);
}

} // namespace Gryph
