#include "gryph/storage/Transfer.h"

#include "gryph/model/Copier.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Transaction.h"

namespace Gryph {
namespace {

Result BuildModel(std::unique_ptr<Model>& model, const std::function<void(Model&)>& fill) {
    return Attempt([&] {
        auto built = std::make_unique<Model>();
        Transaction transaction(*built);
        fill(*built);
        transaction.Commit();
        built->ClearDeltas();
        model = std::move(built);
    });
}

/// Whether an instance on the way to the object is listed too, and so brings it along.
bool IsInsideAnother(const GroupInstancePath& path, const std::set<GroupInstancePath>& all) {
    for (GroupInstancePath outer = path.Parent(); outer.IsValid(); outer = outer.Parent())
        if (all.contains(outer))
            return true;
    return false;
}

} // namespace

Result ExtractObjects(const Model& source, const GroupInstancePaths& paths, std::unique_ptr<Model>& model,
                      std::map<HistoryID, HistoryID>* definitions) {
    return BuildModel(model, [&](Model& target) {
        const std::set<GroupInstancePath> all(paths.begin(), paths.end());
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

} // namespace Gryph
