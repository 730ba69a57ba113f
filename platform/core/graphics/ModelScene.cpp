/*
 * Keeps what a scene shows in step with the current model. Change notices mostly just record work:
 * elements to build again go to `touched`, those that moved without changing shape to `moved`, and
 * changed instances make the placements stale; a replaced model or history drops its batches at
 * once. CatchUp then does the work in a fixed order: layers, moves, rebuilt objects, placements,
 * and at last a Commit of each history's batches. Each history is built once, in its own
 * coordinates, and drawn at every place that the walk through the instances finds for it. The
 * measuring and gathering methods read those batches and build nothing from the model.
 */
#include "core/graphics/ModelScene.h"

#include "core/graphics/Conversions.h"
#include "core/graphics/ElementGeometry.h"
#include "core/graphics/Graphics.h"
#include "core/graphics/RenderMaterial.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Threads.h"

#include <future>
#include <iterator>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Velmo::Graphics {
namespace {

using namespace Gryph;

/// A catch-up with at least this many elements is a large change.
constexpr std::size_t kManyElements = 10'000;
/// Elements are built on several threads once at least this many wait, in rounds of at most `kRound`, since what is
/// built waits whole until it is drawn.
constexpr std::size_t kManyToBuild = 256;
// While one round is drawn the next is already being built, so up to two rounds of geometry, 8192
// elements, can wait in memory at once.
constexpr std::size_t kRound = 4096;

/// Hands back to the system the memory that is free, which the allocator otherwise keeps wherever it lies between
/// pieces in use.
void ReleaseFreedMemory() {
#ifdef __GLIBC__
    // The zero asks for no spare room to be kept at the top of the heap.
    malloc_trim(0);
#endif
}

std::vector<TextureData> TexturesOf(const History& history, const Record& owner) {
    std::vector<TextureData> textures;
    for (const ObjectID child : owner.Children())
        if (const auto* texture = history.FindData<TextureData>(child))
            textures.push_back(*texture);
    return textures;
}

// An image has textures but no material record, so the conversion starts from an empty one. The
// opacity is written afterwards, over whatever alpha the conversion gave.
GN::Material UnderlayOf(const History& history, const Record& image, const GN::Material* previous) {
    GN::Material material = ToRenderMaterial({}, TexturesOf(history, image), previous);
    material.color.a = static_cast<float>(image.As<ImageData>().opacity);
    material.underlay = true;
    material.order = image.As<ImageData>().order;
    return material;
}

// Layers are looked up in the root history alone, whichever history their elements are in. The
// answer is an ordered set so that FollowLayers can compare it with the last one.
std::set<ObjectID> HiddenLayers() {
    const History& root = CurrentModel().Root();
    std::set<ObjectID> hidden;
    for (const ObjectID layer : root.AllOfType(nObjectType::Layer))
        if (!root.DataOf<LayerData>(layer).displayed)
            hidden.insert(layer);
    return hidden;
}

/// The transform as a group of elements that move alike.
HistoryBatches::Moving MovingOf(const Transf3d& transform) {
    // The matrix of `linear` is indexed by column first and the transform by row first, hence the
    // swapped indices: transform(0, 2) goes to linear[2][0]. The element list stays empty for the
    // caller to fill.
    HistoryBatches::Moving group{ToGlint(transform.origin())};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            group.linear[column][row] = transform(row, column);
    return group;
}

/// Calls `visit(instance, definition)` for each instance of the history that is displayed.
template <class Function>
void ForEachShownInstance(const History& history, const Function& visit) {
    // An instance whose definition is not found is passed over, so `visit` can rely on a
    // definition.
    for (const ObjectID id : history.AllOfType(nObjectType::Instance))
        if (const History* definition = DefinitionOf(history, id); definition && IsDisplayed(history, history.Get(id)))
            visit(history.Get(id), *definition);
}

/// Whether updating the element builds what is drawn of it.
bool IsBuilt(const History& history, const Record& record) {
    // Instances are left out because they have no geometry of their own here: Place draws them by
    // placing their definition's batches.
    return IsElement(record.type) && record.type != nObjectType::Instance && IsDisplayed(history, record);
}

/// What BuildGeometry builds for each element, on several threads where they are many: reading the model while
/// nothing writes to it is safe on any number.
std::vector<GN::Geometry> BuildAll(const History& history, std::span<const Record* const> elements) {
    // The vector has its full size before the threads start, so each writes to its own places
    // without a lock, and result i belongs to element i.
    std::vector<GN::Geometry> built(elements.size());
    constexpr std::size_t kBlock = 32;
    // Rounded up, so that a last block that is not full counts too: 300 elements make (300 + 31) /
    // 32 = 10 blocks, the last with 12 elements. Fewer than 256 elements are built on one thread.
    const std::size_t blocks = (elements.size() + kBlock - 1) / kBlock;
    OnThreads(elements.size() >= kManyToBuild ? Cores() : 1, blocks, [&](std::size_t block) {
        for (std::size_t i = block * kBlock; i < std::min(elements.size(), (block + 1) * kBlock); ++i)
            built[i] = BuildGeometry(history, *elements[i]);
    });
    return built;
}

} // namespace

