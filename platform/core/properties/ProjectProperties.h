#pragma once

#include "core/messages/Message.h"

/// The figures of the brief, in square feet. They are saved with the sketch, and each change is one undo step.
namespace Velmo {

struct Area;

/// The target area, the site area, the location or the unit changed.
extern const Message<> kProjectPropertiesChanged;

double GetProjectTargetArea();
double GetProjectSiteArea();

/// False for a negative area.
bool SetProjectTargetArea(double area);
bool SetProjectSiteArea(double area);

/// The gross area over the site area; 0 without a site area.
double GetFloorAreaRatio();

Area GetPropertiesArea();

} // namespace Velmo
