/*
 * Copies and moves bodies, other elements, group definitions and attributes from one history to
 * another, within one model or between two. Where a body's records can be listed, PlanBodyCopy
 * gives each a new id, MakeBodyCopy builds the records with their links changed to those ids, and
 * then they are stored and transformed; other bodies are read as a shape and added anew. Translate
 * decides what an attribute becomes, and may bring materials, layers and levels along through
 * CopyResource. The copier remembers the resources, definitions and groups it has dealt with, so
 * that later uses find the earlier copy.
 */
#include "gryph/model/Copier.h"

#include "gryph/model/Elements.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Threads.h"
#include "gryph/topology/Topology.h"

#include <algorithm>
#include <array>

namespace Gryph {
namespace {

// The id and the links are left out, since they hold for the original's place alone; the copy gets
// its own when it is made or added.
Record DataOnly(const Record& record) {
    return {record.type, record.data};
}

/// Calls `work` with each number below `count`, on several threads, in blocks, where there are more than a block.
void OnBlocks(std::size_t count, const std::function<void(std::size_t)>& work) {
    // 70 items make three blocks: 0 to 31, 32 to 63 and 64 to 69. Up to 32 stay on one thread.
    // Beyond that `work` runs for several numbers at once, so it may write only to what belongs to
    // its own number.
    constexpr std::size_t kBlock = 32;
    OnThreads(count > kBlock ? Cores() : 1, (count + kBlock - 1) / kBlock, [&](std::size_t block) {
        for (std::size_t i = block * kBlock; i < std::min(count, (block + 1) * kBlock); ++i)
            work(i);
    });
}

} // namespace

Copier::Copier(const Model& source, Model& target, Purpose purpose)
    : source(source), target(target), purpose(purpose) {}

ObjectIDs Copier::CopyObjects(const History& from, const ObjectIDs& objects, History& to, const Transf3d& transform) {
    const SortedObjects sorted = SortObjects(from, objects);
    Require(sorted.others.empty(), "Only geometry, images and groups can be copied.");
    ObjectIDs copies;
    copies.reserve(sorted.elements.size());
    // The bodies are read a batch at a time, so that the room for their copies' records is made at once. Reading
    // which records make up each body, planning and making their copies and storing them, which is most of the work,
    // go on several threads; the ids, the attributes, which may bring resources along, and the other elements go in
    // order on this one. A body without attributes, the most common, takes a run of ids at once and is planned on a
    // thread; one with attributes is planned here, as its attributes may bring resources along between its ids.
    constexpr std::size_t kBatch = 2048;
    // `parts`, `largest`, `plans` and `firstCopies` are indexed by the place in the batch and
    // filled afresh for each batch. An empty list in `parts` marks an element that does not go
    // record by record.
    std::vector<ObjectIDs> parts;
    // Of each body, its faces, vertices and other parts; what is left of its records, but itself, are attributes.
    std::vector<std::array<std::size_t, 3>> largest;
    std::vector<BodyCopy> plans;
    std::vector<ObjectID> firstCopies;
    std::vector<std::span<RecordPtr>> made;
    for (std::size_t first = 0; first < sorted.elements.size(); first += kBatch) {
        const auto batch = std::span(sorted.elements).subspan(first, std::min(kBatch, sorted.elements.size() - first));
        parts.assign(batch.size(), {});
        largest.assign(batch.size(), {});
        // Each call writes to entry i alone, so the threads need no lock.
        OnBlocks(batch.size(), [&](std::size_t i) {
            if (from.TypeOf(batch[i]) == nObjectType::Body) {
                parts[i] = BodyRecords(from, batch[i]);
                for (ObjectID part : parts[i]) {
                    const nObjectType type = from.TypeOf(part);
                    largest[i][0] += type == nObjectType::Face;
                    largest[i][1] += type == nObjectType::Vertex;
                    largest[i][2] += IsBodyPart(type) && type != nObjectType::Face && type != nObjectType::Vertex;
                }
            }
        });
        std::size_t records = 0;
        for (const ObjectIDs& list : parts)
            records += list.size();
        std::array<std::size_t, 3> faceAndVertexCount{};
        for (const auto& [faces, vertices, plain] : largest) {
            faceAndVertexCount[0] += faces;
            faceAndVertexCount[1] += vertices;
            faceAndVertexCount[2] += plain;
        }
        PrepareRecords(faceAndVertexCount[2], faceAndVertexCount[0], faceAndVertexCount[1]);
        target.ExpectEdits(ExpectedEdits(records, first, batch.size(), sorted.elements.size()));
        plans.assign(batch.size(), {});
        firstCopies.assign(batch.size(), INVALID_ID);
        const std::size_t firstCopy = copies.size();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            // With 6 faces, 8 vertices and 12 other parts, 27 records mean that there are no
            // attributes. The ids are then taken as one run here, and the planning can wait for
            // the threads.
            const auto& [faces, vertices, others] = largest[i];
            // The body's own record is among the others.
            if (!parts[i].empty() && faces + vertices + others + 1 == parts[i].size())
                firstCopies[i] = target.NewIds(parts[i].size());
            // Translating attributes may add to `resources` and to the target, so this is kept off
            // the threads.
            if (!parts[i].empty() && firstCopies[i] == INVALID_ID)
                plans[i] = PlanBodyCopy(from, parts[i]);
            // An element without a list is copied at once; a body gets a placeholder that keeps
            // its place in the order until its copy's id is known.
            copies.push_back(parts[i].empty() ? CopyElement(from, batch[i], to, transform) : INVALID_ID);
        }
        OnBlocks(batch.size(), [&](std::size_t i) {
            // Given its first id, the plan takes no further ids and translates nothing, so it
            // changes nothing that the threads share.
            if (firstCopies[i] != INVALID_ID)
                plans[i] = PlanBodyCopy(from, parts[i], firstCopies[i]);
            MakeBodyCopy(plans[i], to);
        });
        ObjectIDs bodies;
        made.clear();
        for (std::size_t i = 0; i < batch.size(); ++i)
            if (!parts[i].empty()) {
                bodies.push_back(copies[firstCopy + i] = plans[i].CopyOf(batch[i]));
                // The span points into the plan's own vector, so the plans have to stay as they
                // are until the records are stored.
                made.emplace_back(plans[i].made);
            }
        // If PutMany declines, each record is stored on its own, which relies on the records still
        // being in their plans.
        if (!to.PutMany(made))
            for (const std::span<RecordPtr> list : made)
                for (RecordPtr& record : list)
                    to.PutShared(std::move(record));
        TransformBodies(to, bodies, transform);
    }

