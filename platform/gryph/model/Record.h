#pragma once

#include "gryph/ObjectData.h"
#include "gryph/model/IdList.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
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

struct Record;

/// What a record holds apart from its links: nothing, a face's, coedge's, edge's or vertex's data, or boxed data that
/// copies share. It keeps which of them it holds, and a coedge's, an edge's or a vertex's flag, in its first bytes, so
/// that a record of no data or a flag is whole in the first 32 bytes of its `Record`, and a vertex, whose point
/// follows, in 56, and each is shared in a block of that size (see `AllocateRecord`). A vertex's data is thus not
/// kept as one `VertexData`, and is read by value. Copying, comparing and destroying read only the bytes of what it
/// holds.
class RecordData {
public:
    RecordData() = default;
    RecordData(const RecordData& other) { CopyFrom(other); }
    RecordData(RecordData&& other) noexcept { MoveFrom(std::move(other)); }
    /// These throw `std::logic_error` for data too large for the block that this lies in, and then leave it as it was.
    RecordData& operator=(const RecordData& other);
    RecordData& operator=(RecordData&& other);
    ~RecordData() { Destroy(); }

    /// Replaces what it holds by one of the types that a record holds in place, or by boxed data. Throws as `=` does.
    template <class Data>
    void Emplace(Data value);

    /// Null if it holds no `Data`, one of the types that are held in place, or the boxed data. Not for a vertex.
    template <class Data>
    const Data* GetIf() const;
    /// Throws `std::bad_variant_access` if it holds no `Data`. Not for a vertex.
    template <class Data>
    Data& Get();
    /// Throws `std::bad_variant_access` if it holds no vertex.
    VertexData GetVertex() const {
        if (held != Held::Vertex)
            throw std::bad_variant_access();
        return {wide.point, flag.smooth};
    }
    /// Calls `visit` with `std::monostate`, the data held in place, a vertex's data made of what it holds, or the
    /// boxed data.
    template <class Visitor>
    decltype(auto) Visit(Visitor&& visit) const;

    /// Boxed data is the same if it is shared or equal.
    bool operator==(const RecordData& other) const;

    /// How many bytes of its `Record` a record holding this needs.
    std::size_t NeededBytes() const { return BytesFor(held); }

private:
    friend class RecordPtr;
    friend struct Record;
    friend class LinkIds;
    friend void PlaceRecord(Record& record, std::size_t blockBytes);

    enum class Held : std::uint8_t { None, Face, Coedge, Edge, Vertex, Boxed };

    template <class Data>
    static constexpr Held kHeldFor = std::is_same_v<Data, FaceData>     ? Held::Face
                                     : std::is_same_v<Data, CoedgeData> ? Held::Coedge
                                     : std::is_same_v<Data, EdgeData>   ? Held::Edge
                                     : std::is_same_v<Data, VertexData> ? Held::Vertex
                                                                        : Held::Boxed;
    using Boxed = std::shared_ptr<const BoxedData>;

    /// Where the wide data lies in a `Record`.
    static constexpr std::size_t kWideStart = 24;
    static constexpr std::size_t BytesFor(Held held) {
        constexpr std::size_t kBytes[] = {kWideStart, kWideStart + sizeof(FaceData), kWideStart,
                                          kWideStart, kWideStart + sizeof(Point3d),  kWideStart + sizeof(Boxed)};
        return kBytes[std::size_t(held)];
    }
    bool Fits(Held held) const { return room == 0 || BytesFor(held) <= std::size_t(room) * 8; }
    void CopyFrom(const RecordData& other) {
        flag = other.flag;
        if (other.held == Held::Face)
            new (&wide.face) FaceData(other.wide.face);
        else if (other.held == Held::Vertex)
            new (&wide.point) Point3d(other.wide.point);
        else if (other.held == Held::Boxed)
            new (&wide.boxed) Boxed(other.wide.boxed);
        held = other.held;
    }
    void MoveFrom(RecordData&& other) noexcept {
        if (other.held != Held::Boxed)
            return CopyFrom(other);
        new (&wide.boxed) Boxed(std::move(other.wide.boxed));
        held = Held::Boxed;
        other.Destroy();
    }
    void Destroy() {
        if (held == Held::Boxed)
            wide.boxed.~Boxed();
        held = Held::None;
    }
    [[noreturn]] static void TooLarge();

