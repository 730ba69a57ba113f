#pragma once

#include "gryph/math/Vector.h"
#include "gryph/tools/ToolOption.h"
#include "lingvel/I18N.h"

#include <memory>

namespace Velmo {

/// An option for a length that must be above zero. The variable must outlive it.
inline std::shared_ptr<Gryph::Tools::ToolOption> MakeLengthOption(const std::string& title, double& feet) {
    return std::make_shared<Gryph::Tools::ToolOptionLinearDimensionText>(title, feet, [](double wanted) {
        return std::isfinite(wanted) && wanted > Gryph::kTolerance ? "" : Tr("The length must be greater than zero.");
    });
}

} // namespace Velmo
