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
#include <list>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <zip.h>
#include <zlib.h>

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

/// Deflates slices one after another with the same stream and room, which a new stream for each would allocate and
/// clear again.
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
        if (deflateReset(&stream) != Z_OK)
            throw NoMemory();
        if (!before.empty())
            deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(before.data()), before.size());
        if (const std::size_t bound = deflateBound(&stream, slice.size()) + 16; room.size() < bound)
            room.resize(bound);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(slice.data()));
        stream.avail_in = slice.size();
        int status = Z_OK;
        do {
            if (stream.total_out == room.size())
                room.resize(2 * room.size());
            stream.next_out = reinterpret_cast<Bytef*>(room.data() + stream.total_out);
            stream.avail_out = room.size() - stream.total_out;
            status = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        } while (status == Z_OK && (last || stream.avail_out == 0));
        if (status != (last ? Z_STREAM_END : Z_OK))
            throw NoMemory();
        return {room.data(), stream.total_out};
    }

private:
    z_stream stream{};
    std::vector<char> room;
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

private:
    z_stream stream{};
};

/// Deflates an entry's bytes as they come, slice by slice on several threads. A slice is deflated once the next has
/// come, as the last ends the stream, and a piece that the deflater took is let go, or lent to the next piece, once
/// its slices are deflated: of a large entry only a few pieces are held, with the deflated slices and the end of each
/// slice, which the next refers back to. For the checksum that a model stream ends with, the bytes are unpacked again.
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

    void Replay(const std::function<void(std::string_view)>& use) override {
        std::unique_lock lock(mutex);
        const std::size_t count = slices.size() - (held ? 1 : 0);
        for (std::size_t used = 0, asked = 0; used < count;) {
            RethrowFailure();
            for (; asked < count && asked < used + kMostWaiting && slices[asked].state != State::Raw; ++asked) {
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
        std::string end;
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
    };

    /// Slices that wait beyond these hold up the thread that adds more, and as many are unpacked ahead of the one that
    /// is handed back.
    static constexpr std::size_t kMostWaiting = kMostThreads;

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
            slices.push_back({.bytes = slice, .size = slice.size(), .end = std::string(end)});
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
        const std::string_view before = task.slice > 0 ? std::string_view(slices[task.slice - 1].end) : "";
        if (task.kind == Task::Expand)
            slice.expanded = TakeSpare();
        ++running;
        lock.unlock();
        std::exception_ptr thrown;
        try {
            if (task.kind == Task::Deflate) {
                if (!streams.compressor)
                    streams.compressor.emplace();
                slice.deflated = streams.compressor->Deflate(before, slice.bytes, slice.last);
                slice.crc = crc32(0, reinterpret_cast<const Bytef*>(slice.bytes.data()), slice.bytes.size());
            } else {
                if (!streams.expander)
                    streams.expander.emplace();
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

bool AddEntry(zip* archive, const ZipEntry& entry) {
    auto* state = new DeflatedSource(Deflate(entry));
    zip_source_t* source = zip_source_function(archive, DeflatedSource::Serve, state);
    if (!source) {
        delete state;
        return false;
    }
    if (zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) >= 0)
        return true;
    zip_source_free(source);
    return false;
}

} // namespace

ZipEntry::ZipEntry(std::string name, std::string bytes) : name(std::move(name)) {
    pieces.push_back(std::move(bytes));
}

ZipEntry::ZipEntry(std::string name, std::vector<std::string> pieces)
    : name(std::move(name)), pieces(std::move(pieces)) {}

ZipEntry::ZipEntry(std::string name, std::function<void(Gryph::PieceSink&)> write)
    : name(std::move(name)), write(std::move(write)) {}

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
        const auto add = [&](const ZipEntry& entry) { return AddEntry(archive.get(), entry); };
        if (std::ranges::all_of(entries, add) && zip_close(archive.get()) == 0)
            return archive.release() != nullptr; // Closing has freed it.
        reason = zip_strerror(archive.get());
        return false;
    });
    if (!written)
        throw Gryph::Error(reason.empty() ? written.error : reason);
}

} // namespace Velmo::Files
