#include "core/levels/Levels.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kLevelManagerChanged);

} // namespace Velmo
