#pragma once

#include "core/document/Document.h"
#include "gryph/model/Transaction.h"
#include "gryph/topology/BodyShape.h"

#include <string>

namespace Velmo::Files {

/// The model that a reader builds, apart from the open one. Bad data throws Gryph::Error.
class ImportedModel {
public:
    Gryph::History& Root() { return content.model->Root(); }

    /// `texturePath` may be empty; a file that is missing, or no picture, is left out.
    Gryph::ObjectID AddMaterial(Gryph::MaterialData material, const std::string& texturePath);
    /// Takes a mesh of any kind, in feet.
    Gryph::ObjectID AddMesh(Gryph::Record mesh, const std::string& name, Gryph::ObjectID material = Gryph::INVALID_ID) {
        return AddMesh(Root(), std::move(mesh), name, material);
    }
    /// The same in a history of the model, such as a group's definition.
    Gryph::ObjectID AddMesh(Gryph::History& history, Gryph::Record mesh, const std::string& name,
                            Gryph::ObjectID material = Gryph::INVALID_ID);
    /// Takes solids in feet, with their attributes.
    void AddBodies(std::span<const Gryph::BodyShape> bodies);
    /// Takes a body in feet; `layer` may be `INVALID_ID`. A shape with neither faces nor edges is left out.
    void AddBody(const Gryph::BodyShape& body, const std::string& name, Gryph::ObjectID layer);
    Gryph::ObjectID AddLayer(Gryph::LayerData layer);

    /// Hands the model over. Throws when it has no geometry.
    Document::Content Finish();

private:
    Document::Content content;
    Gryph::Transaction transaction{*content.model};
};

} // namespace Velmo::Files
