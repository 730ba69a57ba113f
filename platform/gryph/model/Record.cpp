/*
 * Changes a record's links and data in place. The links are one list of owners, children and
 * attributes, whose counts lie in the data's header or, from 255 on, at the list's end. Edits of
 * one part go through EditPart, which takes those counts off, lets the caller change the bare ids
 * and puts them back; replacing the whole list goes through SetLinks. Data is assigned only after
 * a test that it fits the record's block.
 */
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
    links = other.links;
    // The assignment of `data` leaves the counts alone, so they are copied here with the links
    // that they describe.
    data.ownerCount = other.data.ownerCount;
    data.attributeCount = other.data.attributeCount;
    type = other.type;
    return *this;
}

Record& Record::operator=(Record&& other) {
    if (this == &other)
        return *this;
    data = std::move(other.data);
    id = other.id;
    links = std::move(other.links);
    // The source's list has been moved away, so its counts must go to 0, or its ranges would reach
    // past what is left.
    data.ownerCount = std::exchange(other.data.ownerCount, 0);
    data.attributeCount = std::exchange(other.data.attributeCount, 0);
    type = other.type;
    return *this;
}

// `type` is that of the owned object, not of this record.
IdRange Record::Owned(nObjectType type) const {
    return IsAttribute(type) ? Attributes() : Children();
}

template <class Edit>
void Record::EditPart(LinkIds::Part part, Edit&& edit) {
    IdList& ids = links.ids;
    // Read first, since SplitOf finds large counts at the list's end, where the next lines erase
    // them. The owners' count lies last and goes first.
    Split split = SplitOf(ids.All());
    if (data.ownerCount == kMany)
        ids.erase(ids.size() - 1);
    if (data.attributeCount == kMany)
        ids.erase(ids.size() - 1);
    switch (part) {
    case LinkIds::Part::Owners: split.owners = edit(ids, 0, split.owners); break;
    // The new number of children is not kept: they are whatever the owners and attributes leave.
    case LinkIds::Part::Children: edit(ids, split.owners, split.children); break;
    case LinkIds::Part::Attributes:
        split.attributes = edit(ids, split.owners + split.children, split.attributes);
        break;
    }
    data.ownerCount = std::uint8_t(std::min<std::size_t>(split.owners, kMany));
    data.attributeCount = std::uint8_t(std::min<std::size_t>(split.attributes, kMany));
    // The attributes' count goes in first, so that the owners' is last, where SplitOf looks for
    // it. With 300 owners, 5 children and 260 attributes the list has 567 entries: 565 ids, then
    // 260, then 300, and both header counts are 255.
    if (split.attributes >= kMany)
        ids.push_back(split.attributes);
    if (split.owners >= kMany)
        ids.push_back(split.owners);
}

// SetLinks comes here for 255 or more owners or attributes, and also when the counts exceed the
// ids, which throws before anything changes.
void Record::SetManyLinks(IdList ids, std::size_t owners, std::size_t attributes) {
    if (owners + attributes > ids.size())
        throw std::logic_error("A record cannot have more owners and attributes than links.");
    links.ids = std::move(ids);
    data.ownerCount = std::uint8_t(std::min<std::size_t>(owners, kMany));
    data.attributeCount = std::uint8_t(std::min<std::size_t>(attributes, kMany));
    if (attributes >= kMany)
        links.ids.push_back(attributes);
    if (owners >= kMany)
        links.ids.push_back(owners);
}

void Record::SetOwned(IdList ids, std::size_t attributes) {
    if (data.ownerCount == 0)
        return SetLinks(std::move(ids), 0, attributes);
    if (attributes > ids.size())
        throw std::logic_error("A record cannot have more attributes than it owns.");
    // `std::as_const` picks the overload that returns a plain range. It points into the present
    // list, so the owners must be copied out before SetLinks replaces that.
    const IdRange owners = std::as_const(*this).Owners();
    ObjectIDs joined;
    joined.reserve(owners.size() + ids.size());
    joined.assign(owners.begin(), owners.end());
    ids.ForEach([&](ObjectID id) { joined.push_back(id); });
    SetLinks(IdList(joined), owners.size(), attributes);
}

// Changes this side of the link only; the owners of the owned record are left to the caller.
// Adding an id twice lists it twice.
void Record::AddOwned(ObjectID owned, nObjectType type) {
    (IsAttribute(type) ? Attributes() : Children()).push_back(owned);
}

void Record::RemoveOwned(ObjectID owned, nObjectType type) {
    (IsAttribute(type) ? Attributes() : Children()).remove(owned);
}

// Inserts at the end of the part, before the parts that follow. The 255th owner or attribute also
// comes here from `push_back`, as its count must then move into the list.
void LinkIds::Insert(ObjectID id) {
    record.EditPart(part, [&](IdList& ids, std::size_t first, std::size_t count) {
        ids.insert(first + count, id);
        return count + 1;
    });
}

