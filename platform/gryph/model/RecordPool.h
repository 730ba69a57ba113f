#pragma once

#include "gryph/model/Record.h"

namespace Gryph {

/// Like `std::make_shared`, but from a pool on huge pages. A large model is mostly records, and with ordinary pages
/// most of the time that it takes to build or read one goes to page faults. Freed records are used again.
std::shared_ptr<Record> AllocateRecord(Record&& record = {});

} // namespace Gryph
