#pragma once

// The kernel's API on the current model, in one include. Modelling operations are in operations/Operations.h.
#include "gryph/Attributes.h"
#include "gryph/Geometry.h"
#include "gryph/Groups.h"
#include "gryph/Histories.h"
#include "gryph/Images.h"
#include "gryph/Layers.h"
#include "gryph/Levels.h"
#include "gryph/Materials.h"
#include "gryph/Measures.h"
#include "gryph/Meshes.h"
#include "gryph/Objects.h"
#include "gryph/Primitives.h"
#include "gryph/Utils.h"
#include "gryph/Validity.h"
