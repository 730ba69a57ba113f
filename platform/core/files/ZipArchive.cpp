#include "core/files/ZipArchive.h"

#include "core/files/FileFormat.h"
#include "core/system/FileSystem.h"
#include "core/system/SafeFile.h"
#include "gryph/Result.h"
#include "gryph/storage/Codec.h"
#include "lingvel/I18N.h"

#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <list>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <zip.h>
#include <zlib.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Velmo::Files {
namespace {

/// An entry may always be this large, and beyond that only so many times the size of its archive.
constexpr std::uint64_t kAlwaysAllowedSize = 64 << 20;
constexpr std::uint64_t kLargestRatio = 200;
constexpr int kFastestCompression = 1;

using Archive = std::unique_ptr<zip, void (*)(zip*)>;

Archive Open(const std::string& path, int flags) {
    return {zip_open(path.c_str(), flags, nullptr), zip_discard};
}

/// An entry is deflated in slices of this size, several at once.
constexpr std::size_t kSliceSize = 1 << 20;
/// A slice may refer back this far, into the slice before it.
constexpr std::size_t kWindowSize = 32 << 10;
constexpr int kRawDeflate = -15;
constexpr int kMemoryLevel = 8;
constexpr unsigned kMostThreads = 8;

/// An entry deflated: one stream, whose slices follow each other.
struct Deflated {
    std::vector<std::string> slices;
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
    std::uint32_t crc = 0;
};

Gryph::Error NoMemory() {
    return Gryph::Error(Tr("There is not enough memory to compress the file."));
}

/// The last bytes of a slice, which the next slice refers back to, deflated on their own. A large entry's ends wait
/// until all of it is deflated, to unpack its slices again for a checksum, and take a tenth of their size this way.
struct PackedEnd {
    std::string bytes;
    std::size_t size = 0;
    /// Whether it has been set: only the first of the writers that find it sets it.
    bool known = false;
};

/// Deflates slices one after another with the same stream and room, which a new stream for each would allocate and
/// clear again. A slice's bytes may come a few at a time.
class SliceCompressor {
public:
    SliceCompressor() {
        if (deflateInit2(&stream, kFastestCompression, Z_DEFLATED, kRawDeflate, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
            Z_OK)
            throw NoMemory();
    }
    SliceCompressor(const SliceCompressor&) = delete;
    ~SliceCompressor() { deflateEnd(&stream); }

    /// Deflates one slice as a part of the whole stream: it may refer to the bytes before it, and all but the last end
    /// on a byte boundary, with an empty stored block, so that the next can follow at once.
    std::string Deflate(std::string_view before, std::string_view slice, bool last) {
        Begin(before);
        Add(slice);
        return End(last);
    }

    void Begin(std::string_view before) {
        if (deflateReset(&stream) != Z_OK)
            throw NoMemory();
        if (!before.empty())
            deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(before.data()), before.size());
        written = 0;
    }
    void Add(std::string_view bytes) { Run(bytes, Z_NO_FLUSH); }
    std::string End(bool last) {
        Run({}, last ? Z_FINISH : Z_SYNC_FLUSH);
        return {room.get(), written};
    }
    /// Deflates the end of a slice on its own, between slices.
    PackedEnd Pack(std::string_view end) {
        Begin({});
        Add(end);
        return {End(true), end.size(), true};
    }
    /// The last bytes that the slice may refer back to, of a slice at least as long as those.
    std::string Window() {
        std::string window(kWindowSize, '\0');
        uInt size = window.size();
        if (deflateGetDictionary(&stream, reinterpret_cast<Bytef*>(window.data()), &size) != Z_OK)
            throw NoMemory();
        window.resize(size);
        return window;
    }

private:
    /// A flush that fills the room would be repeated by the next call, with another empty block, so a flush has room
    /// for the most that a block and the output before it can take.
    static constexpr std::size_t kFlushRoom = 256 << 10;

    void Run(std::string_view bytes, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = bytes.size();
        for (;;) {
            if (const std::size_t free = size - written; free < kFlushRoom) {
                // Uninitialized: only what deflate writes is touched.
                const std::size_t larger = std::max(2 * size, written + kFlushRoom);
                std::unique_ptr<char[]> more(new char[larger]);
                std::copy_n(room.get(), written, more.get());
                room = std::move(more);
                size = larger;
            }
            stream.next_out = reinterpret_cast<Bytef*>(room.get() + written);
            stream.avail_out = size - written;
            const int status = deflate(&stream, flush);
            written = size - stream.avail_out;
            if (flush == Z_FINISH
                    ? status == Z_STREAM_END
                    : status == Z_OK && stream.avail_in == 0 && (flush == Z_NO_FLUSH || stream.avail_out > 0))
                return;
            if (status != Z_OK || flush == Z_SYNC_FLUSH)
                throw NoMemory();
        }
    }

