#include "core/layers/Layers.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kLayerManagerChanged, [](const MessagePayloadStruct&) { return json::object(); });
VELMO_DEFINE_MESSAGE(kLayerVisibilityChanged);

} // namespace Velmo
