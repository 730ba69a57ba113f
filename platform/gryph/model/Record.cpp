#include "gryph/model/Record.h"

#include "gryph/Result.h"

namespace Gryph {

void Record::RequireType(nObjectType expected) const {
    if (type != expected)
        throw Error("Object " + std::to_string(id) + " is of type " + TypeName(type) + ", not " + TypeName(expected) +
                    ".");
}

std::span<const ObjectID> Record::Owned(nObjectType type) const {
    return IsAttribute(type) ? std::span<const ObjectID>(attributes) : std::span<const ObjectID>(children);
}

void Record::AddOwned(ObjectID owned, nObjectType type) {
    if (IsAttribute(type))
        attributes.push_back(owned);
    else
        children.push_back(owned);
}

void Record::RemoveOwned(ObjectID owned, nObjectType type) {
    if (IsAttribute(type))
        attributes.remove(owned);
    else
        children.remove(owned);
}

bool Record::HasSameData(const Record& other) const {
    if (type != other.type)
        return false;
    if (data == other.data)
        return true;
    const auto* mine = std::get_if<std::shared_ptr<const BoxedData>>(&data);
    const auto* theirs = std::get_if<std::shared_ptr<const BoxedData>>(&other.data);
    return mine && theirs && (*mine)->value == (*theirs)->value;
}

bool Record::operator==(const Record& other) const {
    return id == other.id && owners == other.owners && children == other.children && attributes == other.attributes &&
           HasSameData(other);
}

const SharedArray<double>* MeshPoints(const Record& record) {
    switch (record.type) {
    case nObjectType::Mesh: return &record.As<MeshData>().points;
    case nObjectType::LineMesh: return &record.As<LineMeshData>().points;
    case nObjectType::PointMesh: return &record.As<PointMeshData>().points;
    default: return nullptr;
    }
}

const char* TypeName(nObjectType type) {
    using enum nObjectType;
    switch (type) {
    case Unspecified: return "Unspecified";
    case Body: return "Body";
    case Lump: return "Lump";
    case Shell: return "Shell";
    case Face: return "Face";
    case Loop: return "Loop";
    case Coedge: return "Coedge";
    case Edge: return "Edge";
    case Vertex: return "Vertex";
    case MaterialAttribute: return "Material Attribute";
    case Material: return "Material";
    case Circle: return "Circle";
    case Properties: return "Properties";
    case Texture: return "Texture";
    case LevelAttribute: return "Level Attribute";
    case Level: return "Level";
    case Axes: return "Axes";
    case Spline: return "Spline";
    case Cylinder: return "Cylinder";
    case Sphere: return "Sphere";
    case Extrusion: return "Extrusion";
    case Image: return "Image";
    case Group: return "Group";
    case Instance: return "Instance";
    case LayerAttribute: return "Layer Attribute";
    case Layer: return "Layer";
    case FamilyInformation: return "Family Information";
    case FaceUV: return "Face UV";
    case EdgeStyle: return "Edge Style";
    case Blend: return "Blend";
    case StringAttribute: return "String Attribute";
    case Mesh: return "Mesh";
    case LineMesh: return "Line Mesh";
    case PointMesh: return "Point Mesh";
    }
    return nullptr;
}

bool IsBodyPart(nObjectType type) {
    return type >= nObjectType::Lump && type <= nObjectType::Vertex;
}

bool IsMesh(nObjectType type) {
    return type >= nObjectType::Mesh && type <= nObjectType::PointMesh;
}

bool IsElement(nObjectType type) {
    using enum nObjectType;
    return type == Body || type == Image || type == Instance || IsMesh(type);
}

bool IsCurveOrSurface(nObjectType type) {
    using enum nObjectType;
    return type == Circle || type == Spline || type == Cylinder || type == Sphere || type == Extrusion || type == Blend;
}

bool IsAttribute(nObjectType type) {
    using enum nObjectType;
    switch (type) {
    case MaterialAttribute:
    case Properties:
    case LevelAttribute:
    case Axes:
    case LayerAttribute:
    case FamilyInformation:
    case FaceUV:
    case EdgeStyle:
    case StringAttribute: return true;
    default: return IsCurveOrSurface(type);
    }
}

} // namespace Gryph