    Held held : 3 = Held::None;
    /// The size of a shared record's block in words of 8 bytes; 0 for any other record, which has room for all.
    std::uint8_t room : 5 = 0;
    union Flag {
        Flag() {}
        CoedgeData coedge;
        EdgeData edge;
        /// A vertex's.
        bool smooth;
    } flag;
    /// How many of the record's links are owners and how many attributes (`Record::Owners`, `Record::Attributes`).
    /// They belong to the record's links, not to the data: only a copy of the whole record takes them.
    std::uint8_t ownerCount = 0;
    std::uint8_t attributeCount = 0;
    /// The count of the `RecordPtr`s that share the record, and in its top bit whether it is fresh
    /// (`RecordPtr::IsFresh`); no part of its value, and never copied.
    mutable std::uint32_t holders = 0;
    union Wide {
        Wide() {}
        ~Wide() {}
        FaceData face;
        /// A vertex's; its flag lies in `flag`.
        Point3d point;
        Boxed boxed;
    } wide;
};

/// The ids that a record links to: its owners, then its children, then its attributes, in one list, so that a record
/// spends a single word on its links, and the common shapes (a coedge's loop and edge, an edge's two coedges and two
/// vertices, a face's shell and loop) lie in that word. The record keeps how many are owners and how many attributes,
/// and only it reads and changes the list.
class RecordLinks {
    friend struct Record;
    friend class LinkIds;
    IdList ids;
};

/// A record's owners, children or attributes, to read and change in place, as an `IdList` of their own would be.
class LinkIds {
public:
    IdRange Read() const;
    operator IdRange() const { return Read(); }
    IdList::const_iterator begin() const { return Read().begin(); }
    IdList::const_iterator end() const { return Read().end(); }
    std::size_t size() const { return Read().size(); }
    bool empty() const { return Read().empty(); }
    ObjectID operator[](std::size_t index) const { return Read()[index]; }
    ObjectID front() const { return Read().front(); }
    bool contains(ObjectID id) const { return Read().contains(id); }
    ObjectIDs toVector() const { return Read().toVector(); }
    template <class Visit>
    void ForEach(Visit&& visit) const {
        Read().ForEach(visit);
    }

    void push_back(ObjectID id);
    /// Removes every `id`.
    void remove(ObjectID id);
    /// Puts `replacement` wherever `id` was.
    void Replace(ObjectID id, ObjectID replacement);
    void Sort();
    /// Makes room for `size` of them.
    void reserve(std::size_t size);
    /// Replaces them all by `ids`.
    void Assign(std::span<const ObjectID> ids);

private:
    friend struct Record;
    enum class Part : std::uint8_t { Owners, Children, Attributes };
    LinkIds(Record& record, Part part) : record(record), part(part) {}
    /// `push_back` where other links follow, or for many.
    void Insert(ObjectID id);
    /// `Sort` for two or more.
    void SortMany();

    Record& record;
    const Part part;
};

