#include "core/properties/ProjectProperties.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kProjectPropertiesChanged);

} // namespace Velmo
