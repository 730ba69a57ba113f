#pragma once

#include "core/files/FileFormat.h"
#include "gryph/ObjectData.h"
#include "gryph/display/Tessellation.h"

#include <functional>
#include <string>

namespace Velmo::Files {

/// One placement of a body or mesh, ready for a format without instances.
struct ExportedShape {
    /// The object's own name, or one made of its type and id.
    std::string name;
    /// In world coordinates and the file's unit, anticlockwise also under a mirror. A patch without a front material of
    /// its own has that of the enclosing instance. Materials are records of the model's root.
    Gryph::Tessellation geometry;
};

/// The element's own name; for an instance without one, its group's; otherwise one made of its type and id.
std::string ExportedName(const Gryph::History& history, const Gryph::Record& element);

/// Whether the element is an instance of a section plane, which cuts the view, not the building: exports leave it out.
bool IsSectionPlane(const Gryph::History& history, const Gryph::Record& element);

/// The material's colour texture, which is its texture without a role; null for none or for no material.
const Gryph::TextureData* FindColorTexture(const Gryph::History& root, Gryph::ObjectID material);

/// Visits every body and mesh of the request's model, through all instances. Placed images are left out.
void VisitExportedShapes(const WriteRequest& request, Gryph::TessellationDetail detail,
                         const std::function<void(const ExportedShape&)>& visit);

} // namespace Velmo::Files
