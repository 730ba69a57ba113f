#pragma once

#include "core/files/FileFormat.h"

namespace Velmo::Files {

/// Reads the solids of a SAT file in the unit its header names, faceting curves at the sketch's two qualities.
Document::Content ReadSat(const ReadRequest& request);
/// Writes every face as a planar face with its holes, in the sketch's unit.
void WriteSat(const WriteRequest& request);

} // namespace Velmo::Files