// Searches this part only, so the same id in another part stays.
void LinkIds::remove(ObjectID id) {
    record.EditPart(part, [&](IdList& ids, std::size_t first, std::size_t count) {
        return count - ids.remove(id, first, first + count);
    });
}

void LinkIds::Replace(ObjectID id, ObjectID replacement) {
    if (!contains(id))
        return;
    ObjectIDs ids = toVector();
    std::ranges::replace(ids, id, replacement);
    Assign(ids);
}

void LinkIds::SortMany() {
    // Each record that an edit writes sorts its owners, which are mostly in order.
    if (const IdRange ids = Read(); ids.size() < 2 || std::is_sorted(ids.begin(), ids.end()))
        return;
    record.EditPart(part, [&](IdList& ids, std::size_t first, std::size_t count) {
        ids.Sort(first, first + count);
        return count;
    });
}

// The size asked for is the part's, but room is made for the whole list: with 4 entries, 1 of them
// an owner, reserving 10 owners asks for 13.
void LinkIds::reserve(std::size_t size) {
    const IdRange all = record.links.ids;
    record.links.ids.reserve(all.size() - Read().size() + size);
}

void LinkIds::Assign(std::span<const ObjectID> ids) {
    // Large counts make the list longer than its part: 300 owners and nothing else are 301
    // entries, and take the longer way below.
    if (Read().size() == record.links.ids.size()) {
        // Nothing else to keep, as for a record that was only made.
        const std::size_t count = ids.size();
        record.SetLinks(IdList(ids), part == Part::Owners ? count : 0, part == Part::Attributes ? count : 0);
        return;
    }
    record.EditPart(part, [&](IdList& list, std::size_t first, std::size_t count) {
        ObjectIDs joined;
        joined.reserve(list.size() - count + ids.size());
        // The large counts are already off the list, so `after` holds ids alone. Both ranges point
        // into `list`, which may be replaced only once `joined` is complete.
        const IdRange before = list.Range(0, first), after = list.Range(first + count, list.size() - first - count);
        joined.assign(before.begin(), before.end());
        joined.insert(joined.end(), ids.begin(), ids.end());
        joined.insert(joined.end(), after.begin(), after.end());
        list = IdList(joined);
        return ids.size();
    });
}

static_assert(offsetof(Record, links) == 8 && offsetof(Record, data) == 16 && sizeof(Record) == 56,
              "A large model is mostly records.");

void RecordData::TooLarge() {
    // The blocks hold a record's first bytes as far as what its data needs.
    static_assert(offsetof(Record, data) + offsetof(RecordData, wide) == kWideStart);
    // A vertex needs 24 bytes and a point of 24, so 48; a face fills all 56.
    static_assert(BytesFor(Held::Face) == sizeof(Record) && BytesFor(Held::Vertex) == sizeof(Record) - 8);
    throw std::logic_error("A shared record cannot take data larger than its block.");
}

RecordData& RecordData::operator=(const RecordData& other) {
    if (this == &other)
        return *this;
    // `room` belongs to the block and is never copied. A vertex's block of 48 bytes has room 6:
    // boxed data of 40 bytes fits, a face's 56 throws, with the old data still in place.
    if (!Fits(other.held))
        TooLarge();
    // CopyFrom constructs over the old bytes, so a box held there must be released first. This
    // would also wipe the source in a self-assignment, hence the test above.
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
    // A box leaves the source empty; data held in place is copied, and the source keeps it.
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
    // Copies share their box, so comparing pointers first often spares comparing the contents.
    case Held::Boxed: return wide.boxed == other.wide.boxed || wide.boxed->value == other.wide.boxed->value;
    }
    return false;
}

bool Record::HasSameData(const Record& other) const {
    // The data alone does not tell a lump from a shell, as neither has any.
    return type == other.type && data == other.data;
}

bool Record::operator==(const Record& other) const {
    // The list keeps one form for each split between owners, children and attributes.
    return id == other.id && data.ownerCount == other.data.ownerCount &&
           data.attributeCount == other.data.attributeCount && links.ids == other.links.ids && HasSameData(other);
}

// The pointer leads into the record's boxed data and is good only while that lives.
const SharedArray<double>* MeshPoints(const Record& record) {
    switch (record.type) {
    case nObjectType::Mesh: return &record.As<MeshData>().points;
    case nObjectType::LineMesh: return &record.As<LineMeshData>().points;
    case nObjectType::PointMesh: return &record.As<PointMeshData>().points;
    default: return nullptr;
    }
}

// A new type needs its case here, since RequireType builds its message from the name.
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
    // Relies on the order of the enum: the types from lump to vertex must stay together, as must
    // the three kinds of mesh for IsMesh.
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

// Decides which list AddOwned, RemoveOwned and Owned use, so a type must give the same answer
// throughout. Materials, layers and levels are not attributes; the attributes that refer to them
// are.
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
