#include "core/undo/UndoManagement.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kUndoRedoAvailabilityChanged);
VELMO_DEFINE_MESSAGE(kUndoManagerUpdate);
VELMO_DEFINE_MESSAGE(kUndoManagerDeleteAllRedo);
VELMO_DEFINE_MESSAGE(kUndoManagerStateAdded);
VELMO_DEFINE_MESSAGE(kUndoManagerStateNameChange);
VELMO_DEFINE_MESSAGE(kUndoRedoExecuted);
VELMO_DEFINE_MESSAGE(kUndoRedoPerHistory);
VELMO_DEFINE_MESSAGE(kUndoRedoMultipleHistoriesEnded);

} // namespace Velmo