ModelScene::ModelScene(GN::Scene& scene)
    : scene(scene), observer(
                        [this](const std::vector<ModelChangeData>& changes) {
                            // The order matters: a move noted after a rebuild of the same element
                            // is left out, and moves of one element are later joined in the order
                            // in which they were noted.
                            for (const ModelChangeData& change : changes)
                                Note(change);
                        },
                        ModelObserver::Role::Cache) {}

// The scene has to outlive this object, since Clear takes the materials out of it.
ModelScene::~ModelScene() {
    Clear();
}

// Does no building, so that many changes between two pictures cost one CatchUp. Clear and
// Invalidate act at once, and what they drop is built again when the placements are next made.
void ModelScene::Note(const ModelChangeData& change) {
    switch (change.kind) {
    case ChangeKind::ModelEmptying:
    case ChangeKind::ModelReplaced: return Clear();
    case ChangeKind::HistoryCreated:
    case ChangeKind::HistoryDeleted: return Invalidate(change.history);
    default: NoteTouched(change);
    }
    // Faces that were built while their material was deleted do not know of it. The model's materials are few, and
    // an undo may touch 100,000 elements.
    const auto isRestored = [&](ObjectID id) {
        // The search needs the touched ids in ascending order. A touched material that is missing
        // from `materials` is not in the scene, so the undo is taken to have brought it back.
        return !materials.contains(id) && std::ranges::binary_search(change.touched, id);
    };
    if (change.kind == ChangeKind::Undo &&
        std::ranges::any_of(CurrentModel().Root().AllOfType(nObjectType::Material), isRestored))
        Clear();
}

// Sorts the touched elements into moved and rebuilt. An element already waiting to be rebuilt gets
// no move, since building it reads its present position from the model; moving it too would be
// wasted work.
void ModelScene::NoteTouched(const ModelChangeData& change) {
    std::set<ObjectID>& rebuilt = touched[change.history];
    ObjectIDs onlyMoved;
    for (const Motion& motion : change.motions) {
        // What changes the shapes of faces, as a scale along one axis or a mirror, is built again.
        HistoryBatches::Moving moving = MovingOf(motion.transform);
        // Elements skipped here do not get into `onlyMoved`, so the last loop puts them among the
        // rebuilt ones.
        if (moving.Turns() && !moving.KeepsShapes())
            continue;
        HistoryBatches::Moving& group = moved[change.history].emplace_back(std::move(moving));
        if (rebuilt.empty())
            group.elements = motion.elements;
        else
            std::ranges::copy_if(motion.elements, std::back_inserter(group.elements),
                                 [&](ObjectID element) { return !rebuilt.contains(element); });
        onlyMoved.insert(onlyMoved.end(), group.elements.begin(), group.elements.end());
    }
    // Each motion's elements are in order.
    if (change.motions.size() > 1)
        std::ranges::sort(onlyMoved);
    // Nothing is left to rebuild when the counts agree. With 5, 7 and 9 touched and a move of 5
    // and 9, the counts are 2 and 3, and the loop below finds 7.
    if (onlyMoved.size() == change.touched.size())
        return;
    for (const ObjectID element : change.touched)
        if (!std::ranges::binary_search(onlyMoved, element))
            rebuilt.insert(element);
}

