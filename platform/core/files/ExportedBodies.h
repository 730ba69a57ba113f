#pragma once

#include "core/files/FileFormat.h"
#include "gryph/topology/BodyShape.h"

namespace Velmo::Files {

struct ExportedLayer {
    std::string name;
    bool displayed = true;
};

/// One placement of a body, or a mesh as a body of triangles.
struct ExportedBody {
    std::string name;
    /// In world coordinates and the file's unit.
    Gryph::BodyShape shape;
    /// Its place in the list of layers: its own layer, or else that of its outermost instance; -1 for none.
    int layer = -1;
};

struct ExportedBodies {
    std::vector<ExportedLayer> layers;
    std::vector<ExportedBody> bodies;
};

/// The request's bodies and meshes through all instances, and the model's layers in their order. Throws when there is
/// nothing to write.
ExportedBodies CollectExportedBodies(const WriteRequest& request);

} // namespace Velmo::Files
