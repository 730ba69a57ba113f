#pragma once

#include "core/messages/Message.h"

#include <string>
#include <vector>

namespace Velmo {

extern const Message<> kSampleMaterialsLocationsChanged;

namespace SampleMaterials {

/// The folders that the user has linked as sources of materials. They are kept in the settings.
std::vector<std::string> GetSampleMaterialsDirectories();
void SetSampleMaterialsDirectories(const std::vector<std::string>& folders);

} // namespace SampleMaterials
} // namespace Velmo
