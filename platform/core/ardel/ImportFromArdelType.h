#pragma once

namespace Velmo::Ardel {

/// How Ardel started Velmo, which decides what becomes of the start-up file and of a save.
enum class ImportFromArdelType {
    None = 0,        ///< not linked
    Context = 1,     ///< -v: the file is surroundings to draw in, and chosen objects are sent back
    NewLink = 2,     ///< -y: the file is surroundings, and the first save links the sketch into Ardel
    EditingLink = 3, ///< -x: the file is a sketch that Ardel links, and each save updates the link
};

} // namespace Velmo::Ardel
