#include "core/files/ZipArchive.h"

#include "core/files/FileFormat.h"
#include "core/system/FileSystem.h"
#include "core/system/SafeFile.h"
#include "gryph/Result.h"
#include "lingvel/I18N.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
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

/// Deflates slices one after another with the same stream and room, which a new stream for each would allocate and
/// clear again.
class SliceCompressor {
public:
    SliceCompressor() {
        if (deflateInit2(&stream, kFastestCompression, Z_DEFLATED, kRawDeflate, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
            Z_OK)
            throw Gryph::Error(Tr("There is not enough memory to compress the file."));
    }
    SliceCompressor(const SliceCompressor&) = delete;
    ~SliceCompressor() { deflateEnd(&stream); }

    /// Deflates one slice as a part of the whole stream: it may refer to the bytes before it, and all but the last end
    /// on a byte boundary, with an empty stored block, so that the next can follow at once.
    std::string Deflate(std::string_view before, std::string_view slice, bool last) {
        if (deflateReset(&stream) != Z_OK)
            throw Gryph::Error(Tr("There is not enough memory to compress the file."));
        before = before.substr(before.size() - std::min(before.size(), kWindowSize));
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
            throw Gryph::Error(Tr("There is not enough memory to compress the file."));
        return {room.data(), stream.total_out};
    }

private:
    z_stream stream{};
    std::vector<char> room;
};

Deflated Deflate(const ZipEntry& entry) {
    std::vector<std::string_view> slices;
    for (std::string_view piece : entry.pieces)
        for (; !piece.empty(); piece.remove_prefix(std::min(piece.size(), kSliceSize)))
            slices.push_back(piece.substr(0, kSliceSize));
    if (slices.empty())
        slices.emplace_back();

    Deflated deflated;
    deflated.slices.resize(slices.size());
    std::vector<uLong> crcs(slices.size());
    std::atomic<std::size_t> next = 0;
    std::exception_ptr failure;
    std::atomic<bool> failed = false;
    const auto work = [&] {
        // Each thread deflates its slices with a stream of its own.
        std::optional<SliceCompressor> compressor;
        for (std::size_t i; !failed && (i = next++) < slices.size();) {
            try {
                if (!compressor)
                    compressor.emplace();
                deflated.slices[i] = compressor->Deflate(i > 0 ? slices[i - 1] : "", slices[i], i + 1 == slices.size());
            } catch (...) {
                if (!failed.exchange(true))
                    failure = std::current_exception();
            }
            crcs[i] = crc32(0, reinterpret_cast<const Bytef*>(slices[i].data()), slices[i].size());
        }
    };
    {
        const unsigned helpers =
            std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), kMostThreads, slices.size()}) - 1;
        std::vector<std::jthread> threads;
        try {
            for (unsigned i = 0; i < helpers; ++i)
                threads.emplace_back(work);
        } catch (const std::system_error&) {
            // The threads that there are deflate the slices.
        }
        work();
    }
    if (failure)
        std::rethrow_exception(failure);

    deflated.crc = crc32(0, nullptr, 0);
    for (std::size_t i = 0; i < slices.size(); ++i) {
        deflated.crc = crc32_combine(deflated.crc, crcs[i], slices[i].size());
        deflated.size += slices[i].size();
        deflated.compressedSize += deflated.slices[i].size();
    }
    return deflated;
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