/// One object of a history. A committed record never changes: an edit puts a new one in its place, and the delta
/// keeps both.
///
/// Children: a body has lumps, then its loose edges; lump > shell > face > loop (the outline
/// first) > coedge (in order) > edge > its two vertices. A group has instances; a material or image has textures.
///
/// A large model is mostly records, so they waste no room: a record of no data or a flag (a body, lump, shell, loop,
/// coedge or edge) needs only its first 24 bytes, one with boxed data 40, a vertex 48 and a face all 56, and each is
/// shared in a block of that size.
struct Record {
    /// Every id in a history lies below `kIdLimit`, so the id shares its word with the type, which has the last byte
    /// to itself. A record that has no id yet has `kNoId`.
    static constexpr int kIdBits = 56;
    static constexpr ObjectID kNoId = (ObjectID{1} << kIdBits) - 1;
    ObjectID id : kIdBits = kNoId;
    nObjectType type : 8 = nObjectType::Unspecified;
    /// The owners (the records that list this one as a child or attribute), the children and the attributes
    /// (`Owners`, `Children`, `Attributes`).
    RecordLinks links;
    RecordData data;

    Record() = default;
    /// A record of no id or links.
    Record(nObjectType type, const RecordData& data) : type(type), data(data) {}
    Record(const Record& other);
    Record(Record&& other) noexcept;
    /// These throw as `RecordData`'s do, and then leave the record as it was.
    Record& operator=(const Record& other);
    Record& operator=(Record&& other);
    ~Record() = default;

    /// The data, or null if the record is of another type. A vertex's data is made of what the record holds, so for a
    /// vertex this returns a `std::optional<VertexData>`.
    template <class Data>
    auto TryAs() const {
        if constexpr (std::is_same_v<Data, VertexData>) {
            if (type != Data::kType)
                return std::optional<VertexData>();
            return std::optional(data.GetVertex());
        } else {
            if (type != Data::kType)
                return static_cast<const Data*>(nullptr);
            if constexpr (kIsInline<Data>)
                return static_cast<const Data*>(&const_cast<RecordData&>(data).Get<Data>());
            else
                return &std::get<Data>(data.GetIf<BoxedData>()->value);
        }
    }

    /// The data; for a vertex, a copy of it. Throws `Error` if the record is of another type.
    template <class Data>
    decltype(auto) As() const {
        RequireType(Data::kType);
        if constexpr (std::is_same_v<Data, VertexData>)
            return data.GetVertex();
        else
            return *TryAs<Data>();
    }

    /// Sets the data, and the type to match.
    template <class Data>
    void Set(Data value) {
        if constexpr (kIsInline<Data>)
            data.Emplace(std::move(value));
        else
            data.Emplace(std::make_shared<const BoxedData>(BoxedData{std::move(value)}));
        type = Data::kType;
    }

    /// The records that list this one as a child or attribute.
    IdRange Owners() const;
    IdRange Children() const;
    IdRange Attributes() const;
    LinkIds Owners() { return {*this, LinkIds::Part::Owners}; }
    LinkIds Children() { return {*this, LinkIds::Part::Children}; }
    LinkIds Attributes() { return {*this, LinkIds::Part::Attributes}; }
    /// The children, then the attributes.
    IdRange Owned() const;
    /// The children, or the attributes for a type of attribute.
    IdRange Owned(nObjectType type) const;
    /// Replaces the children and the attributes, and keeps the owners: the first of `ids` are children and the last
    /// `attributes` of them attributes.
    void SetOwned(IdList ids, std::size_t attributes);
    /// Replaces all the links: the first `owners` of `ids` are owners, the last `attributes` of them attributes and
    /// those between children.
    void SetLinks(IdList ids, std::size_t owners, std::size_t attributes);
    /// The owners, the children and the attributes.
    std::array<IdRange, 3> Links() const;
    /// Lists `owned` among the children, or the attributes if it is of such a type.
    void AddOwned(ObjectID owned, nObjectType type);
    void RemoveOwned(ObjectID owned, nObjectType type);
    /// Whether the links need no block of their own (`IdList::InWord`).
    bool LinksInWord() const { return links.ids.InWord(); }

    void RequireType(nObjectType expected) const;
    bool HasSameData(const Record& other) const;
    bool operator==(const Record& other) const;

private:
    friend class LinkIds;
    template <class Data>
    static constexpr bool kIsInline = Data::kType <= nObjectType::Vertex;

