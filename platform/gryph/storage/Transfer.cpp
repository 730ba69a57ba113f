/*
 * Takes objects out of one model into a new one, and brings the content of one model into a
 * history of another. Going out first tries to share the source's records and otherwise copies
 * them, place by place; coming in runs as one edit of the target. Both ways of copying go through
 * a `Copier`, whose map of copied definitions is handed back to the caller. As a script argument,
 * a model travels as base 64 text in JSON.
 */
#include "gryph/storage/Transfer.h"

#include "gryph/ObjectDataJson.h"
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Copier.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Transaction.h"
#include "gryph/storage/Serialization.h"
#include "gryph/storage/SharedCopy.h"

#include <openssl/evp.h>

#include <climits>

namespace Gryph {
namespace {

// `model` is assigned as the last step, so when `fill` or the commit throws, it still holds what
// it held before.
Result BuildModel(std::unique_ptr<Model>& model, const std::function<void(Model&)>& fill) {
    return Attempt([&] {
        auto built = std::make_unique<Model>();
        Transaction transaction(*built);
        fill(*built);
        transaction.Commit();
        // Comes after the commit, so that the steps that filled the model do not stay in it as
        // something to undo.
        built->ClearDeltas();
        model = std::move(built);
    });
}

/// Whether an instance on the way to the object is listed too, and so brings it along.
bool IsInsideAnother(const GroupInstancePath& path, const std::set<GroupInstancePath>& all) {
    // Starts at the parent, since the path itself is in the set and would otherwise count as
    // inside itself.
    for (GroupInstancePath outer = path.Parent(); outer.IsValid(); outer = outer.Parent())
        if (all.contains(outer))
            return true;
    return false;
}

std::string ToBase64(const std::string& bytes) {
    // Every 3 bytes become 4 characters and the encoder counts in `int`, so this bound keeps the
    // length of the text below INT_MAX.
    Require(bytes.size() < INT_MAX / 4 * 3, "The model is too large to be written as text.");
    // One character more than the text needs, for the null that the encoder writes after it: 4
    // bytes take two groups, so 9 characters here, cut back to the 8 that it returns.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    text.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size())));
    return text;
}

std::string FromBase64(const std::string& text) {
    // The decoder takes whole groups of four characters and counts the padding as bytes.
    Require(text.size() % 4 == 0 && text.size() < INT_MAX && text.find_first_of(" \t\r\n") == std::string::npos,
            "The model is no base 64 text.");
    std::string bytes(text.size() / 4 * 3, '\0');
    const int size =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    Require(size >= 0, "The model is no base 64 text.");
    // For "TQ==" the decoder reports 3 bytes, 2 of them for the padding, so 1 is kept.
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    bytes.resize(static_cast<std::size_t>(size) - padding);
    return bytes;
}

} // namespace

void to_json(json& j, const EncodedModel& encoded) {
    j = encoded.model ? ToBase64(WriteModel(*encoded.model, false)) : std::string();
}

// Reads into a local pointer first, so that a text that is refused leaves `encoded` as it was.
void from_json(const json& j, EncodedModel& encoded) {
    Require(j.is_string(), "The model is no text.");
    std::unique_ptr<Model> model;
    Require(ReadModel(FromBase64(j.get_ref<const std::string&>()), model));
    encoded.model = std::move(model);
}

Result ExtractObjects(const Model& source, const GroupInstancePaths& paths, std::unique_ptr<Model>& model,
                      std::map<HistoryID, HistoryID>* definitions) {
    // Whole bodies of the root, the most of a large copy, are taken as they are, with no definitions.
    std::unique_ptr<Model> shared;
    // An error in here does not fail the call: like a null result, it leads on to the copy below.
    if (Attempt([&] { shared = ShareBodies(source, paths); }) && shared) {
        model = std::move(shared);
        if (definitions)
            definitions->clear();
        return {};
    }
    return BuildModel(model, [&](Model& target) {
        const std::set<GroupInstancePath> all(paths.begin(), paths.end());
        // Objects under the same parent path and in the same history share one transform, so one
        // call copies them together.
        std::map<std::pair<GroupInstancePath, HistoryID>, ObjectIDs> byPlace;
        for (const GroupInstancePath& path : all)
            if (!IsInsideAnother(path, all))
                byPlace[{path.Parent(), path.GetFinalHistoryID()}].push_back(path.GetFinalObjectID());
        Copier copier(source, target);
        for (const auto& [place, objects] : byPlace)
            copier.CopyObjects(source.Get(place.second), objects, target.Root(), PathTransform(source, place.first));
        if (definitions)
            *definitions = copier.Definitions();
    });
}

Result MergeModel(const Model& source, HistoryID target, const MergeOptions& options, ObjectIDs& elements) {
    return Edit(target, [&](History& to) {
        Require(options.transform.isInvertible(), "The transform flattens the objects or is not a number.");
        const History& from = source.Root();
        Copier copier(source, to.GetModel(), Copier::Purpose::Move);
        // Has to come before the copying, which looks here for definitions that the target already
        // holds.
        if (options.definitions)
            copier.UseDefinitions(*options.definitions);
        if (options.includeUnused)
            for (ObjectID object : from.NonOwned())
                copier.CopyResource(object);
        if (options.includeHistoryAttributes)
            copier.CopyHistoryAttributes(from, to);
        elements = copier.CopyObjects(from, from.Elements(), to, options.transform);
        if (options.definitions)
            *options.definitions = copier.Definitions();
    });
}

Result APIMergeModel(HistoryID target, const EncodedModel& source, const Transf3d& transform,
                     std::map<HistoryID, HistoryID>& definitions, ObjectIDs& elements) {
    // Made before the merge, while `definitions` still holds what the caller passed in; the merge
    // overwrites it.
    const JournalCall journal(JournalType::Gryph, "Gryph.APIMergeModel", target, source, transform, definitions);
    if (!source.model)
        return Result::Bad("There is no model to merge.");
    return MergeModel(*source.model, target, {.transform = transform, .definitions = &definitions}, elements);
}

} // namespace Gryph
