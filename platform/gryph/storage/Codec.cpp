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
char* PutLinks(char* digit, const IdList& ids, ObjectID base) {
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

} // namespace

void Encoder::InParts(std::string_view signature, std::span<const std::function<void(Encoder&)>> parts,
                      PieceSink& sink) {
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
    const auto number = [&](std::size_t i) {
        const auto& met = encoders[i]->arrays;
        if (met.empty())
            return false;
        const bool again = !numbers.empty();
        std::vector<std::pair<std::uint64_t, const void*>> inOrder;
        for (const auto& [array, number] : met)
            inOrder.emplace_back(number, array);
        std::ranges::sort(inOrder);
        for (const auto& [number, array] : inOrder) {
            const auto entry = numbers.try_emplace(array, numbers.size() + 1, i).first;
            if (again)
                renumbered[i].insert(*entry);
        }
        return again;
    };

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

    RunningChecksum sum(size + held.size());
    sink.Replay([&](std::string_view piece) { sum.Add(piece); });
    sum.Add(held);
    const std::uint64_t checksum = sum.Finish();
    if (!held.empty() && held.size() + sizeof checksum > kPieceSize)
        sink.Take(std::exchange(held, {}));
    held += BytesOf(&checksum);
    sink.Take(std::move(held));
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
    const auto [owners, children, attributes] = record->Links();
    Reserve(kLongestNumber * (owners->size() + children->size() + attributes->size() + 3));
    char* digit = bytes.data() + used;
    for (const IdList* list : {owners, children, attributes})
        digit = PutLinks(digit, *list, record->id);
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

IdList Decoder::Ids(ObjectID base) {
    IdList ids;
    const std::size_t count = Count();
    ids.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t step = Number();
        base = step % 2 == 0 ? base + step / 2 : base - step / 2 - 1;
        ids.push_back(base);
    }
    return ids;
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
    record.owners = Ids(id);
    record.children = Ids(id);
    record.attributes = Ids(id);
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
