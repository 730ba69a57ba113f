#include "core/app/Testing.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kTestRunning);

} // namespace Velmo
