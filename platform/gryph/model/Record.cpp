#include "gryph/model/Record.h"

#include "gryph/Result.h"

#include <cstddef>

namespace Gryph {

void Record::RequireType(nObjectType expected) const {
    if (type != expected)
        throw Error("Object " + std::to_string(id) + " is of type " + TypeName(type) + ", not " + TypeName(expected) +
                    ".");
}

const IdList& Record::Owned(nObjectType type) const {
    return IsAttribute(type) ? attributes : children;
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

static_assert(offsetof(Record, data) == 40 && sizeof(Record) == 80, "A large model is mostly records.");

void RecordData::TooLarge() {
    // The blocks hold a record's first bytes as far as what its data needs.
    static_assert(offsetof(Record, data) + offsetof(RecordData, wide) == kWideStart);
    static_assert(BytesFor(Held::Face) == sizeof(Record) && BytesFor(Held::Vertex) == sizeof(Record));
    throw std::logic_error("A shared record cannot take data larger than its block.");
}

RecordData& RecordData::operator=(const RecordData& other) {
    if (this == &other)
        return *this;
    if (!Fits(other.held))
        TooLarge();
    Destroy();
    CopyFrom(other);
    return *this;
}

RecordData& RecordData::operator=(RecordData&& other) {
    if (this == &other)
        return *this;
    if (!Fits(other.held))
        TooLarge();
    Destroy();
    MoveFrom(std::move(other));
    return *this;
}

bool RecordData::operator==(const RecordData& other) const {
    if (held != other.held)
        return false;
    switch (held) {
    case Held::None: return true;
    case Held::Face: return wide.face == other.wide.face;
    case Held::Coedge: return flag.coedge == other.flag.coedge;
    case Held::Edge: return flag.edge == other.flag.edge;
    case Held::Vertex: return wide.vertex == other.wide.vertex;
    case Held::Boxed: return wide.boxed == other.wide.boxed || wide.boxed->value == other.wide.boxed->value;
    }
    return false;
}

bool Record::HasSameData(const Record& other) const {
    return type == other.type && data == other.data;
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
