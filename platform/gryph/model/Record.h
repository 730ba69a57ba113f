#pragma once

#include "gryph/ObjectData.h"
#include "gryph/model/IdList.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>

namespace Gryph {

/// Data too large to lie in every record.
struct BoxedData {
    std::variant<CircleData, SplineData, CylinderData, SphereData, ExtrusionData, BlendData, MaterialAttributeData,
                 PropertiesData, LevelAttributeData, LayerAttributeData, FaceUVData, EdgeStyleData, StringAttributeData,
                 AxesData, FamilyInformationData, MaterialData, TextureData, LevelData, LayerData, ImageData, GroupData,
                 InstanceData, MeshData, LineMeshData, PointMeshData>
        value;
};

/// One object of a history. A committed record never changes: an edit puts a new one in its place, and the delta
/// keeps both.
///
/// Children: a body has lumps, then its loose edges; lump > shell > face > loop (the outline
/// first) > coedge (in order) > edge > its two vertices. A group has instances; a material or image has textures.
///
/// A large model is mostly records, so they waste no room: the type lies in the padding after the data's index, and
/// the count of a shared record's holders in that after the stamp.
struct Record {
    ObjectID id = INVALID_ID;
    /// The records that list this one as a child or attribute.
    IdList owners;
    IdList children;
    AttributeIdList attributes;
    [[no_unique_address]] std::variant<std::monostate, FaceData, CoedgeData, EdgeData, VertexData,
                                       std::shared_ptr<const BoxedData>>
        data;
    nObjectType type = nObjectType::Unspecified;
    /// The transaction that may still change this record in place. No part of its value.
    std::uint32_t stamp = 0;

    /// The data, or null if the record is of another type.
    template <class Data>
    const Data* TryAs() const {
        if (type != Data::kType)
            return nullptr;
        if constexpr (kIsInline<Data>)
            return &std::get<Data>(data);
        else
            return &std::get<Data>(std::get<std::shared_ptr<const BoxedData>>(data)->value);
    }

    /// The data. Throws `Error` if the record is of another type.
    template <class Data>
    const Data& As() const {
        RequireType(Data::kType);
        return *TryAs<Data>();
    }

    /// Sets the data, and the type to match.
    template <class Data>
    void Set(Data value) {
        type = Data::kType;
        if constexpr (kIsInline<Data>)
            data = value;
        else
            data = std::make_shared<const BoxedData>(BoxedData{std::move(value)});
    }

    /// The owners, the children and the attributes.
    std::array<std::span<const ObjectID>, 3> Links() const { return {owners, children, attributes}; }
    /// The children, or the attributes for a type of attribute.
    std::span<const ObjectID> Owned(nObjectType type) const;
    /// Lists `owned` among the children, or the attributes if it is of such a type.
    void AddOwned(ObjectID owned, nObjectType type);
    void RemoveOwned(ObjectID owned, nObjectType type);

    void RequireType(nObjectType expected) const;
    bool HasSameData(const Record& other) const;
    bool operator==(const Record& other) const;

private:
    template <class Data>
    static constexpr bool kIsInline = Data::kType <= nObjectType::Vertex;
};

/// A record with the count of the `RecordPtr`s that share it, in one block.
struct SharedRecord {
    /// The count lies in the room at the record's end.
    [[no_unique_address]] Record record;
    mutable std::atomic<std::uint32_t> holders = 1;
};

/// Shares one committed record between the table, the deltas and its readers, like a
/// `std::shared_ptr<const Record>`. A large model holds millions of both, so a pointer is one word and the count lies
/// in the record's block.
class RecordPtr {
public:
    RecordPtr() = default;
    RecordPtr(std::nullptr_t) {}
    RecordPtr(const RecordPtr& other) : shared(other.shared) {
        if (shared)
            shared->holders.fetch_add(1, std::memory_order_relaxed);
    }
    RecordPtr(RecordPtr&& other) noexcept : shared(std::exchange(other.shared, nullptr)) {}
    RecordPtr& operator=(RecordPtr other) noexcept {
        swap(other);
        return *this;
    }
    ~RecordPtr() {
        if (shared && shared->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            Free(shared);
    }

    const Record* get() const { return shared ? &shared->record : nullptr; }
    const Record& operator*() const { return shared->record; }
    const Record* operator->() const { return &shared->record; }
    explicit operator bool() const { return shared != nullptr; }
    /// How many pointers share the record; 0 for none.
    std::uint32_t use_count() const { return shared ? shared->holders.load(std::memory_order_relaxed) : 0; }
    void reset() { RecordPtr().swap(*this); }
    void swap(RecordPtr& other) noexcept { std::swap(shared, other.shared); }

    bool operator==(const RecordPtr& other) const = default;
    bool operator==(std::nullptr_t) const { return shared == nullptr; }
    /// By address, for maps keyed by a shared record.
    bool operator<(const RecordPtr& other) const { return std::less<>()(shared, other.shared); }

private:
    friend RecordPtr AllocateRecord(Record&& record);
    friend RecordPtr AllocateRecord(const Record& record);
    explicit RecordPtr(SharedRecord* shared) : shared(shared) {}
    static void Free(SharedRecord* shared);

    SharedRecord* shared = nullptr;
};

/// Shares a new record. Its block comes from a pool on huge pages: a large model is mostly records, and with
/// ordinary pages most of the time that it takes to build or read one goes to page faults. Freed blocks are used
/// again.
RecordPtr AllocateRecord(Record&& record = {});
/// Shares a copy of the record.
RecordPtr AllocateRecord(const Record& record);
/// Makes room for the next `count` new records, which a large edit that knows how many it will write asks for first:
/// the system clears fresh memory when it is first written to, and here that is done on several threads at once.
void PrepareRecords(std::size_t count);

/// A record without id or links.
template <class Data>
Record MakeRecord(Data data) {
    Record record;
    record.Set(std::move(data));
    return record;
}

/// The coordinates of a mesh of any kind; null for other records.
const SharedArray<double>* MeshPoints(const Record& record);

/// "Body", "Face" and so on; null for a number that is no type.
const char* TypeName(nObjectType type);
/// Lump to vertex: what lies inside a body.
bool IsBodyPart(nObjectType type);
/// Mesh, line mesh or point mesh.
bool IsMesh(nObjectType type);
/// Body, mesh, image or instance: what is drawn, moved and copied as a whole.
bool IsElement(nObjectType type);
/// Circle, spline, cylinder, sphere, extrusion or blend: the attributes that several objects share.
bool IsCurveOrSurface(nObjectType type);
bool IsAttribute(nObjectType type);

} // namespace Gryph
