#pragma once

#include "core/document/Document.h"
#include "gryph/model/Transaction.h"

#include <string>

namespace Velmo::Files {

/// The model that a reader builds, apart from the open one. Bad data throws Gryph::Error.
class ImportedModel {
public:
    Gryph::History& Root() { return content.model->Root(); }

    /// `texturePath` may be empty; a file that is missing, or no picture, is left out.
    Gryph::ObjectID AddMaterial(Gryph::MaterialData material, const std::string& texturePath);
    /// Takes a mesh of any kind, in feet.
    Gryph::ObjectID AddMesh(Gryph::Record mesh, const std::string& name, Gryph::ObjectID material = Gryph::INVALID_ID);

    /// Hands the model over. Throws when it has no geometry.
    Document::Content Finish();

private:
    Document::Content content;
    Gryph::Transaction transaction{*content.model};
};

} // namespace Velmo::Files
