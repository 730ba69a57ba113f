#pragma once

#include "core/materials/MaterialProvider.h"
#include "gryph/GroupInstancePath.h"

#include <cstddef>
#include <set>
#include <vector>

/// How the sketch uses its materials: painting, what is painted with what, the order of the list, and the live look
/// of a material while it is edited.
namespace Velmo::SketchMaterials {

/// Whether anything placed in the sketch is painted with it.
bool IsMaterialUsed(MaterialID material);
/// Replaces the set by the front materials of the objects: of a body, those of its faces. The default material, for
/// objects without one, is left out.
void GetMaterialIDsFromObjects(const Gryph::GroupInstancePaths& objects, std::set<MaterialID>& materials);
/// Paints the fronts of the objects: a face, mesh or instance itself, the faces of a body, and of a face's or edge's
/// body. `placement`, unless it is the identity, also places the texture on the faces. One undo step.
bool AssignMaterialToObjects(MaterialID material, const Gryph::GroupInstancePaths& objects,
                             const Gryph::Transf3d& placement);
/// Paints the objects as above, on the front or the back.
bool Paint(MaterialID material, const Gryph::GroupInstancePaths& objects, bool back, const Gryph::Transf3d& placement);
/// The faces, meshes and instances of the group being edited that wear one of the materials.
Gryph::GroupInstancePaths GetAllObjectsUsingMaterials(const std::vector<MaterialID>& materials);
/// Moves a material so that it ends up at `index` of the list. One out of range changes nothing.
bool ChangeMaterialOrder(MaterialID material, std::uint64_t index);
/// Equal for materials that look alike; the name does not count.
std::size_t HashValueForMaterialData(const Materials::MaterialData& data);
/// The default material: white, or the colour of faces that have none, front or `back`.
void GetDefaultMaterialData(Materials::MaterialData& data, bool back);
/// The sketch's material of a kernel material, which materials of every history share.
MaterialID GetSketchMaterialFromGryphMaterial(Gryph::HistoryID history, Gryph::ObjectID material);

/// Shows the material in the view with these values at once, without changing the model; null leaves a value as it
/// is, and an empty image takes it away. Scales are in feet. Nothing happens for a material that is not the sketch's.
void UpdateMaterialFromParameters(MaterialID material, const Gryph::Color* color, const float* gloss,
                                  const float* directReflection, const float* obliqueReflection,
                                  const std::vector<char>* texture, const std::vector<char>* bump,
                                  const std::vector<char>* cutout, const float* horizontalScale,
                                  const float* verticalScale);
/// Shows the material as the model has it again.
void UpdateMaterialFromData(MaterialID material);
/// Whether the view shows the material with values of its editor.
bool IsMaterialLive(MaterialID material);

} // namespace Velmo::SketchMaterials

namespace Velmo {

/// Paints the front, or the `back`, of the selected objects. A material of `INVALID_ID` takes the paint off.
bool ApplyMaterialToSelection(const Gryph::ObjectHistoryID& material, bool back);

} // namespace Velmo
