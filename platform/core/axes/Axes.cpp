#include "core/axes/Axes.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kLCSChanged);

} // namespace Velmo
