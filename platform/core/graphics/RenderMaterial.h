#pragma once

#include "glint/Material.h"
#include "gryph/ObjectData.h"

namespace Velmo::Graphics {

/// The roles of a material's textures, besides the empty one of its colour.
inline constexpr char kBumpRole[] = "normalMap";
inline constexpr char kCutoutRole[] = "opacityMap";

/// The keys of a material's parameters. Their values are decimal texts from 0 to 1.
inline constexpr char kGlossKey[] = "g";
inline constexpr char kDirectReflectionKey[] = "r0";
inline constexpr char kObliqueReflectionKey[] = "r90";

/// How a material of the model is drawn. Images that equal those of `previous` are taken from there, which saves
/// decoding them again.
GN::Material ToRenderMaterial(const Gryph::MaterialData& data, const std::vector<Gryph::TextureData>& textures,
                              const GN::Material* previous = nullptr);

/// Has the view draw a material this way, at once and without changing the model, as while it is being edited.
void SetLiveMaterial(Gryph::ObjectID material, const Gryph::MaterialData& data,
                     const std::vector<Gryph::TextureData>& textures);
/// Goes back to the material as the model has it. So does any change of the material in the model.
void ClearLiveMaterial(Gryph::ObjectID material);

} // namespace Velmo::Graphics
