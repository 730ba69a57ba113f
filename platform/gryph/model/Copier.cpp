#include "gryph/model/Copier.h"

#include "gryph/model/Elements.h"
#include "gryph/model/Placements.h"
#include "gryph/topology/Topology.h"

#include <algorithm>

namespace Gryph {
namespace {

/// Whether two materials, layers or levels serve the same purpose, wherever they stand in their lists.
bool AreAlike(const History& history, const Record& record, const History& otherHistory, const Record& other) {
    if (const auto* layer = record.TryAs<LayerData>())
        return layer->name == other.As<LayerData>().name;
    if (record.type != nObjectType::Material)
        return record.HasSameData(other);
    MaterialData material = record.As<MaterialData>();
    material.order = other.As<MaterialData>().order;
    return material == other.As<MaterialData>() &&
           std::ranges::equal(record.children, other.children, [&](ObjectID texture, ObjectID otherTexture) {
               return history.Get(texture).HasSameData(otherHistory.Get(otherTexture));
           });
}

Record DataOnly(const Record& record) {
    return {.type = record.type, .data = record.data};
}

} // namespace

Copier::Copier(const Model& source, Model& target, Purpose purpose)
    : source(source), target(target), purpose(purpose) {}

ObjectIDs Copier::CopyObjects(const History& from, const ObjectIDs& objects, History& to, const Transf3d& transform) {
    const SortedObjects sorted = SortObjects(from, objects);
    Require(sorted.others.empty(), "Only geometry, images and groups can be copied.");
    ObjectIDs copies;
    copies.reserve(sorted.elements.size());
    // The bodies are read a batch at a time, so that the room for their copies' records is made at once.
    constexpr std::size_t kBatch = 2048;
    std::vector<ObjectIDs> parts;
    for (std::size_t first = 0; first < sorted.elements.size(); first += kBatch) {
        const auto batch = std::span(sorted.elements).subspan(first, std::min(kBatch, sorted.elements.size() - first));
        parts.assign(batch.size(), {});
        std::size_t records = 0, largest = 0;
        for (std::size_t i = 0; i < batch.size(); ++i)
            if (from.TypeOf(batch[i]) == nObjectType::Body) {
                records += (parts[i] = BodyRecords(from, batch[i])).size();
                for (ObjectID part : parts[i])
                    largest += from.TypeOf(part) == nObjectType::Face || from.TypeOf(part) == nObjectType::Vertex;
            }
        PrepareRecords(largest);
        target.ExpectEdits(records);
        for (std::size_t i = 0; i < batch.size(); ++i)
            copies.push_back(parts[i].empty() ? CopyElement(from, batch[i], to, transform)
                                              : CopyBodyRecords(from, batch[i], parts[i], to, transform));
    }

    struct Parts {
        ObjectIDs faces, edges;
    };
    std::map<ObjectID, Parts> partsByBody;
    for (ObjectID part : sorted.parts)
        if (const nObjectType type = from.TypeOf(part); type != nObjectType::Vertex) {
            Parts& parts = partsByBody[ElementOf(from, part)];
            (type == nObjectType::Face ? parts.faces : parts.edges).push_back(part);
        }
    for (const auto& [body, parts] : partsByBody) {
        BodyShape shape = ReadParts(from, parts.faces, parts.edges);
        shape.attributes = ReadAttributes(from, from.Get(body));
        std::erase_if(shape.attributes,
                      [](const RecordPtr& attribute) { return attribute->type != nObjectType::LayerAttribute; });
        copies.push_back(CopyShape(std::move(shape), to, transform));
    }
    return copies;
}

ObjectID Copier::CopyElement(const History& from, ObjectID element, History& to, const Transf3d& transform) {
    const Record& record = from.Get(element);
    if (record.type == nObjectType::Body) {
        const ObjectIDs parts = BodyRecords(from, element);
        return parts.empty() ? CopyShape(ReadBody(from, element), to, transform)
                             : CopyBodyRecords(from, element, parts, to, transform);
    }
    const bool isInstance = record.type == nObjectType::Instance;
    const ObjectID owner = isInstance ? GroupFor(from, from.Get(record.owners.front()), to) : INVALID_ID;
    return CopyRecord(from, record, TransformedRecord(record, transform), to, owner);
}

ObjectID Copier::MoveElement(History& from, ObjectID element, History& to, const Transf3d& transform) {
    if (from.TypeOf(element) == nObjectType::Body)
        if (const ObjectIDs parts = BodyRecords(from, element); !parts.empty()) {
            // Within one model a move keeps every attribute as it is, so a body that stays where it was is the same
            // records, which the other history takes over rather than copies.
            if (&source == &target && purpose == Purpose::Move && &from != &to && transform == Transf3d::kIdentity) {
                // One history after the other, so that the commit meets long runs of each.
                for (ObjectID part : parts)
                    to.PutShared(from.Share(part));
                for (ObjectID part : parts)
                    from.Erase(part);
                return element;
            }
            const ObjectID copy = CopyBodyRecords(from, element, parts, to, transform);
            for (ObjectID part : parts)
                from.Erase(part);
            return copy;
        }
    const ObjectID copy = CopyElement(from, element, to, transform);
    RemoveObject(from, element);
    return copy;
}

History& Copier::CopyDefinition(const History& from) {
    History& to = target.CreateHistory();
    CopyContent(from, to);
    return to;
}

void Copier::CopyContent(const History& from, History& to) {
    for (ObjectID level : from.AllOfType(nObjectType::Level))
        resources[level] = CopyRecord(from, from.Get(level), DataOnly(from.Get(level)), to);
    for (ObjectID element : from.Elements())
        CopyElement(from, element, to, {});
    CopyHistoryAttributes(from, to);
}

void Copier::CopyHistoryAttributes(const History& from, History& to) {
    for (ObjectID id : from.NonOwned()) {
        const RecordPtr attribute = IsAttribute(from.TypeOf(id)) ? Translate(from.Share(id)) : nullptr;
        if (!attribute)
            continue;
        const auto* text = attribute->TryAs<StringAttributeData>();
        for (const Record* old : AttributesOf(to, INVALID_ID, attribute->type))
            if (!text || old->As<StringAttributeData>().key == text->key)
                to.Remove(old->id);
        to.Add(DataOnly(*attribute));
    }
}

ObjectID Copier::CopyResource(ObjectID resource) {
    if (const auto known = resources.find(resource); known != resources.end())
        return known->second;
    if (&source == &target)
        return resource;
    const Record* record = source.Root().Find(resource);
    using enum nObjectType;
    if (!record || (record->type != Material && record->type != Layer && record->type != Level))
        return INVALID_ID;
    ObjectID counterpart = FindEqualResource(*record);
    if (counterpart == INVALID_ID)
        counterpart = CopyRecord(source.Root(), *record, DataOnly(*record), target.Root());
    return resources[resource] = counterpart;
}

void Copier::UseDefinitions(const std::map<HistoryID, HistoryID>& known) {
    knownDefinitions = known;
}

ObjectID Copier::CopyShape(BodyShape shape, History& to, const Transf3d& transform) {
    const auto translate = [&](Attributes& attributes) {
        for (RecordPtr& attribute : attributes)
            attribute = Translate(attribute);
        std::erase(attributes, nullptr);
    };
    translate(shape.attributes);
    for (BodyShape::Face& face : shape.faces)
        translate(face.attributes);
    for (BodyShape::Edge& edge : shape.edges)
        translate(edge.attributes);
    for (BodyShape::Vertex& vertex : shape.vertices)
        translate(vertex.attributes);
    shape.Transform(transform);
    return AddBody(to, shape);
}

ObjectID Copier::CopyBodyRecords(const History& from, ObjectID body, const ObjectIDs& originals, History& to,
                                 const Transf3d& transform) {
    // The originals ascend, and the ids of one body mostly lie together, so each copy's id is found by its original's
    // distance from the first; the copies of dropped attributes, and the gaps, are none.
    const ObjectID first = originals.front();
    const std::size_t span = originals.back() - first + 1;
    const bool dense = span <= 4 * originals.size();
    std::vector<ObjectID> byOffset(dense ? span : 0, INVALID_ID);
    std::vector<std::pair<ObjectID, ObjectID>> ids;
    std::vector<std::pair<const Record*, Record>> copies;
    ids.reserve(dense ? 0 : originals.size());
    copies.reserve(originals.size());
    for (ObjectID id : originals) {
        const RecordPtr& original = from.Share(id);
        // An attribute that a copy leaves behind is dropped from its owner's list below.
        const RecordPtr kept = IsAttribute(original->type) ? Translate(original) : original;
        if (!kept)
            continue;
        Record& copy = copies.emplace_back(original.get(), DataOnly(*kept)).second;
        copy.id = target.NewId();
        if (dense)
            byOffset[id - first] = copy.id;
        else
            ids.emplace_back(id, copy.id);
    }
    const auto copyOf = [&](ObjectID id) {
        if (dense)
            return id >= first && id - first < span ? byOffset[id - first] : INVALID_ID;
        const auto found = std::ranges::lower_bound(ids, std::pair(id, ObjectID{0}));
        return found != ids.end() && found->first == id ? found->second : INVALID_ID;
    };
    const auto translated = [&]<class List>(const List& list) {
        List result;
        result.reserve(list.size());
        for (ObjectID id : list)
            if (const ObjectID copy = copyOf(id); copy != INVALID_ID)
                result.push_back(copy);
        return result;
    };
    const ObjectID copy = copyOf(body);
    for (auto& [original, record] : copies) {
        record.owners = translated(original->owners);
        record.children = translated(original->children);
        record.attributes = translated(original->attributes);
        to.Put(std::move(record));
    }
    if (transform != Transf3d::kIdentity && !TransformBody(to, copy, transform)) {
        BodyShape shape = ReadBody(to, copy);
        shape.Transform(transform);
        UpdateBody(to, shape);
    }
    return copy;
}

ObjectID Copier::GroupFor(const History& from, const Record& group, History& to) {
    ObjectID& chosen = groups.try_emplace({to.Id(), group.id}, &from == &to ? group.id : INVALID_ID).first->second;
    if (const Record* record = to.Find(chosen); record && !IsGroupFull(*record))
        return chosen;

    HistoryID definition = group.As<GroupData>().history;
    if (&source != &target) {
        auto [entry, isNew] = definitions.try_emplace(definition, INVALID_ID);
        if (const auto known = knownDefinitions.find(definition); isNew && known != knownDefinitions.end()) {
            // A known definition that has gone, or that holds the history pasted into, is copied after all.
            const History* existing = target.Find(known->second);
            if (existing && existing->Id() != Model::kRootHistory &&
                std::ranges::count(ReachableHistories(*existing), &to) == 0) {
                entry->second = known->second;
                isNew = false;
            }
        }
        if (isNew)
            entry->second = CopyDefinition(source.Get(definition)).Id();
        definition = entry->second;
        Require(definition != INVALID_ID, "A group cannot contain itself.");
    }
    chosen = AddGroup(to, definition);
    CopyAttributes(from, group, to, chosen);
    return chosen;
}

ObjectID Copier::CopyRecord(const History& from, const Record& original, Record data, History& to, ObjectID owner) {
    const ObjectID copy = to.Add(std::move(data), owner);
    for (ObjectID texture : original.children)
        to.Add(DataOnly(from.Get(texture)), copy);
    CopyAttributes(from, original, to, copy);
    return copy;
}

void Copier::CopyAttributes(const History& from, const Record& original, History& to, ObjectID copy) {
    for (const RecordPtr& attribute : ReadAttributes(from, original))
        if (const RecordPtr translated = Translate(attribute))
            to.Add(DataOnly(*translated), copy);
}

RecordPtr Copier::Translate(const RecordPtr& attribute) {
    if (const auto* text = attribute->TryAs<StringAttributeData>())
        return purpose == Purpose::Copy && text->copyBehavior == CopyBehavior::DoNotCopy ? nullptr : attribute;
    if (const auto* paint = attribute->TryAs<MaterialAttributeData>()) {
        const ObjectID material = CopyResource(paint->material);
        return material == INVALID_ID ? nullptr : MakeAttribute(MaterialAttributeData{material, paint->back});
    }
    if (const auto* member = attribute->TryAs<LayerAttributeData>()) {
        const ObjectID layer = CopyResource(member->layer);
        return layer == INVALID_ID ? nullptr : MakeAttribute(LayerAttributeData{layer});
    }
    if (const auto* floors = attribute->TryAs<LevelAttributeData>()) {
        ObjectIDs levels;
        for (ObjectID level : floors->levels)
            levels.push_back(CopyResource(level));
        std::erase(levels, INVALID_ID);
        return MakeAttribute(LevelAttributeData{levels});
    }
    return attribute;
}

ObjectID Copier::FindEqualResource(const Record& resource) const {
    const History& root = target.Root();
    for (ObjectID candidate : root.AllOfType(resource.type))
        if (AreAlike(source.Root(), resource, root, root.Get(candidate)))
            return candidate;
    return INVALID_ID;
}

} // namespace Gryph