    // The list holds the owners, the children and then the attributes, and the data's header keeps how many are
    // owners and how many attributes. That has room for fewer than `kMany` of each; a record with more keeps their
    // count at the end of the list, the attributes' first, and the header says so with `kMany`.
    static constexpr std::uint8_t kMany = 255;
    /// Where each part lies in the list, without the counts of many.
    struct Split {
        std::size_t owners, children, attributes;
    };
    Split SplitOf(IdRange all) const {
        std::size_t size = all.size(), owners = data.ownerCount, attributes = data.attributeCount;
        if (owners == kMany)
            owners = std::size_t(all[--size]);
        if (attributes == kMany)
            attributes = std::size_t(all[--size]);
        return {owners, size - owners - attributes, attributes};
    }
    /// Calls `edit` with the list without the counts of many, and the place and the number of the ids of `part`
    /// there; it changes the list and returns how many of them the part then holds.
    template <class Edit>
    void EditPart(LinkIds::Part part, Edit&& edit);
    void SetManyLinks(IdList ids, std::size_t owners, std::size_t attributes);
};

inline Record::Record(const Record& other) : id(other.id), type(other.type), links(other.links), data(other.data) {
    data.ownerCount = other.data.ownerCount;
    data.attributeCount = other.data.attributeCount;
}

inline Record::Record(Record&& other) noexcept
    : id(other.id), type(other.type), links(std::move(other.links)), data(std::move(other.data)) {
    data.ownerCount = std::exchange(other.data.ownerCount, 0);
    data.attributeCount = std::exchange(other.data.attributeCount, 0);
}

inline IdRange Record::Owners() const {
    // The owners come first, so their count is all that there is to find.
    if (data.ownerCount < kMany)
        return {links.ids.begin(), data.ownerCount};
    return {links.ids.begin(), SplitOf(links.ids.All()).owners};
}

inline IdRange Record::Children() const {
    const IdRange all = links.ids.All();
    if (data.ownerCount < kMany && data.attributeCount < kMany)
        return {all.begin() + data.ownerCount, all.size() - data.ownerCount - data.attributeCount};
    const Split split = SplitOf(all);
    return {all.begin() + std::ptrdiff_t(split.owners), split.children};
}

inline IdRange Record::Attributes() const {
    const IdRange all = links.ids.All();
    if (data.ownerCount < kMany && data.attributeCount < kMany)
        return {all.begin() + std::ptrdiff_t(all.size() - data.attributeCount), data.attributeCount};
    const Split split = SplitOf(all);
    return {all.begin() + std::ptrdiff_t(split.owners + split.children), split.attributes};
}

inline IdRange Record::Owned() const {
    const IdRange all = links.ids.All();
    if (data.ownerCount < kMany && data.attributeCount < kMany)
        return {all.begin() + data.ownerCount, all.size() - data.ownerCount};
    const Split split = SplitOf(all);
    return {all.begin() + std::ptrdiff_t(split.owners), split.children + split.attributes};
}

inline std::array<IdRange, 3> Record::Links() const {
    const IdRange all = links.ids.All();
    const Split split = SplitOf(all);
    const IdList::const_iterator children = all.begin() + std::ptrdiff_t(split.owners);
    return {IdRange(all.begin(), split.owners), IdRange(children, split.children),
            IdRange(children + std::ptrdiff_t(split.children), split.attributes)};
}

inline void Record::SetLinks(IdList ids, std::size_t owners, std::size_t attributes) {
    if (owners < kMany && attributes < kMany && owners + attributes <= ids.size()) {
        links.ids = std::move(ids);
        data.ownerCount = std::uint8_t(owners);
        data.attributeCount = std::uint8_t(attributes);
    } else {
        SetManyLinks(std::move(ids), owners, attributes);
    }
}