    z_stream stream{};
    std::unique_ptr<char[]> room;
    std::size_t size = 0;
    std::size_t written = 0;
};

/// Unpacks a slice that `SliceCompressor` deflated, given the bytes before it, into room of its unpacked size.
class SliceExpander {
public:
    SliceExpander() {
        if (inflateInit2(&stream, kRawDeflate) != Z_OK)
            throw NoMemory();
    }
    SliceExpander(const SliceExpander&) = delete;
    ~SliceExpander() { inflateEnd(&stream); }

    void Expand(std::string_view before, std::string_view deflated, std::string& room) {
        if (inflateReset(&stream) != Z_OK)
            throw NoMemory();
        if (!before.empty())
            inflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(before.data()), before.size());
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
        stream.avail_in = deflated.size();
        stream.next_out = reinterpret_cast<Bytef*>(room.data());
        stream.avail_out = room.size();
        const int status = inflate(&stream, Z_SYNC_FLUSH);
        // The bytes were deflated here a moment ago, so only a failing library or memory keeps them from coming back.
        if ((status != Z_OK && status != Z_STREAM_END) || stream.avail_in > 0 || stream.avail_out > 0)
            throw NoMemory();
    }

    /// The bytes of an end that `SliceCompressor::Pack` deflated, into room of their size.
    void Unpack(const PackedEnd& end, std::string& room) {
        room.resize(end.size);
        if (end.size > 0)
            Expand({}, end.bytes, room);
    }

private:
    z_stream stream{};
};

/// Deflates an entry's bytes as they come, slice by slice on several threads. A slice is deflated once the next has
/// come, as the last ends the stream, and a piece that the deflater took is let go, or lent to the next piece, once
/// its slices are deflated: of a large entry only a few pieces are held, with the deflated slices and the end of each
/// slice, deflated on its own, which the next refers back to. For the checksum that a model stream ends with, the
/// bytes are unpacked again.
class SliceDeflater final : public Gryph::PieceSink {
public:
    ~SliceDeflater() override {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        work.notify_all();
    }

    /// Bytes that the caller keeps until `Finish`.
    void Add(std::string_view bytes) {
        const std::unique_lock lock(mutex);
        AddSlices(bytes, std::nullopt);
    }

    void Take(std::string piece) override {
        std::unique_lock lock(mutex);
        RethrowFailure();
        if (piece.empty())
            return;
        const auto owner = pieces.insert(pieces.end(), Piece{std::move(piece), 0});
        AddSlices(owner->bytes, owner);
        // While many slices wait, the writer of the pieces is held up. Without helpers, this thread deflates them.
        while (tasks.size() > kMostWaiting && !failure) {
            if (helpers.empty())
                RunNext(lock, own);
            else
                done.wait(lock);
        }
        RethrowFailure();
    }

    std::string Spare() override {
        const std::lock_guard lock(mutex);
        return TakeSpare();
    }

    std::size_t Lookback() const override { return kWindowSize; }

    // The pieces that come through writers are cut into slices here at once, and each writer deflates its pieces'
    // slices as their bytes come.
    void Expect(std::span<const std::uint64_t> sizes) override {
        const std::lock_guard lock(mutex);
        RethrowFailure();
        if (held)
            Queue({Task::Deflate, slices.size() - 1});
        held = false;
        for (const std::uint64_t size : sizes) {
            firstSlices.push_back(slices.size());
            for (std::uint64_t at = 0; at == 0 || at < size; at += kSliceSize)
                slices.push_back({.size = std::size_t(std::min<std::uint64_t>(size - at, kSliceSize)), .taken = true});
        }
    }

    std::unique_ptr<Gryph::PieceWriter> Writer() override { return std::make_unique<SliceWriter>(*this); }

