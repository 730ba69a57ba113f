#include "core/app/Settings.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kTouchEnabledChanged);

} // namespace Velmo