inline void LinkIds::push_back(ObjectID id) {
    RecordData& data = record.data;
    IdList& ids = record.links.ids;
    constexpr std::uint8_t kMany = Record::kMany;
    if (part == Part::Attributes && data.attributeCount < kMany - 1 && data.ownerCount < kMany) {
        ids.push_back(id);
        ++data.attributeCount;
    } else if (part == Part::Children && data.attributeCount == 0 && data.ownerCount < kMany) {
        ids.push_back(id);
    } else if (part == Part::Owners && data.ownerCount < kMany - 1 && ids.size() == data.ownerCount) {
        ids.push_back(id);
        ++data.ownerCount;
    } else {
        Insert(id);
    }
}

inline void LinkIds::Sort() {
    // Each record that an edit writes sorts its owners, which are mostly one.
    if (part != Part::Owners || record.data.ownerCount > 1)
        SortMany();
}

inline IdRange LinkIds::Read() const {
    const Record& read = record;
    switch (part) {
    case Part::Owners: return read.Owners();
    case Part::Children: return read.Children();
    case Part::Attributes: break;
    }
    return read.Attributes();
}

template <class Data>
void RecordData::Emplace(Data value) {
    constexpr Held kHeld = kHeldFor<Data>;
    if (!Fits(kHeld))
        TooLarge();
    Destroy();
    if constexpr (kHeld == Held::Face)
        new (&wide.face) FaceData(value);
    else if constexpr (kHeld == Held::Vertex) {
        new (&wide.point) Point3d(value.point);
        flag.smooth = value.smooth;
    } else if constexpr (kHeld == Held::Coedge)
        new (&flag.coedge) CoedgeData(value);
    else if constexpr (kHeld == Held::Edge)
        new (&flag.edge) EdgeData(value);
    else
        new (&wide.boxed) Boxed(std::move(value));
    held = kHeld;
}

template <class Data>
const Data* RecordData::GetIf() const {
    static_assert(!std::is_same_v<Data, VertexData>, "A vertex's data is read with GetVertex.");
    if constexpr (std::is_same_v<Data, BoxedData>)
        return held == Held::Boxed ? wide.boxed.get() : nullptr;
    else if (held != kHeldFor<Data>)
        return nullptr;
    else if constexpr (std::is_same_v<Data, FaceData>)
        return &wide.face;
    else if constexpr (std::is_same_v<Data, CoedgeData>)
        return &flag.coedge;
    else
        return &flag.edge;
}

template <class Data>
Data& RecordData::Get() {
    const Data* data = GetIf<Data>();
    if (!data)
        throw std::bad_variant_access();
    return const_cast<Data&>(*data);
}

template <class Visitor>
decltype(auto) RecordData::Visit(Visitor&& visit) const {
    switch (held) {
    case Held::Face: return visit(wide.face);
    case Held::Coedge: return visit(flag.coedge);
    case Held::Edge: return visit(flag.edge);
    case Held::Vertex: return visit(GetVertex());
    case Held::Boxed: return visit(wide.boxed);
    case Held::None: break;
    }
    return visit(std::monostate());
}

/// Where the pools of records keep their chunks of 2 MB, by number, so that a block is named by its chunk's number and
/// its place in it, in 32 bits. Number 0 is no chunk, so a handle of 0 is no block. The pools hold 32 GB of records at
/// most; beyond that, making a record fails as it would for want of memory.
struct RecordChunks {
    static constexpr std::size_t kBytes = std::size_t{2} << 20;
    /// The place of a block in its chunk, in steps of 8 bytes.
    static constexpr int kPlaceBits = 18;
    static constexpr std::size_t kCount = std::size_t{1} << (32 - kPlaceBits);
    static std::uintptr_t bases[kCount];

    /// Null for 0.
    static Record* At(std::uint32_t handle) {
        return reinterpret_cast<Record*>(bases[handle >> kPlaceBits] +
                                         std::uintptr_t(handle & ((std::uint32_t{1} << kPlaceBits) - 1)) * 8);
    }
};
static_assert(RecordChunks::kBytes >> 3 == std::size_t{1} << RecordChunks::kPlaceBits);