    void Replay(const std::function<void(std::string_view)>& use) override {
        std::unique_lock lock(mutex);
        const std::size_t count = slices.size() - (held ? 1 : 0);
        for (std::size_t used = 0, asked = 0; used < count;) {
            RethrowFailure();
            for (; asked < count && asked < used + kMostUnpacked && slices[asked].state != State::Raw; ++asked) {
                if (slices[asked].taken)
                    Queue({Task::Expand, asked});
                else
                    slices[asked].state = State::Expanded;
            }
            if (Slice& slice = slices[used]; slice.state == State::Expanded) {
                lock.unlock();
                use(slice.taken ? slice.expanded : slice.bytes);
                lock.lock();
                Recycle(std::exchange(slice.expanded, {}));
                ++used;
            } else if (helpers.empty() && !tasks.empty()) {
                RunNext(lock, own);
            } else {
                done.wait(lock);
            }
        }
        RethrowFailure();
        if (held)
            use(slices.back().bytes);
    }

    Deflated Finish() {
        std::unique_lock lock(mutex);
        // An empty entry is one empty slice.
        if (!held)
            slices.emplace_back();
        slices.back().last = true;
        Queue({Task::Deflate, slices.size() - 1});
        held = false;
        while (!failure && (!tasks.empty() || running > 0)) {
            if (!tasks.empty())
                RunNext(lock, own);
            else
                done.wait(lock);
        }
        RethrowFailure();

        Deflated deflated;
        deflated.crc = crc32(0, nullptr, 0);
        for (Slice& slice : slices) {
            deflated.crc = crc32_combine(deflated.crc, slice.crc, slice.size);
            deflated.size += slice.size;
            deflated.compressedSize += slice.deflated.size();
            deflated.slices.push_back(std::move(slice.deflated));
        }
        return deflated;
    }

private:
    /// Deflates the slices of the pieces that one thread writes, as their bytes come.
    class SliceWriter final : public Gryph::PieceWriter {
    public:
        explicit SliceWriter(SliceDeflater& deflater) : deflater(deflater) {}

        void Begin(std::size_t index, std::string_view before) override {
            slice = deflater.firstSlices.at(index);
            // Unless this writer has just ended the piece before, `end` is that of another: of the entry's bytes
            // added before the pieces, or the end of that piece's last slice, which its writer then need not keep.
            if (slice == 0) {
                end.clear();
            } else if (index == 0 || index != piece + 1 || !ended) {
                Slice& last = deflater.slices[slice - 1];
                std::unique_lock lock(deflater.mutex);
                if (last.end.known || index == 0) {
                    const PackedEnd known = last.end;
                    lock.unlock();
                    if (!expander)
                        expander.emplace();
                    expander->Unpack(known, end);
                } else {
                    lock.unlock();
                    end = before.substr(before.size() - std::min(before.size(), last.size));
                    PackedEnd packed = compressor.Pack(end);
                    lock.lock();
                    if (!last.end.known)
                        last.end = std::move(packed);
                }
            }
            piece = index;
            ended = false;
            Open();
        }

        void Add(std::string_view bytes) override {
            while (!bytes.empty()) {
                if (filled == deflater.slices[slice].size) {
                    Close();
                    ++slice;
                    Open();
                }
                const std::string_view taken = bytes.substr(0, deflater.slices[slice].size - filled);
                compressor.Add(taken);
                crc = crc32(crc, reinterpret_cast<const Bytef*>(taken.data()), taken.size());
                if (filled < kWindowSize)
                    end.append(taken.substr(0, kWindowSize - filled));
                filled += taken.size();
                bytes.remove_prefix(taken.size());
            }
        }

        void End() override {
            Close();
            ended = true;
        }

    private:
        /// Begins the next slice, which refers back to `end`.
        void Open() {
            compressor.Begin(end);
            end.clear();
            filled = 0;
            crc = crc32(0, nullptr, 0);
        }
        void Close() {
            Slice& done = deflater.slices[slice];
            // Only a writer that wrote other bytes than it measured could end a slice elsewhere; the file would not
            // read back.
            if (filled != done.size)
                throw NoMemory();
            std::string deflated = compressor.End(false);
            if (filled >= kWindowSize)
                end = compressor.Window();
            PackedEnd packed = compressor.Pack(end);
            const std::lock_guard lock(deflater.mutex);
            done.deflated = std::move(deflated);
            done.crc = crc;
            if (!done.end.known)
                done.end = std::move(packed);
            done.state = State::Deflated;
        }

        SliceDeflater& deflater;
        SliceCompressor compressor;
        /// For the end of a slice that another writer deflated.
        std::optional<SliceExpander> expander;
        std::size_t piece = 0;
        bool ended = false;
        std::size_t slice = 0;
        std::size_t filled = 0;
        uLong crc = 0;
        /// Of the slice before, then of this slice as it comes: its first bytes, or once it is longer, its last.
        std::string end;
    };

