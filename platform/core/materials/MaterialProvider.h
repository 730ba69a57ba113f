#pragma once

#include "core/materials/MaterialData.h"
#include "core/messages/Message.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmo {

struct Area;

/// Which library a material call is about. Only the sketch's own exists.
using LibraryType = int;
inline constexpr LibraryType kSketchLibrary = 0;

/// A material of the sketch's library: the id of its record in the kernel's root history.
using MaterialID = std::uint64_t;
/// No material, or the default one.
inline constexpr MaterialID kNoMaterial = ~MaterialID{0};

/// Materials were added, deleted, renamed or reordered, by whatever cause, undo included.
extern const Message<> kMaterialManagerChanged;
/// What one material looks like changed.
extern const Message<MaterialID> kMaterialDataChanged;

/// The sketch's materials: one ordered list that serves all groups. Every change is one undo step.
namespace MaterialProvider {

/// In the order of the list.
std::vector<MaterialID> GetMaterials(LibraryType library);
bool IsValidMaterial(LibraryType library, MaterialID material);
/// False, leaving `name` alone, when there is no such material.
bool GetMaterialName(LibraryType library, MaterialID material, std::string& name);
/// Empty when there is no such material.
std::string GetMaterialName(LibraryType library, MaterialID material);
/// False, leaving `data` alone, when there is no such material.
bool GetMaterialData(LibraryType library, MaterialID material, Materials::MaterialData& data);
/// A name that is blank or taken keeps the material's own.
bool SetMaterialData(LibraryType library, MaterialID material, const Materials::MaterialData& data);
/// Appends a material; a name that is blank or taken is made unique. `kNoMaterial` when it cannot be made.
MaterialID CreateMaterial(LibraryType library, const Materials::MaterialData& data);
/// What used them then has none; one undo step brings them back.
void DeleteMaterials(LibraryType library, const std::vector<MaterialID>& materials);

/// `base`, or with a number after it, such that no material has it; "Material N" for a blank base.
std::string GetNewMaterialName(LibraryType library, const std::string& base);
/// False, with a message for the user, for a name that is blank or belongs to another material.
bool IsValidMaterialName(LibraryType library, MaterialID material, const std::string& name, std::string& message);
/// A PNG picture of the material, kept until it changes.
bool GetMaterialPreviewImage(LibraryType library, MaterialID material, std::vector<char>& bytes);

Area GetArea();

} // namespace MaterialProvider
} // namespace Velmo