namespace {

/// The same moves in groups that share no element: an element that moved more than once has moved by what the moves
/// make one after another.
std::vector<HistoryBatches::Moving> Disjoint(std::vector<HistoryBatches::Moving> groups) {
    if (groups.size() < 2)
        return groups;
    using Moving = HistoryBatches::Moving;
    // The pointers lead into `groups`, which must not change until `made` has been filled.
    std::vector<std::pair<ObjectID, const Moving*>> moves;
    for (const Moving& group : groups)
        for (const ObjectID element : group.elements)
            moves.emplace_back(element, &group);
    // Each element's moves stay in the order in which they were made.
    std::ranges::stable_sort(moves, {}, &std::pair<ObjectID, const Moving*>::first);
    const auto isSame = [](const auto& a, const auto& b) { return a.first == b.first; };
    // Equal ids are neighbours after the sort, so this finds any element that moved twice. Without
    // one, the groups are disjoint already and go back as they came.
    if (std::ranges::adjacent_find(moves, isSame) == moves.end())
        return groups;
    std::vector<std::pair<ObjectID, Moving>> made;
    for (const auto& [element, group] : moves)
        if (!made.empty() && made.back().first == element) {
            // The later move is applied to the result of the earlier one, so its matrix multiplies
            // from the left: L2 * (L1 * p + o1) + o2. An offset of (1, 0, 0) followed by a
            // doubling with offset (0, 0, 3) gives a doubling with offset (2, 0, 3).
            Moving& sum = made.back().second;
            sum.offset = group->linear * sum.offset + group->offset;
            sum.linear = group->linear * sum.linear;
        } else {
            made.emplace_back(element, Moving{group->offset, {}, group->linear});
        }
    std::vector<Moving> disjoint;
    // Elements whose joined moves are equal in all twelve numbers share a group again, so that a
    // batch filled by them can still move as a whole.
    std::map<std::array<double, 12>, std::size_t> byMove;
    for (auto& [element, move] : made) {
        std::array<double, 12> key{move.offset.x, move.offset.y, move.offset.z};
        for (int i = 0; i < 9; ++i)
            key[3 + i] = move.linear[i / 3][i % 3];
        const auto [entry, isNew] = byMove.try_emplace(key, disjoint.size());
        // The index was taken before this push, so it is that of the new group. The moved value
        // brings an empty element list, and as `made` ascends by element, each group's list does
        // too.
        if (isNew)
            disjoint.push_back(std::move(move));
        disjoint[entry->second].elements.push_back(element);
    }
    return disjoint;
}

} // namespace

// Applies the noted moves to the batches and hands what they cannot move to `touched`, so it has
// to run before CatchUp rebuilds the touched objects.
void ModelScene::ShiftMoved() {
    for (auto& [id, groups] : std::exchange(moved, {})) {
        const auto batches = histories.find(id);
        // The moves of a history without batches are dropped: once it is placed, it is built from
        // the model, where its elements have already moved.
        if (batches == histories.end())
            continue;
        // Elements may have been touched after their move was noted, by a later change or by
        // FollowLayers. They are taken out again here, since they will be built where they are
        // now.
        std::set<ObjectID>& rebuilt = touched[id];
        if (!rebuilt.empty())
            for (HistoryBatches::Moving& group : groups)
                std::erase_if(group.elements, [&](ObjectID element) { return rebuilt.contains(element); });
        groups = Disjoint(std::move(groups));
        // Remembers what moved without being built again. Texture coordinates can depend on
        // position, so ReloadMaterial has these elements rebuilt when a material comes to have a
        // picture.
        for (const HistoryBatches::Moving& group : groups)
            UniteAscending(shifted[id], group.elements);
        for (const ObjectID element : batches->second.Shift(groups))
            rebuilt.insert(element);
    }
}

// Takes everything out of the scene and drops all pending work. The stale placements make the next
// CatchUp find the histories again and, as their batches are new, build them whole.
void ModelScene::Clear() {
    histories.clear();
    moved.clear();
    shifted.clear();
    for (const ObjectID material : std::exchange(materials, {}))
        scene.RemoveMaterial(material);
    touched.clear();
    placementsStale = true;
}

// Marks the placements stale only if something differs, so repeated calls with the same path cost
// no more than a comparison. The `|=` keeps a mark that was set earlier.
void ModelScene::SetEditedPath(const GroupInstancePath& path, bool hideOthers) {
    placementsStale |= editedPath != path || hidesOthers != hideOthers;
    editedPath = path;
    hidesOthers = hideOthers;
}

// Entries left in `touched` and `moved` for this history do no harm: CatchUp passes over them
// because it finds no batches under the id, and then builds the history whole if it is still
// placed.
void ModelScene::Invalidate(HistoryID history) {
    histories.erase(history);
    shifted.erase(history);
    placementsStale = true;
}

