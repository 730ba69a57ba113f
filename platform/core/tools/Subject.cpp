#include "core/tools/Subject.h"

#include "core/document/Model.h"
#include "core/graphics/DrawnObjects.h"
#include "core/graphics/Graphics.h"
#include "core/tools/Preview.h"
#include "gryph/Groups.h"
#include "gryph/Objects.h"
#include "gryph/model/Transaction.h"
#include "gryph/topology/Topology.h"

using namespace Gryph;

namespace Velmo {
namespace {

/// The preview of an array stops after about this many points.
constexpr size_t kMostPreviewPoints = 200'000;

} // namespace

Subject::Subject(ObjectIDs objects, std::optional<ArraySettings> array)
    : context(EditContext::Current()), objects(std::move(objects)), array(array) {
    Graphics::Overlay overlay;
    Graphics::AddDrawnObjects(overlay, Graphics::GetDrawnModel(), context.PathsOf(this->objects), Preview::kFill,
                              Preview::kGhostEdge);
    ghost = std::move(overlay.GetContent());
}

bool Subject::Holds(const GroupInstancePath& face) const {
    const size_t depth = context.path.ids.size();
    if (face.ids.size() <= depth || !face.StartsWith(context.path))
        return false;
    const ObjectID element = ElementOf(context.Records(), face.ids[depth].object);
    return std::ranges::find(objects, element) != objects.end();
}

void Subject::Draw(Graphics::Overlay& overlay, const Transf3d& transform) const {
    Transf3d placement;
    size_t drawn = 0;
    for (int copy = 0; copy < (array ? array->copies : 1) && drawn < kMostPreviewPoints; ++copy) {
        placement = transform * placement;
        drawn += Graphics::AppendMoved(overlay, ghost, placement);
    }
}

Result Subject::Apply(const Transf3d& transform) const {
    const Transf3d local = context.ToLocal(transform);
    return array ? AddCopies(local) : APITransformObjects(context.history, objects, local);
}

Result Subject::AddCopies(const Transf3d& step) const {
    ObjectIDs originals = objects;
    ObjectIDs copies;
    const Result result = Edit(context.history, [&](History&) {
        for (ObjectID& object : originals) {
            if (!array->groupEachSolid || context.TypeOf(object) != nObjectType::Body)
                continue;
            ObjectID group = INVALID_ID;
            ObjectIDs instances;
            Require(APICreateGroup(context.history, {object}, group, {}, INVALID_ID, &instances));
            object = instances.front();
        }
        Require(APICopyOrSketchAndTransformObjects(context.history, context.history, originals, copies, step,
                                                   array->copies, true));
    });
    if (result)
        context.Select(originals);
    return result;
}

} // namespace Velmo