    struct Parts {
        ObjectIDs faces, edges;
    };
    std::map<ObjectID, Parts> partsByBody;
    // Faces and edges are gathered by their body, so that those of one body become one new body. A
    // vertex chosen by itself gives no copy.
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

// A body is copied record by record, or as a shape if BodyRecords gives no list. Anything else is
// one record with its children and attributes.
ObjectID Copier::CopyElement(const History& from, ObjectID element, History& to, const Transf3d& transform) {
    const Record& record = from.Get(element);
    if (record.type == nObjectType::Body) {
        const ObjectIDs parts = BodyRecords(from, element);
        return parts.empty() ? CopyShape(ReadBody(from, element), to, transform)
                             : CopyBodyRecords(from, element, parts, to, transform);
    }
    const bool isInstance = record.type == nObjectType::Instance;
    // The first owner of an instance is its group; the copy goes under that group's counterpart in
    // `to`.
    const ObjectID owner = isInstance ? GroupFor(from, from.Get(record.Owners().front()), to) : INVALID_ID;
    return CopyRecord(from, record, TransformedRecord(record, transform), to, owner);
}

ObjectID Copier::MoveElement(History& from, ObjectID element, History& to, const Transf3d& transform) {
    return MoveElement(from, element, to, transform, {});
}

ObjectIDs Copier::MoveElements(History& from, const ObjectIDs& elements, History& to, const Transf3d& transform) {
    ObjectIDs moved;
    moved.reserve(elements.size());
    constexpr std::size_t kBatch = 2048;
    std::vector<ObjectIDs> parts;
    for (std::size_t first = 0; first < elements.size(); first += kBatch) {
        const auto batch = std::span(elements).subspan(first, std::min(kBatch, elements.size() - first));
        parts.assign(batch.size(), {});
        OnBlocks(batch.size(), [&](std::size_t i) {
            if (from.TypeOf(batch[i]) == nObjectType::Body)
                parts[i] = BodyRecords(from, batch[i]);
        });
        // Each record is stored in one history and erased from the other.
        std::size_t records = 0;
        for (const ObjectIDs& list : parts)
            records += list.size();
        target.ExpectEdits(ExpectedEdits(2 * records, first, batch.size(), elements.size()));
        // A body whose records are its own stays so while others move; one that shares some is read again at its
        // turn, as the moves before it may have changed that.
        for (std::size_t i = 0; i < batch.size(); ++i)
            moved.push_back(MoveElement(from, batch[i], to, transform, std::move(parts[i])));
    }
    return moved;
}

// An empty `parts` means that no list could be read ahead, so it is read here. If it is still
// empty, the body goes through CopyElement as a shape.
ObjectID Copier::MoveElement(History& from, ObjectID element, History& to, const Transf3d& transform, ObjectIDs parts) {
    const bool isBody = from.TypeOf(element) == nObjectType::Body;
    if (isBody && parts.empty())
        parts = BodyRecords(from, element);
    if (isBody && !parts.empty()) {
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
        // The plan points to the records in `from`, so they are erased only once the copy is
        // stored.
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
    // Levels go first and are entered in `resources`, so that the attributes of the elements after
    // them lead to the new levels. Within one model CopyResource would otherwise hand back the old
    // ones.
    for (ObjectID level : from.AllOfType(nObjectType::Level))
        resources[level] = CopyRecord(from, from.Get(level), DataOnly(from.Get(level)), to);
    for (ObjectID element : from.Elements())
        CopyElement(from, element, to, {});
    CopyHistoryAttributes(from, to);
}

// Attributes of the history itself replace those in `to`: a text takes the place of the one with
// the same key, and any other attribute that of all of its type. One that Translate drops leaves
// `to` as it was.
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

// The map is asked first because CopyContent may have entered a level even within one model, where
// other resources stay as they are. Between models an equal resource in the target's root is used
// before a new one is made, and the answer is remembered. What is not found in the source's root,
// or is of another type, gives INVALID_ID.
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

// Takes the place of an earlier table. The keys are histories of the source and the values those
// of the target; GroupFor looks here only when the two models differ.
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
    BodyCopy plan = PlanBodyCopy(from, originals);
    MakeBodyCopy(plan, to);
    return StoreBodyCopy(plan, body, to, transform);
}

// With ids close together the table is read by distance: if the first is 100, original 103 is at
// place 3. Otherwise `ids` holds sorted pairs for a binary search. Either way an original without
// a copy gives INVALID_ID.
ObjectID Copier::BodyCopy::CopyOf(ObjectID original) const {
    if (ids.empty())
        return original >= first && original - first < byOffset.size() ? byOffset[original - first] : INVALID_ID;
    const auto found = std::ranges::lower_bound(ids, std::pair(original, ObjectID{0}));
    return found != ids.end() && found->first == original ? found->second : INVALID_ID;
}

// `originals` must not be empty. Give `firstCopy` only for a body without attributes, since they
// would be taken over untranslated.
Copier::BodyCopy Copier::PlanBodyCopy(const History& from, const ObjectIDs& originals, ObjectID firstCopy) {
    // The originals ascend, and the ids of one body mostly lie together, so each copy's id is found by its original's
    // distance from the first; the copies of dropped attributes, and the gaps, are none.
    BodyCopy plan;
    plan.first = originals.front();
    const std::size_t span = originals.back() - plan.first + 1;
    // 10 originals from 100 to 139 span 40 places and get the table; from 100 to 140 they span 41
    // and get the pairs. So the table has at most four places for each record.
    const bool dense = span <= 4 * originals.size();
    plan.byOffset.assign(dense ? span : 0, INVALID_ID);
    plan.ids.reserve(dense ? 0 : originals.size());
    plan.parts.reserve(originals.size());
    for (ObjectID id : originals) {
        const Record& original = from.Get(id);
        // The copy takes its data from `kept` and its links from the original. The two differ
        // where an attribute was translated, and `plan.translated` then keeps the new record alive
        // behind this bare pointer.
        const Record* kept = &original;
        // An attribute that a copy leaves behind is dropped from its owner's list when the copies are made.
        if (firstCopy == INVALID_ID && IsAttribute(original.type)) {
            const RecordPtr& shared = from.Share(id);
            RecordPtr translated = Translate(shared);
            if (!translated)
                continue;
            if (translated != shared)
                kept = plan.translated.emplace_back(std::move(translated)).get();
        }
        // In a run nothing is dropped, so from 500 the copies are 500, 501, 502 and so on.
        const ObjectID copy = firstCopy == INVALID_ID ? target.NewId() : firstCopy + plan.parts.size();
        plan.parts.push_back({&original, kept, copy});
        if (dense)
            plan.byOffset[id - plan.first] = copy;
        else
            plan.ids.emplace_back(id, copy);
    }
    return plan;
}

// Builds the records without storing them in `to`, so that several plans can be worked on at once.
void Copier::MakeBodyCopy(BodyCopy& plan, const History& to) {
    ObjectIDs links;
    // Appends the copies of the ids that have them, and says how many.
    const auto translate = [&](IdRange list, ObjectIDs& result) {
        std::size_t count = 0;
        list.ForEach([&](ObjectID id) {
            if (const ObjectID copy = plan.CopyOf(id); copy != INVALID_ID) {
                result.push_back(copy);
                ++count;
            }
        });
        return count;
    };
    plan.made.reserve(plan.parts.size());
    for (const BodyCopy::Part& part : plan.parts) {
        Record copy = DataOnly(*part.kept);
        copy.id = part.id;
        links.clear();
        // One list holds the owners, then the children, then the attributes, so the calls below
        // must keep this order. With 1 owner, 4 children and 2 attributes of which one is dropped,
        // 6 links are set with counts 1 and 1, and the 4 between are the children.
        const auto [owners, children, attributes] = part.original->Links();
        const std::size_t ownerCount = translate(owners, links);
        translate(children, links);
        const std::size_t attributeCount = translate(attributes, links);
        copy.SetLinks(IdList(links), ownerCount, attributeCount);
        plan.made.push_back(to.MadeRecord(std::move(copy)));
    }
}

// The records are stored first, as the transform works on the body in `to`. Storing moves them out
// of the plan, but CopyOf still answers from its ids.
ObjectID Copier::StoreBodyCopy(BodyCopy& plan, ObjectID body, History& to, const Transf3d& transform) {
    for (RecordPtr& made : plan.made)
        to.PutShared(std::move(made));
    const ObjectID copy = plan.CopyOf(body);
    TransformBodies(to, std::span(&copy, 1), transform);
    return copy;
}

void Copier::TransformBodies(History& to, std::span<const ObjectID> copies, const Transf3d& transform) {
    if (transform == Transf3d::kIdentity || copies.empty())
        return;
    // Settled together, as a move of many bodies is: settling each on its own costs more than moving it.
    BodyMoves moves(to, copies, transform);
    // Where Write returns false, the body is read as a shape, transformed and written back.
    for (ObjectID copy : copies)
        if (!moves.Write(copy)) {
            BodyShape shape = ReadBody(to, copy);
            shape.Transform(transform);
            UpdateBody(to, shape);
        }
}

ObjectID Copier::GroupFor(const History& from, const Record& group, History& to) {
    // `chosen` refers to the entry in the map, so setting it below also records the group for the
    // next instance. Within one history the group stands for itself until it is full.
    ObjectID& chosen = groups.try_emplace({to.Id(), group.id}, &from == &to ? group.id : INVALID_ID).first->second;
    if (const Record* record = to.Find(chosen); record && !IsGroupFull(*record))
        return chosen;

    HistoryID definition = group.As<GroupData>().history;
    if (&source != &target) {
        // The entry is made with INVALID_ID before the definition is copied. If the definition
        // turns out to contain itself, the inner call finds that value and fails the Require
        // below; without the entry the copying would not end.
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

// A material's textures are its children, and each goes under the copy with its data alone. The
// record is added first, as children and attributes need its id as their owner.
ObjectID Copier::CopyRecord(const History& from, const Record& original, Record data, History& to, ObjectID owner) {
    const ObjectID copy = to.Add(std::move(data), owner);
    for (ObjectID texture : original.Children())
        to.Add(DataOnly(from.Get(texture)), copy);
    CopyAttributes(from, original, to, copy);
    return copy;
}

void Copier::CopyAttributes(const History& from, const Record& original, History& to, ObjectID copy) {
    for (const RecordPtr& attribute : ReadAttributes(from, original))
        if (const RecordPtr translated = Translate(attribute))
            to.Add(DataOnly(*translated), copy);
}

// Null means that the copy leaves the attribute out, and the same pointer that it is used
// unchanged, which PlanBodyCopy tests for. A text marked DoNotCopy is dropped by a copy but not by
// a move.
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
        // Levels without a counterpart are taken out, but the attribute stays even if its list
        // ends up empty.
        std::erase(levels, INVALID_ID);
        return MakeAttribute(LevelAttributeData{levels});
    }
    return attribute;
}

// Layers match by name alone, and materials by everything but their order, with their textures
// compared one by one in sequence. Other types need the same data.
bool AreAlike(const History& history, const Record& record, const History& otherHistory, const Record& other) {
    if (record.type != other.type)
        return false;
    if (const auto* layer = record.TryAs<LayerData>())
        return layer->name == other.As<LayerData>().name;
    if (record.type != nObjectType::Material)
        return record.HasSameData(other);
    MaterialData material = record.As<MaterialData>();
    material.order = other.As<MaterialData>().order;
    return material == other.As<MaterialData>() &&
           std::ranges::equal(record.Children(), other.Children(), [&](ObjectID texture, ObjectID otherTexture) {
               return history.Get(texture).HasSameData(otherHistory.Get(otherTexture));
           });
}

// Takes the first match among the target's resources of that type. The search goes through them
// one by one, which is why CopyResource keeps the answer.
ObjectID Copier::FindEqualResource(const Record& resource) const {
    const History& root = target.Root();
    for (ObjectID candidate : root.AllOfType(resource.type))
        if (AreAlike(source.Root(), resource, root, root.Get(candidate)))
            return candidate;
    return INVALID_ID;
}

} // namespace Gryph