// Materials are read from the root history, so an id that is not a material there changes nothing.
void ModelScene::ReloadMaterial(ObjectID material) {
    const History& root = CurrentModel().Root();
    const auto* data = root.FindData<MaterialData>(material);
    if (!data)
        return;
    SetMaterial(material, ToRenderMaterial(*data, TexturesOf(root, root.Get(material)), scene.FindMaterial(material)));
    const GN::Material& shown = *scene.FindMaterial(material);
    // It is not known here which elements use the material, so the moved ones of every history are
    // built again. The exchange empties the record, so that they are not asked for a second time.
    if (shown.texture || shown.bump || shown.cutout)
        for (auto& [id, elements] : std::exchange(shifted, {}))
            touched[id].insert(elements.begin(), elements.end());
}

// Records each material given to the scene, those of images included, so that Clear and
// UpdateObject can remove it later.
void ModelScene::SetMaterial(ObjectID id, const GN::Material& material) {
    scene.SetMaterial(id, material);
    materials.insert(id);
}

void ModelScene::CatchUp() {
    // The memory that a large change left free goes back once its picture has been drawn, rather than delaying it.
    if (std::exchange(releaseDue, false))
        ReleaseFreedMemory();
    const bool ids = DebugGetShowIds();
    if (touched.empty() && moved.empty() && !placementsStale && ids == idsShown)
        return;
    // Both counts serve `releaseDue`. The moved elements have to be counted now, because
    // ShiftMoved empties `moved`; `built` grows with each Draw.
    built = 0;
    std::size_t caught = 0;
    for (const auto& [id, groups] : moved)
        for (const HistoryBatches::Moving& group : groups)
            caught += group.elements.size();
    if (std::exchange(idsShown, ids) != ids)
        for (auto& [id, batches] : histories)
            batches.ShowIds(ids);
    // Layers come before the moves, so that an element that is to be shown or hidden is touched by
    // then and left out of its move.
    FollowLayers();
    ShiftMoved();
    // New placements or pictures can make batches read looks that they do not hold. Their elements
    // are then touched and the loop runs again, until no batch asks for any.
    do {
        // A material that gets a picture has moved elements built again.
        while (!touched.empty())
            for (const auto& [id, objects] : std::exchange(touched, {}))
                if (const History* history = CurrentModel().Find(id); history && histories.contains(id))
                    UpdateObjects(*history, ObjectIDs(objects.begin(), objects.end()));
        // Comes after the touched objects, since updating an instance, a group or a deleted object
        // can make the placements stale.
        if (std::exchange(placementsStale, false))
            UpdatePlacements();
    } while (TouchWithoutLooks());
    // Committing after the loop hands the scene one finished state, even where an element was
    // built more than once on the way.
    for (auto& [id, batches] : histories)
        batches.Commit();
    // Batches measure themselves as of their last Commit, so extents kept from before are out of
    // date now.
    extents.clear();
    ++revision;
    // A change of many elements, and drawing it, leave much memory free, in pieces that would stay with the program.
    releaseDue = caught + built >= kManyElements;
}

// Counts an element once, however many times its history is placed.
std::size_t ModelScene::CountElements() const {
    std::size_t count = 0;
    for (const auto& [id, batches] : histories)
        count += batches.Count();
    return count;
}

// An estimate of the coming work: touched ids count whatever their type, and an element that moved
// and was touched afterwards counts twice.
std::size_t ModelScene::CountPending() const {
    std::size_t count = 0;
    for (const auto& [id, objects] : touched)
        count += objects.size();
    // What only moved is moved where it is drawn, and drawn again.
    for (const auto& [id, groups] : moved)
        for (const HistoryBatches::Moving& group : groups)
            count += group.elements.size();
    // A history that is not drawn yet, such as every one of a sketch just opened, is built whole once it is placed.
    if (placementsStale)
        for (const HistoryID id : CurrentModel().HistoryIds())
            if (!histories.contains(id)) {
                // Instances are placed rather than built, so a history of 12 elements, 2 of them
                // instances, adds 10.
                const History& history = CurrentModel().Get(id);
                count += history.Elements().size() - history.AllOfType(nObjectType::Instance).size();
            }
    return count;
}

bool ModelScene::TouchWithoutLooks() {
    bool any = false;
    for (const auto& [id, batches] : histories)
        for (const ObjectID element : batches.WithoutLooks()) {
            touched[id].insert(element);
            any = true;
        }
    return any;
}

