#include "gryph/model/Record.h"

#include "gryph/Result.h"

#include <algorithm>
#include <cstddef>

namespace Gryph {

void Record::RequireType(nObjectType expected) const {
    if (type != expected)
        throw Error("Object " + std::to_string(id) + " is of type " + TypeName(type) + ", not " + TypeName(expected) +
                    ".");
}

Record& Record::operator=(const Record& other) {
    if (this == &other)
        return *this;
    // The data first, which may not fit this record's block.
    data = other.data;
    id = other.id;
    owners = other.owners;
    owned = other.owned;
    data.attributeCount = other.data.attributeCount;
    type = other.type;
    return *this;
}

Record& Record::operator=(Record&& other) {
    if (this == &other)
        return *this;
    data = std::move(other.data);
    id = other.id;
    owners = std::move(other.owners);
    owned = std::move(other.owned);
    data.attributeCount = std::exchange(other.data.attributeCount, 0);
    type = other.type;
    return *this;
}

IdRange Record::Owned(nObjectType type) const {
    return IsAttribute(type) ? Attributes() : Children();
}

template <class Edit>
void Record::EditOwned(Edit&& edit) {
    IdList& ids = owned.ids;
    std::size_t attributes = std::as_const(*this).Attributes().size();
    if (data.attributeCount == kManyAttributes)
        ids.erase(ids.size() - 1);
    attributes = edit(ids, ids.size() - attributes, attributes);
    data.attributeCount = std::uint8_t(std::min<std::size_t>(attributes, kManyAttributes));
    if (attributes >= kManyAttributes)
        ids.push_back(attributes);
}

void Record::SetManyOwned(IdList ids, std::size_t attributes) {
    if (attributes > ids.size())
        throw std::logic_error("A record cannot have more attributes than it owns.");
    owned.ids = std::move(ids);
    data.attributeCount = 0;
    EditOwned([&](IdList&, std::size_t, std::size_t) { return attributes; });
}

void Record::AddOwned(ObjectID owned, nObjectType type) {
    OwnedIds(*this, IsAttribute(type)).push_back(owned);
}

void Record::RemoveOwned(ObjectID owned, nObjectType type) {
    (IsAttribute(type) ? Attributes() : Children()).remove(owned);
}

void OwnedIds::Insert(ObjectID id) {
    record.EditOwned([&](IdList& ids, std::size_t children, std::size_t count) {
        ids.insert(attributes ? children + count : children, id);
        return count + std::size_t(attributes);
    });
}

void OwnedIds::remove(ObjectID id) {
    record.EditOwned([&](IdList& ids, std::size_t children, std::size_t count) {
        if (!attributes)
            ids.remove(id, 0, children);
        else
            count -= ids.remove(id, children, children + count);
        return count;
    });
}

void OwnedIds::Replace(ObjectID id, ObjectID replacement) {
    if (!contains(id))
        return;
    ObjectIDs ids = toVector();
    std::ranges::replace(ids, id, replacement);
    Assign(ids);
}

void OwnedIds::Sort() {
    record.EditOwned([&](IdList& ids, std::size_t children, std::size_t count) {
        if (attributes)
            ids.Sort(children, children + count);
        else
            ids.Sort(0, children);
        return count;
    });
}

void OwnedIds::reserve(std::size_t size) {
    const IdRange all = record.owned.ids;
    record.owned.ids.reserve(all.size() - Read().size() + size);
}

void OwnedIds::Assign(std::span<const ObjectID> ids) {
    if (Read().size() == record.Owned().size()) {
        // Nothing else to keep, as for most records.
        record.owned.ids = IdList(ids);
        record.data.attributeCount = 0;
        if (attributes)
            record.EditOwned([&](IdList&, std::size_t, std::size_t) { return ids.size(); });
        return;
    }
    record.EditOwned([&](IdList& list, std::size_t children, std::size_t count) {
        ObjectIDs joined;
        const IdRange kept = attributes ? list.Range(0, children) : list.Range(children, count);
        joined.reserve(kept.size() + ids.size());
        if (attributes)
            joined.assign(kept.begin(), kept.end());
        joined.insert(joined.end(), ids.begin(), ids.end());
        if (!attributes)
            joined.insert(joined.end(), kept.begin(), kept.end());
        list = IdList(joined);
        return attributes ? ids.size() : count;
    });
}

static_assert(offsetof(Record, owners) == 8 && offsetof(Record, data) == 24 && sizeof(Record) == 64,
              "A large model is mostly records.");

void RecordData::TooLarge() {
    // The blocks hold a record's first bytes as far as what its data needs.
    static_assert(offsetof(Record, data) + offsetof(RecordData, wide) == kWideStart);
    static_assert(BytesFor(Held::Face) == sizeof(Record) && BytesFor(Held::Vertex) == sizeof(Record) - 8);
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
    case Held::Vertex: return wide.point == other.wide.point && flag.smooth == other.flag.smooth;
    case Held::Boxed: return wide.boxed == other.wide.boxed || wide.boxed->value == other.wide.boxed->value;
    }
    return false;
}

bool Record::HasSameData(const Record& other) const {
    return type == other.type && data == other.data;
}

bool Record::operator==(const Record& other) const {
    // The owned list keeps one form for each split between children and attributes.
    return id == other.id && owners == other.owners && data.attributeCount == other.data.attributeCount &&
           owned.ids == other.owned.ids && HasSameData(other);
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
