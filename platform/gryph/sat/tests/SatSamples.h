#pragma once

#include <string>

// Solids as SAT text, for the reader's tests and for those of importing.
namespace Gryph::SatSamples {

inline const std::string kHeader = "400 0 1 0\n4 test 4 test 4 test\n304.8 1e-06 1e-10\n";

/// Radius 5 and height 10, in version 4's layout: two discs, and a side without a seam.
inline const std::string kCylinder = kHeader + R"(body $-1 $1 $-1 $-1 #
lump $-1 $-1 $2 $0 #
shell $-1 $-1 $-1 $3 $-1 $1 #
face $-1 $4 $6 $2 $-1 $14 reversed single #
face $-1 $5 $7 $2 $-1 $15 forward single #
face $-1 $-1 $8 $2 $-1 $16 forward single #
loop $-1 $-1 $10 $3 #
loop $-1 $-1 $11 $4 #
loop $-1 $9 $12 $5 #
loop $-1 $-1 $13 $5 #
coedge $-1 $10 $10 $12 $17 reversed $6 $-1 #
coedge $-1 $11 $11 $13 $18 forward $7 $-1 #
coedge $-1 $12 $12 $10 $17 forward $8 $-1 #
coedge $-1 $13 $13 $11 $18 reversed $9 $-1 #
plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #
plane-surface $-1 0 0 10 0 0 1 1 0 0 forward_v I I I I #
cone-surface $-1 0 0 0 0 0 1 5 0 0 1 I I 0 1 5 forward I I I I #
edge $-1 $19 $19 $10 $21 forward #
edge $-1 $20 $20 $11 $22 forward #
vertex $-1 $17 $23 #
vertex $-1 $18 $24 #
ellipse-curve $-1 0 0 0 0 0 1 5 0 0 1 I I #
ellipse-curve $-1 0 0 10 0 0 1 5 0 0 1 I I #
point $-1 5 0 0 #
point $-1 5 0 10 #
End-of-ACIS-data
)";

} // namespace Gryph::SatSamples