void ModelScene::FollowLayers() {
    std::set<ObjectID> hidden = HiddenLayers();
    if (hidden == hiddenLayers)
        return;
    hiddenLayers = std::move(hidden);
    // An instance can be hidden by its layer too, and Place leaves out hidden ones.
    placementsStale = true;
    for (const auto& [id, batches] : histories) {
        const History& history = CurrentModel().Get(id);
        // Touches only elements whose drawing disagrees with their layer now. Displayed instances
        // are always among them, as batches never hold any; UpdateObject merely marks the
        // placements stale for these.
        for (const ObjectID element : history.Elements())
            if (IsDisplayed(history, history.Get(element)) != batches.Contains(element))
                touched[id].insert(element);
    }
}

// The history must already have batches, or `at` throws.
void ModelScene::UpdateObjects(const History& history, std::span<const ObjectID> objects) {
    HistoryBatches& batches = histories.at(history.Id());
    // The objects in rounds, each with the elements among them that are built at once and then drawn in their turn.
    struct Round {
        std::size_t first, end;
        std::vector<const Record*> drawn;
    };
    // For 10,000 displayed elements the rounds hold 4096, 4096 and 1808. Objects that are not
    // built, such as deleted or hidden ones, stay in a round's range without counting towards its
    // limit.
    std::vector<Round> rounds;
    for (std::size_t first = 0; first < objects.size();) {
        Round& round = rounds.emplace_back(Round{first, first});
        for (; round.end < objects.size() && round.drawn.size() < kRound; ++round.end)
            if (const Record* record = history.Find(objects[round.end]); record && IsBuilt(history, *record))
                round.drawn.push_back(record);
        first = round.end;
    }
    // The next round is built on other threads while this one draws what the last one built: both only read the
    // model, and drawing changes nothing that building reads.
    std::future<std::vector<GN::Geometry>> next;
    // The list of rounds is complete before the first task starts, so the reference that a task
    // holds stays valid. `next` is declared after `rounds` and its destructor waits for the task,
    // so this holds even if drawing throws.
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        const Round& round = rounds[i];
        std::vector<GN::Geometry> geometries = i == 0 ? BuildAll(history, round.drawn) : next.get();
        if (i + 1 < rounds.size())
            next = std::async(std::launch::async,
                              [&history, &drawn = rounds[i + 1].drawn] { return BuildAll(history, drawn); });
        std::size_t taken = 0;
        // The drawn records are in the order of the objects, so one counter is enough to pair
        // them. With objects 3, 5 and 8 and 5 hidden, 3 takes the first geometry, 5 goes to
        // UpdateObject and 8 takes the second.
        for (std::size_t at = round.first; at < round.end; ++at)
            if (taken < round.drawn.size() && round.drawn[taken]->id == objects[at]) {
                Draw(batches, history, *round.drawn[taken], std::move(geometries[taken]));
                ++taken;
            } else {
                UpdateObject(history, objects[at]);
            }
    }
}

void ModelScene::UpdateObject(const History& history, ObjectID object) {
    HistoryBatches& batches = histories.at(history.Id());
    const Record* record = history.Find(object);
    if (!record) {
        // A deleted object that was not drawn may have been an instance, whose type can no longer
        // be asked, so the placements are made again. This has to be checked before Remove.
        placementsStale |= !batches.Contains(object);
        batches.Remove(object);
        // Also removes the material of a deleted image, which is kept under the image's own id.
        if (materials.erase(object))
            scene.RemoveMaterial(object);
    } else if (record->type == nObjectType::Instance || record->type == nObjectType::Group) {
        placementsStale = true;
    } else if (record->type == nObjectType::Material) {
        ReloadMaterial(object);
    } else if (IsElement(record->type)) {
        UpdateElement(batches, history, *record);
    }
}

// UpdateObjects draws displayed elements from its rounds, so those that reach this from there are
// hidden and get removed.
void ModelScene::UpdateElement(HistoryBatches& batches, const History& history, const Record& element) {
    if (!IsDisplayed(history, element))
        return batches.Remove(element.id);
    Draw(batches, history, element, BuildGeometry(history, element));
}

// Takes over the geometry, and gives an image its own material under the element's id.
void ModelScene::Draw(HistoryBatches& batches, const History& history, const Record& element, GN::Geometry geometry) {
    batches.Set(element.id, std::move(geometry));
    ++built;
    if (element.type == nObjectType::Image)
        SetMaterial(element.id, UnderlayOf(history, element, scene.FindMaterial(element.id)));
}

