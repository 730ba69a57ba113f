#pragma once

#include "core/files/ImportedModel.h"

#include <map>
#include <string>

namespace Velmo::Files {

/// The material libraries of an OBJ file that is being read. A material enters the model when it is first used.
class ObjMaterials {
public:
    ObjMaterials(ImportedModel& model, std::string folder) : model(model), folder(std::move(folder)) {}

    /// Takes the text after "mtllib". A missing library is no error; its faces then have no material.
    void AddLibraries(const std::string& names);
    /// INVALID_ID for a name that no library has.
    Gryph::ObjectID Use(const std::string& name);

private:
    struct Entry {
        Gryph::MaterialData data;
        std::string texturePath;
        Gryph::ObjectID id = Gryph::INVALID_ID;
    };

    bool AddLibrary(const std::string& name);

    ImportedModel& model;
    std::string folder;
    std::set<std::string> libraries;
    std::map<std::string, Entry> entries;
};

} // namespace Velmo::Files
