#include "core/selection/Selection.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kSelectionsChanged);
VELMO_DEFINE_MESSAGE(kObjectsPreselect);

} // namespace Velmo