    struct Piece {
        std::string bytes;
        std::size_t slicesLeft = 0;
    };
    using Pieces = std::list<Piece>;
    enum class State : char { Raw, Deflated, Expanded };
    struct Slice {
        /// Until it is deflated.
        std::string_view bytes;
        std::size_t size = 0;
        /// Whether the deflater holds the bytes, in a piece that is let go once its slices are deflated.
        bool taken = false;
        Pieces::iterator owner;
        /// Its last bytes, which the next slice may refer to.
        PackedEnd end;
        bool last = false;
        State state = State::Raw;
        std::string deflated;
        uLong crc = 0;
        /// Its bytes unpacked again.
        std::string expanded;
    };
    struct Task {
        enum Kind : char { Deflate, Expand } kind;
        std::size_t slice;
    };
    /// A thread's streams.
    struct Streams {
        std::optional<SliceCompressor> compressor;
        std::optional<SliceExpander> expander;
        /// The end of the slice before the one at hand, unpacked.
        std::string before;

        std::string_view Unpacked(const PackedEnd& end) {
            if (!expander)
                expander.emplace();
            expander->Unpack(end, before);
            return before;
        }
    };

    /// Slices that wait beyond these hold up the thread that adds more.
    static constexpr std::size_t kMostWaiting = kMostThreads;
    /// Slices unpacked ahead of the one handed back. Each is held whole, so fewer hold fewer bytes, but each slice is
    /// unpacked on one thread, and the one handed back is summed the faster for more: with 100,000 boxes, 6 hold 2 MB
    /// less than 8 and took no longer to hand back on a busy machine.
    static constexpr std::size_t kMostUnpacked = 6;

    void RethrowFailure() const {
        if (failure)
            std::rethrow_exception(failure);
    }

    /// Cuts bytes into slices, and queues the slice before each new one. Called with the lock held.
    void AddSlices(std::string_view bytes, std::optional<Pieces::iterator> owner) {
        for (; !bytes.empty(); bytes.remove_prefix(std::min(bytes.size(), kSliceSize))) {
            if (held)
                Queue({Task::Deflate, slices.size() - 1});
            const std::string_view slice = bytes.substr(0, kSliceSize);
            const std::string_view end = slice.substr(slice.size() - std::min(slice.size(), kWindowSize));
            if (!own.compressor)
                own.compressor.emplace();
            slices.push_back({.bytes = slice, .size = slice.size(), .end = own.compressor->Pack(end)});
            if (owner) {
                slices.back().taken = true;
                slices.back().owner = *owner;
                ++(*owner)->slicesLeft;
            }
            held = true;
        }
    }

    void Queue(Task task) {
        tasks.push_back(task);
        const std::size_t most = std::min(std::max(1u, std::thread::hardware_concurrency()), kMostThreads);
        if (helpers.size() + 1 < most && tasks.size() > helpers.size() - busy) {
            try {
                helpers.emplace_back([this] { Help(); });
            } catch (const std::system_error&) {
                // The threads that there are do the work.
            }
        }
        work.notify_one();
    }

    /// Runs the first task. Called and left with the lock held.
    void RunNext(std::unique_lock<std::mutex>& lock, Streams& streams) {
        const Task task = tasks.front();
        tasks.pop_front();
        Slice& slice = slices[task.slice];
        // Set before the slice could be deflated, and never changed after.
        const PackedEnd* end = task.slice > 0 ? &slices[task.slice - 1].end : nullptr;
        if (task.kind == Task::Expand)
            slice.expanded = TakeSpare();
        ++running;
        lock.unlock();
        std::exception_ptr thrown;
        try {
            const std::string_view before = end ? streams.Unpacked(*end) : "";
            if (task.kind == Task::Deflate) {
                if (!streams.compressor)
                    streams.compressor.emplace();
                slice.deflated = streams.compressor->Deflate(before, slice.bytes, slice.last);
                slice.crc = crc32(0, reinterpret_cast<const Bytef*>(slice.bytes.data()), slice.bytes.size());
            } else {
                if (!streams.expander)
                    streams.expander.emplace();
                // Room of a whole slice, so that it serves any slice after this one.
                slice.expanded.reserve(kSliceSize);
                slice.expanded.resize(slice.size);
                streams.expander->Expand(before, slice.deflated, slice.expanded);
            }
        } catch (...) {
            thrown = std::current_exception();
        }
        lock.lock();
        --running;
        if (thrown && !failure)
            failure = thrown;
        if (!thrown && task.kind == Task::Deflate) {
            slice.state = State::Deflated;
            if (slice.taken && --slice.owner->slicesLeft == 0) {
                Recycle(std::move(slice.owner->bytes));
                pieces.erase(slice.owner);
            }
        } else if (!thrown) {
            slice.state = State::Expanded;
        }
        done.notify_one();
    }

