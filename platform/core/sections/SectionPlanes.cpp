#include "core/sections/SectionPlanes.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kSectionPlanesChanged);

} // namespace Velmo
