#include "core/properties/FamilyInformation.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kArdelFamilyInfoChanged);

} // namespace Velmo