    void Help() {
        Streams streams;
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [&] { return stopping || !tasks.empty(); });
            if (stopping)
                return;
            ++busy;
            RunNext(lock, streams);
            --busy;
        }
    }

    /// Room for another piece or for unpacking. Called with the lock held.
    std::string TakeSpare() {
        if (spares.empty())
            return {};
        std::string spare = std::move(spares.back());
        spares.pop_back();
        return spare;
    }
    void Recycle(std::string room) {
        room.clear();
        if (room.capacity() >= kSliceSize && spares.size() < kMostSpares)
            spares.push_back(std::move(room));
    }

    /// Room kept for reuse, more than are in flight at a time, so that a large entry's pieces are allocated and touched
    /// once rather than once each.
    static constexpr std::size_t kMostSpares = 8 * kMostThreads;

    std::mutex mutex;
    /// Helpers wait for tasks, and the thread that adds the bytes for tasks to be done.
    std::condition_variable work;
    std::condition_variable done;
    Pieces pieces;
    /// A deque keeps each slice where it is while more are added.
    std::deque<Slice> slices;
    /// Whether the last slice waits for the next, or for the end.
    bool held = false;
    /// Of pieces that come through writers: the slice that each begins with.
    std::vector<std::size_t> firstSlices;
    std::deque<Task> tasks;
    std::size_t running = 0;
    std::size_t busy = 0;
    std::vector<std::string> spares;
    std::exception_ptr failure;
    bool stopping = false;
    /// The streams of the thread that adds the bytes.
    Streams own;
    std::vector<std::jthread> helpers;
};

Deflated Deflate(const ZipEntry& entry) {
    SliceDeflater deflater;
    for (std::string_view piece : entry.pieces)
        deflater.Add(piece);
    if (entry.write)
        entry.write(deflater);
    return deflater.Finish();
}

/// Hands libzip an entry that is deflated already, which it then copies as it is.
class DeflatedSource {
public:
    explicit DeflatedSource(Deflated deflated) : deflated(std::move(deflated)) { zip_error_init(&error); }
    ~DeflatedSource() { zip_error_fini(&error); }

    static zip_int64_t Serve(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        return static_cast<DeflatedSource*>(state)->Answer(data, length, command);
    }

private:
    zip_int64_t Answer(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
        case ZIP_SOURCE_OPEN: slice = offset = 0; return 0;
        case ZIP_SOURCE_READ: return Read(static_cast<char*>(data), length);
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            auto* status = static_cast<zip_stat_t*>(data);
            zip_stat_init(status);
            status->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
            status->size = deflated.size;
            status->comp_size = deflated.compressedSize;
            status->comp_method = ZIP_CM_DEFLATE;
            status->crc = deflated.crc;
            return sizeof *status;
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&error, data, length);
        case ZIP_SOURCE_FREE: delete this; return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    }

    zip_int64_t Read(char* data, zip_uint64_t length) {
        zip_uint64_t copied = 0;
        for (; copied < length && slice < deflated.slices.size(); offset = 0, ++slice) {
            const std::string& bytes = deflated.slices[slice];
            const std::size_t taken = std::min<std::size_t>(length - copied, bytes.size() - offset);
            bytes.copy(data + copied, taken, offset);
            copied += taken;
            if ((offset += taken) < bytes.size())
                break;
        }
        return copied;
    }

    Deflated deflated;
    std::size_t slice = 0;
    std::size_t offset = 0;
    zip_error_t error;
};

bool AddEntry(zip* archive, const std::string& name, Deflated deflated) {
    auto* state = new DeflatedSource(std::move(deflated));
    zip_source_t* source = zip_source_function(archive, DeflatedSource::Serve, state);
    if (!source) {
        delete state;
        return false;
    }
    if (zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) >= 0)
        return true;
    zip_source_free(source);
    return false;
}