/// Shares one committed record between the table, the deltas and its readers, like a
/// `std::shared_ptr<const Record>`. A large model holds millions of both, so a pointer is the 32-bit handle of the
/// record's block (`RecordChunks`) and the count lies in the block.
class RecordPtr {
public:
    RecordPtr() = default;
    RecordPtr(std::nullptr_t) {}
    RecordPtr(const RecordPtr& other) : handle(other.handle) {
        if (handle)
            Holders().fetch_add(1, std::memory_order_relaxed);
    }
    RecordPtr(RecordPtr&& other) noexcept : handle(std::exchange(other.handle, 0)) {}
    RecordPtr& operator=(RecordPtr other) noexcept {
        swap(other);
        return *this;
    }
    ~RecordPtr() {
        if (handle && (Holders().fetch_sub(1, std::memory_order_acq_rel) & kCount) == 1)
            Free(handle);
    }

    const Record* get() const { return RecordChunks::At(handle); }
    const Record& operator*() const { return *get(); }
    const Record* operator->() const { return get(); }
    explicit operator bool() const { return handle != 0; }
    /// How many pointers share the record; 0 for none.
    std::uint32_t use_count() const { return handle ? Holders().load(std::memory_order_relaxed) & kCount : 0; }
    /// Whether the innermost open transaction made the record, which may then change in place while only the table
    /// holds it (`History::Modify`). A new record is not; the model clears it once that transaction has no more say
    /// over the record (`Model::SettleFresh`). It lies beside the count, which every thread changes atomically, since
    /// readers on other threads may hold the record when it is cleared.
    bool IsFresh() const { return handle && (Holders().load(std::memory_order_relaxed) & kFresh); }
    void SetFresh(bool fresh) const {
        if (fresh)
            Holders().fetch_or(kFresh, std::memory_order_relaxed);
        else
            Holders().fetch_and(~kFresh, std::memory_order_relaxed);
    }
    void reset() { RecordPtr().swap(*this); }
    void swap(RecordPtr& other) noexcept { std::swap(handle, other.handle); }
    /// Names the record, as long as it lives, without holding it: for a list that must tell later whether a slot
    /// still holds the same record; 0 for none.
    std::uint32_t Handle() const { return handle; }

    bool operator==(const RecordPtr& other) const = default;
    bool operator==(std::nullptr_t) const { return handle == 0; }
    /// By block, for maps keyed by a shared record.
    bool operator<(const RecordPtr& other) const { return handle < other.handle; }

private:
    friend RecordPtr AllocateRecord(Record&& record);
    friend RecordPtr AllocateRecord(const Record& record);
    static constexpr std::uint32_t kFresh = std::uint32_t{1} << 31, kCount = kFresh - 1;

    explicit RecordPtr(std::uint32_t handle) : handle(handle) {}
    std::atomic_ref<std::uint32_t> Holders() const { return std::atomic_ref(get()->data.holders); }
    static void Free(std::uint32_t handle);

    std::uint32_t handle = 0;
};

/// Shares a new record. Its block comes from a pool on huge pages: a large model is mostly records, and with
/// ordinary pages most of the time that it takes to build or read one goes to page faults. Freed blocks are used
/// again.
RecordPtr AllocateRecord(Record&& record = {});
/// Shares a copy of the record.
RecordPtr AllocateRecord(const Record& record);
/// Makes room for the next new plain parts of bodies (lumps, shells, loops, coedges and edges), faces and vertices,
/// which an edit that knows how many it will write asks for first: the system clears fresh memory when first written
/// to, here on several threads at once.
void PrepareRecords(std::size_t plain, std::size_t faces, std::size_t vertices);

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

template <>
inline constexpr bool std::ranges::enable_borrowed_range<Gryph::LinkIds> = true;
