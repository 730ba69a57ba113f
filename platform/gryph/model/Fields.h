/*
 * Ties each data type to a compile-time tuple of its member names and member pointers, so that one
 * generic walk can serve every type in the table. The macros specialise `kFields` once per type,
 * and `ForEachField` picks the tuple by the static type of its argument and hands a visitor each
 * name with a reference to that member. The sequence of arguments in an entry is the sequence of
 * visits, so moving, adding or dropping one changes what every walk sees. The name is the member's
 * own spelling, so renaming a member renames it for visitors too.
 */
#pragma once

// The fields of each type's data, by name and in their stored order: the one table behind both the binary and the
// JSON form.

#include "gryph/ObjectData.h"

#include <tuple>

namespace Gryph {

// Asks only that `Data::kType` can be named, whatever its value. A type that passes but has no
// entry below keeps the `nullptr` default, and `ForEachField` then does not compile for it, rather
// than visiting nothing.
template <class Data>
concept ObjectData = requires {
    Data::kType;
};

/// A tuple of (name, pointer to member) pairs.
template <ObjectData Data>
inline constexpr auto kFields = nullptr;

// Works only where `Data` names the type, as inside the lambda of `GRYPH_FIELDS`: for
// `CircleData`, `radius` becomes the pair of "radius" and `&CircleData::radius`.
#define GRYPH_FIELD(name) std::pair(#name, &Data::name)
// The lambda gives each entry its own scope for the alias `Data`, and is called on the spot, so
// the variable holds the tuple and not the lambda.
#define GRYPH_FIELDS(Type, ...)                                                                                        \
    template <>                                                                                                        \
    inline constexpr auto kFields<Type> = [] {                                                                         \
        using Data = Type;                                                                                             \
        return std::make_tuple(__VA_ARGS__);                                                                           \
    }()

GRYPH_FIELDS(FaceData, GRYPH_FIELD(plane));
GRYPH_FIELDS(CoedgeData, GRYPH_FIELD(forward));
GRYPH_FIELDS(EdgeData, GRYPH_FIELD(smooth));
GRYPH_FIELDS(VertexData, GRYPH_FIELD(point), GRYPH_FIELD(smooth));
GRYPH_FIELDS(CircleData, GRYPH_FIELD(radius), GRYPH_FIELD(center), GRYPH_FIELD(xAxis), GRYPH_FIELD(yAxis));
GRYPH_FIELDS(SplineData, GRYPH_FIELD(controlPoints), GRYPH_FIELD(closed), GRYPH_FIELD(startTangent),
             GRYPH_FIELD(endTangent));
GRYPH_FIELDS(CylinderData, GRYPH_FIELD(radius), GRYPH_FIELD(center), GRYPH_FIELD(axis), GRYPH_FIELD(xAxis));
GRYPH_FIELDS(SphereData, GRYPH_FIELD(radius), GRYPH_FIELD(center), GRYPH_FIELD(axis), GRYPH_FIELD(xAxis));
GRYPH_FIELDS(ExtrusionData, GRYPH_FIELD(base), GRYPH_FIELD(direction), GRYPH_FIELD(profile));
GRYPH_FIELDS(BlendData, GRYPH_FIELD(radius), GRYPH_FIELD(path));
GRYPH_FIELDS(MaterialAttributeData, GRYPH_FIELD(material), GRYPH_FIELD(back));
GRYPH_FIELDS(PropertiesData, GRYPH_FIELD(name), GRYPH_FIELD(reportAreaByLevel));
GRYPH_FIELDS(LevelAttributeData, GRYPH_FIELD(levels));
GRYPH_FIELDS(LayerAttributeData, GRYPH_FIELD(layer));
GRYPH_FIELDS(FaceUVData, GRYPH_FIELD(front), GRYPH_FIELD(back));
GRYPH_FIELDS(EdgeStyleData, GRYPH_FIELD(color));
GRYPH_FIELDS(StringAttributeData, GRYPH_FIELD(key), GRYPH_FIELD(value), GRYPH_FIELD(copyBehavior));
GRYPH_FIELDS(AxesData, GRYPH_FIELD(transform));
GRYPH_FIELDS(FamilyInformationData, GRYPH_FIELD(name), GRYPH_FIELD(bIsGeneratedFromARF),
             GRYPH_FIELD(bIsGeneratedFromBuiltinARF), GRYPH_FIELD(familyCategory), GRYPH_FIELD(familyReference),
             GRYPH_FIELD(familyType), GRYPH_FIELD(familyExtraData));
GRYPH_FIELDS(MaterialData, GRYPH_FIELD(name), GRYPH_FIELD(color), GRYPH_FIELD(scale), GRYPH_FIELD(identifier),
             GRYPH_FIELD(parameters), GRYPH_FIELD(order));
GRYPH_FIELDS(TextureData, GRYPH_FIELD(bytes), GRYPH_FIELD(name), GRYPH_FIELD(role), GRYPH_FIELD(useAlpha));
GRYPH_FIELDS(LevelData, GRYPH_FIELD(name), GRYPH_FIELD(elevation));
// The member `order` is a field like the others, visited fifth here; it has no say in the sequence
// of visits.
GRYPH_FIELDS(LayerData, GRYPH_FIELD(name), GRYPH_FIELD(displayed), GRYPH_FIELD(pickable), GRYPH_FIELD(includeInArdel),
             GRYPH_FIELD(order));
GRYPH_FIELDS(ImageData, GRYPH_FIELD(placement), GRYPH_FIELD(filePath), GRYPH_FIELD(opacity), GRYPH_FIELD(order),
             GRYPH_FIELD(parameters));
GRYPH_FIELDS(GroupData, GRYPH_FIELD(history));
GRYPH_FIELDS(InstanceData, GRYPH_FIELD(transform));
GRYPH_FIELDS(MeshData, GRYPH_FIELD(points), GRYPH_FIELD(triangles), GRYPH_FIELD(normals), GRYPH_FIELD(uvs),
             GRYPH_FIELD(colors));
GRYPH_FIELDS(LineMeshData, GRYPH_FIELD(points), GRYPH_FIELD(indices), GRYPH_FIELD(counts));
GRYPH_FIELDS(PointMeshData, GRYPH_FIELD(points));

#undef GRYPH_FIELDS
#undef GRYPH_FIELD

/// Calls `visit(name, value)` for each field.
template <class Data, class Visitor>
void ForEachField(Data& data, Visitor visit) {
    // The fold over the comma runs the visits strictly from left to right and drops what they
    // return, so a visitor cannot stop the walk early. For a const object `Data` is deduced as
    // const: the values arrive as const, and the qualifier is stripped to find the entry.
    std::apply([&](const auto&... field) { (visit(field.first, data.*field.second), ...); },
               kFields<std::remove_const_t<Data>>);
}

} // namespace Gryph