void ModelScene::UpdatePlacements() {
    Placements placements;
    placedGroups.clear();
    // The walk starts at the root with none of the edited path's ids matched.
    Place(CurrentModel().Root(), {}, INVALID_ID, 0, placements);
    // A history that is no longer placed loses its batches, and is built anew if it comes back.
    std::erase_if(histories, [&](const auto& entry) { return !placements.contains(entry.first); });
    for (auto& [id, list] : placements) {
        const auto [entry, isNew] = histories.try_emplace(id, scene);
        entry->second.SetPlacements(std::move(list));
        if (!isNew)
            continue;
        // The placements and the id view are set before the elements come, so that batches know
        // which looks their drawing reads and need not ask for a second build.
        entry->second.ShowIds(idsShown);
        const History& history = CurrentModel().Get(id);
        for (const ObjectID material : history.AllOfType(nObjectType::Material))
            ReloadMaterial(material);
        // An instance passed on to UpdateObjects would mark the placements stale again.
        ObjectIDs elements = history.Elements();
        std::erase_if(elements, [&](ObjectID element) { return history.TypeOf(element) == nObjectType::Instance; });
        UpdateObjects(history, elements);
    }
}

// `matched` counts the ids of the edited path that the instances down to here have followed, and
// is empty once they leave it. For a path of A and then B, the root has 0, A's definition 1 and
// B's definition 2, which is the one edited. With an empty path the root itself is edited.
void ModelScene::Place(const History& history, const Transf3d& toWorld, ObjectID material,
                       std::optional<std::size_t> matched, Placements& placements) {
    const bool isEdited = matched == editedPath.ids.size();
    // Makes an entry even if no placement is added, so a history that is hidden during editing
    // keeps its batches and need not be rebuilt afterwards.
    std::vector<GN::Placement>& list = placements[history.Id()];
    if (isEdited || !hidesOthers) {
        list.push_back({ToGlint(toWorld), material, !isEdited});
        if (history.IsGroupDefinition())
            placedGroups.push_back({history.Id(), toWorld});
    }
    ForEachShownInstance(history, [&](const Record& instance, const History& definition) {
        std::optional<std::size_t> inner = matched;
        // Inside the edited group `matched` is passed on unchanged, so everything nested there
        // counts as edited too. The check also keeps the index within the path, as the count
        // equals its length there.
        if (matched && !isEdited)
            inner = editedPath.ids[*matched].object == instance.id ? std::optional(*matched + 1) : std::nullopt;
        // An instance without a material of its own passes on the one it inherited, so the
        // innermost material wins.
        const ObjectID own = MaterialOf(history, instance);
        Place(definition, toWorld * instance.As<InstanceData>().transform, own == INVALID_ID ? material : own, inner,
              placements);
    });
}

// Extents are kept until the next CatchUp, so a definition used by many instances is measured
// once. Its vertices still count for each instance: 100 vertices shown three times add 300. A
// history without batches has an empty extent.
const Extent& ModelScene::Measure(HistoryID history) {
    if (const auto known = extents.find(history); known != extents.end())
        return known->second;
    Extent extent;
    if (const auto batches = histories.find(history); batches != histories.end()) {
        extent = batches->second.Measure();
        ForEachShownInstance(CurrentModel().Get(history), [&](const Record& instance, const History& definition) {
            const Extent& inner = Measure(definition.Id());
            extent.bounds.Add(inner.bounds.Transformed(ToGlint(instance.As<InstanceData>().transform)));
            extent.vertexCount += inner.vertexCount;
        });
    }
    return extents[history] = extent;
}

// Empty if either the history has no batches or the element is not drawn. The extent is in the
// history's coordinates, without any placement.
std::optional<Extent> ModelScene::MeasureElement(const ObjectHistoryID& element) const {
    const auto batches = histories.find(element.history);
    return batches == histories.end() ? std::nullopt : batches->second.Measure(element.object);
}

bool ModelScene::Draws(const ObjectHistoryID& element) const {
    const auto batches = histories.find(element.history);
    return batches != histories.end() && batches->second.Contains(element.object);
}

// The result is in the history's coordinates too, and empty for a history that has no batches yet.
std::vector<Drawn> ModelScene::Gather(HistoryID history, const std::vector<ObjectID>& elements) const {
    const auto batches = histories.find(history);
    return batches == histories.end() ? std::vector<Drawn>() : batches->second.Gather(elements);
}

std::vector<Drawn> ModelScene::GatherAll(HistoryID history) const {
    const auto batches = histories.find(history);
    return batches == histories.end() ? std::vector<Drawn>() : batches->second.GatherAll();
}

} // namespace Velmo::Graphics
