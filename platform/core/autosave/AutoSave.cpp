#include "core/autosave/AutoSave.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kAutoSaveRequested);

} // namespace Velmo
