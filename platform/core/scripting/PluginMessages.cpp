#include "core/scripting/PluginMessages.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kUninstallPlugin);
VELMO_DEFINE_MESSAGE(kCreatePanel);
VELMO_DEFINE_MESSAGE(kCreateToolbar);

} // namespace Velmo
