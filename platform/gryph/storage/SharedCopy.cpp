#include "gryph/storage/SharedCopy.h"

#include "gryph/model/Copier.h"
#include "gryph/model/Elements.h"
#include "gryph/model/Threads.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <set>

namespace Gryph {
namespace {

/// The bodies that a thread reads at a time.
constexpr std::size_t kBodiesPerBlock = 256;

/// What the attributes of some bodies name in the source's root, and whether a copy keeps each as it is.
struct Uses {
    std::set<ObjectID> materials, layers, levels;
    bool keptAsTheyAre = true;

    void Add(const Uses& other) {
        materials.insert(other.materials.begin(), other.materials.end());
        layers.insert(other.layers.begin(), other.layers.end());
        levels.insert(other.levels.begin(), other.levels.end());
        keptAsTheyAre = keptAsTheyAre && other.keptAsTheyAre;
    }
    bool NamesNothing() const { return materials.empty() && layers.empty() && levels.empty(); }
};

/// Notes what the attribute names: a copy keeps it as it is if it keeps those as they are. False for one that a copy
/// leaves behind.
bool Note(const Record& attribute, Uses& uses) {
    if (const auto* text = attribute.TryAs<StringAttributeData>())
        return text->copyBehavior != CopyBehavior::DoNotCopy;
    if (const auto* paint = attribute.TryAs<MaterialAttributeData>())
        uses.materials.insert(paint->material);
    else if (const auto* member = attribute.TryAs<LayerAttributeData>())
        uses.layers.insert(member->layer);
    else if (const auto* floors = attribute.TryAs<LevelAttributeData>())
        uses.levels.insert(floors->levels.begin(), floors->levels.end());
    return true;
}

/// Adds the resource's records to `records` if a copy of it would be the record as it is: one of that type that
/// nothing owns, whose textures and attributes are its alone and link to nothing else, and whose attributes name
/// nothing and are not left behind.
bool TakeResource(const History& root, ObjectID id, nObjectType type, std::vector<RecordPtr>& records) {
    const RecordPtr& resource = root.Share(id);
    if (!resource || resource->type != type || !resource->Owners().empty())
        return false;
    bool asItIs = true;
    resource->Owned().ForEach([&](ObjectID ownedId) {
        const RecordPtr& owned = root.Share(ownedId);
        Uses named;
        asItIs = asItIs && owned && owned->Owners().size() == 1 && owned->Owners()[0] == id && owned->Owned().empty() &&
                 (!IsAttribute(owned->type) || (Note(*owned, named) && named.NamesNothing()));
        if (asItIs)
            records.push_back(owned);
    });
    records.push_back(resource);
    return asItIs;
}

/// Whether a copy would take two of the resources as one, as it uses a material, layer or level that it has already
/// copied for another one alike.
bool MayMerge(const History& root, const std::vector<const Record*>& resources) {
    const auto alike = [&](const Record& one, const Record& other) { return AreAlike(root, one, root, other); };
    for (std::size_t i = 0; i < resources.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (alike(*resources[i], *resources[k]))
                return true;
    return false;
}

} // namespace

std::unique_ptr<Model> ShareBodies(const Model& source, const GroupInstancePaths& paths) {
    const History& root = source.Root();
    ObjectIDs bodies;
    bodies.reserve(paths.size());
    for (const GroupInstancePath& path : paths) {
        if (path.ids.size() != 1 || path.ids.front().history != Model::kRootHistory ||
            root.TypeOf(path.ids.front().object) != nObjectType::Body)
            return nullptr;
        bodies.push_back(path.ids.front().object);
    }
    std::ranges::sort(bodies);
    bodies.erase(std::ranges::unique(bodies).begin(), bodies.end());
    if (bodies.empty())
        return nullptr;

    // Which records make up each body, and what its attributes name, are read on several threads, twice: once to count
    // them, then to take them into one list made here. Lists kept from the first would lie in the threads' own
    // arenas, which would keep the room once they were freed, as much again as the copy keeps.
    const std::size_t blocks = (bodies.size() + kBodiesPerBlock - 1) / kBodiesPerBlock;
    const auto eachBody = [&](const std::function<bool(std::size_t, const ObjectIDs&)>& visit) {
        OnThreads(blocks > 1 ? Cores() : 1, blocks, [&](std::size_t block) {
            for (std::size_t i = block * kBodiesPerBlock; i < std::min(bodies.size(), (block + 1) * kBodiesPerBlock);
                 ++i)
                if (!visit(i, BodyRecords(root, bodies[i])))
                    return;
        });
    };
    std::vector<std::size_t> ends(bodies.size());
    std::vector<Uses> uses(blocks);
    eachBody([&](std::size_t i, const ObjectIDs& parts) {
        Uses& found = uses[i / kBodiesPerBlock];
        // A body that shares parts with another is copied by its shape, which may lay out its records otherwise.
        found.keptAsTheyAre = found.keptAsTheyAre && !parts.empty();
        for (const ObjectID part : parts)
            if (const Record& record = root.Get(part); IsAttribute(record.type))
                found.keptAsTheyAre = Note(record, found) && found.keptAsTheyAre;
        ends[i] = parts.size();
        return found.keptAsTheyAre;
    });
    Uses all;
    for (const Uses& found : uses)
        all.Add(found);
    if (!all.keptAsTheyAre)
        return nullptr;

    std::vector<RecordPtr> resources;
    const auto take = [&](const std::set<ObjectID>& ids, nObjectType type) {
        return std::ranges::all_of(ids, [&](ObjectID id) { return TakeResource(root, id, type, resources); });
    };
    if (!take(all.materials, nObjectType::Material) || !take(all.layers, nObjectType::Layer) ||
        !take(all.levels, nObjectType::Level))
        return nullptr;
    std::vector<const Record*> named;
    for (const std::set<ObjectID>* ids : {&all.materials, &all.layers, &all.levels})
        for (const ObjectID id : *ids)
            named.push_back(root.Find(id));
    if (MayMerge(root, named))
        return nullptr;

    std::partial_sum(ends.begin(), ends.end(), ends.begin());
    std::vector<RecordPtr> records(ends.back());
    eachBody([&](std::size_t i, const ObjectIDs& parts) {
        std::ranges::transform(parts, records.begin() + std::ptrdiff_t(i > 0 ? ends[i - 1] : 0),
                               [&](ObjectID part) { return root.Share(part); });
        return true;
    });
    auto model = std::make_unique<Model>();
    History& copy = model->Root();
    for (RecordPtr& record : records)
        copy.Adopt(std::move(record));
    for (RecordPtr& record : resources)
        copy.Adopt(std::move(record));
    return model;
}

} // namespace Gryph