/// Hands back to the system what the deflating threads freed: their streams and slices lie in arenas of their own,
/// which the allocator would keep resident for threads that have ended, about 10 MB for 100,000 boxes.
void GiveBackFreed() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

ZipEntry::ZipEntry(std::string name, std::string bytes) : name(std::move(name)) {
    pieces.push_back(std::move(bytes));
}

ZipEntry::ZipEntry(std::string name, std::vector<std::string> pieces)
    : name(std::move(name)), pieces(std::move(pieces)) {}

ZipEntry::ZipEntry(std::string name, std::function<void(Gryph::PieceSink&)> write)
    : name(std::move(name)), write(std::move(write)) {}

ZipEntry ZipEntry::Made(std::string name, std::function<std::string()> make) {
    ZipEntry entry(std::move(name), std::vector<std::string>());
    entry.make = std::move(make);
    return entry;
}

ZipReader::ZipReader(const std::string& path)
    : archive(nullptr, zip_discard),
      sizeLimit(std::max<std::uint64_t>(kAlwaysAllowedSize, QFileInfo(path.c_str()).size() * kLargestRatio)) {
    RequireReadableFile(path);
    if (!QFileInfo(path.c_str()).isReadable())
        throw Gryph::Error(Tr("The file cannot be read."));
    archive = Open(path, ZIP_RDONLY);
    if (!archive)
        throw Gryph::Error(Tr("The file is damaged, or is not of the type that its name says."));
    // An entry is found by its name, so a second of the same name would be read by one program and not another.
    std::set<std::string> names;
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive.get(), 0); ++index)
        if (const char* name = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS); name && !names.insert(name).second)
            throw Gryph::Error(
                QTr("The file is damaged: it holds two entries named %1.").arg(QString::fromUtf8(name)).toStdString());
}

std::optional<std::string> ZipReader::Read(const std::string& name) const {
    std::optional<std::string> bytes;
    ReadInPieces(name, [&](std::uint64_t size, const std::function<std::string_view()>& more) {
        bytes.emplace().reserve(size);
        for (std::string_view piece; !(piece = more()).empty();)
            *bytes += piece;
    });
    return bytes;
}

bool ZipReader::ReadInPieces(const std::string& name, const PieceReader& use) const {
    zip_stat_t status;
    if (zip_stat(archive.get(), name.c_str(), 0, &status) != 0)
        return false;
    const Gryph::Error damaged(
        QTr("The file is damaged: its entry %1 cannot be read.").arg(name.c_str()).toStdString());
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive.get(), status.index, 0),
                                                                 zip_fclose);
    if (!file || status.size > sizeLimit)
        throw damaged;

    // The checksum is compared on reading past the end.
    std::string piece(std::clamp<std::uint64_t>(status.size, 1, kSliceSize), '\0');
    std::uint64_t unpacked = 0;
    use(status.size, [&] {
        const zip_int64_t size = zip_fread(file.get(), piece.data(), piece.size());
        if (size < 0 || (unpacked += size) > status.size || (size == 0 && unpacked < status.size))
            throw damaged;
        return std::string_view(piece.data(), size);
    });
    return true;
}

void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    std::string reason;
    const auto written = FileSystem::ReplaceFileSafely(path, [&](const std::string& temporary) {
        Archive archive = Open(temporary, ZIP_CREATE | ZIP_TRUNCATE);
        if (!archive)
            return false;
        // The entries that are written as they are packed start first, each on a thread of its own, and this thread
        // makes and packs the others meanwhile. A stream that is still running when one fails is waited for.
        std::vector<std::future<Deflated>> streams;
        for (const ZipEntry& entry : entries)
            if (entry.write)
                streams.push_back(std::async(std::launch::async, [&entry] { return Deflate(entry); }));
        auto stream = streams.begin();
        const auto add = [&](const ZipEntry& entry) {
            if (entry.write)
                return AddEntry(archive.get(), entry.name, (stream++)->get());
            if (!entry.make)
                return AddEntry(archive.get(), entry.name, Deflate(entry));
            const ZipEntry made(entry.name, entry.make());
            return made.pieces.front().empty() || AddEntry(archive.get(), entry.name, Deflate(made));
        };
        if (std::ranges::all_of(entries, add) && zip_close(archive.get()) == 0)
            return archive.release() != nullptr; // Closing has freed it.
        reason = zip_strerror(archive.get());
        return false;
    });
    GiveBackFreed();
    if (!written)
        throw Gryph::Error(reason.empty() ? written.error : reason);
}

} // namespace Velmo::Files
