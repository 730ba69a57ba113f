#pragma once

#include "gryph/model/Model.h"

#include <functional>
#include <string_view>

namespace Gryph {

class PieceSink;

/// The version of the binary form. A newer major version is refused.
inline constexpr std::uint64_t kDatabaseMajorVersion = 1;
inline constexpr std::uint64_t kDatabaseMinorVersion = 0;

/// The model in its compact binary form, textures included, with all ids. With deltas, undo and redo work after
/// reading, under the same delta ids; without, histories that are placed nowhere are left out. Edits of a transaction
/// that is still open are not written.
std::string WriteModel(const Model& model, bool withDeltas);
/// The records that a thread writes at a time.
inline constexpr std::size_t kRecordsPerRun = 1 << 16;

/// The same bytes in pieces, handed to `sink` as they are written, for a large model that is written straight to a
/// file: only a few runs' bytes are held at a time. The model is written on several threads, in runs of about
/// `runSize` records, and must not change meanwhile.
void WriteModelInPieces(const Model& model, bool withDeltas, PieceSink& sink, std::size_t runSize = kRecordsPerRun);
/// The pieces all at once.
std::vector<std::string> WriteModelInPieces(const Model& model, bool withDeltas, std::size_t runSize = kRecordsPerRun);

/// Reads bytes that may be hostile into a new model, which is left null if they are truncated, corrupt or newer.
Result ReadModel(std::string_view bytes, std::unique_ptr<Model>& model);
/// The same from a stream of `size` bytes that `more` hands over in pieces, each valid until the next call, with an
/// empty one after the last: the bytes are never held whole.
Result ReadModel(std::uint64_t size, std::function<std::string_view()> more, std::unique_ptr<Model>& model);

} // namespace Gryph
