#include "core/groupedit/GroupEdit.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kInContextEditing);
VELMO_DEFINE_MESSAGE(kShowEditedGroupOnlyChanged);

} // namespace Velmo
