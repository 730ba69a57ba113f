#pragma once

// The kernel's geometric value types, in one include.
#include "gryph/math/Interval3d.h"
#include "gryph/math/Plane.h"
#include "gryph/math/Transf3d.h"
#include "gryph/math/Vector.h"
