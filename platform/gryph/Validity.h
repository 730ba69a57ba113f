#pragma once

#include "gryph/Ids.h"
#include "gryph/Result.h"

namespace Gryph {

class History;
struct Change;
struct Record;

/// Lists what is wrong in the history and in the groups placed in it: broken links, loops that do not close, faces
/// that are not flat, edges without length, groups that contain themselves. Open and non-manifold bodies are sound.
Result APICheckHistoryValidityReadOnly(HistoryID history, std::vector<Result>& problems);

/// Throws `Error` unless the record's data is usable and its links lead to fitting records that link back.
void CheckRecord(const History& history, const Record& record);
/// The same for every record that was replaced, and for its former neighbours.
void CheckChanges(const History& history, const std::vector<Change>& changes);
/// The part of that check which needs no other record.
void CheckData(const Record& record);

} // namespace Gryph
