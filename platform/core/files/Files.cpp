#include "core/files/Files.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kNewModelRequested);
VELMO_DEFINE_MESSAGE(kOpenFileComplete);
VELMO_DEFINE_MESSAGE(kSaveRequested);
VELMO_DEFINE_MESSAGE(kSaveLocallyRequested);
VELMO_DEFINE_MESSAGE(kSaveLocallyWithHistoryRequested);
VELMO_DEFINE_MESSAGE(kSaveCompleted);

} // namespace Velmo
