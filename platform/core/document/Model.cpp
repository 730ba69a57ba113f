/*
 * Defines messages that Model.h declares, for the code that sends or hears them.
 */
#include "core/document/Model.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kModelChanged);
VELMO_DEFINE_MESSAGE(kLoadComplete);
VELMO_DEFINE_MESSAGE(kSceneModifiedStateChanged);
VELMO_DEFINE_MESSAGE(kUnitTypeChanged);
VELMO_DEFINE_MESSAGE(kHistoryDeletedForModelTreeOnly);

} // namespace Velmo
