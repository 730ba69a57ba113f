#include "core/sections/SectionPlanes.h"

#include "core/app/Area.h"
#include "core/graphics/Overlay.h"
#include "gryph/Groups.h"
#include "gryph/Measures.h"
#include "gryph/Meshes.h"
#include "gryph/Utils.h"
#include "gryph/math/Polygon.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Transaction.h"
#include "gryph/topology/Topology.h"
#include "lingvel/I18N.h"

#include <set>

using namespace Gryph;

namespace Velmo {

VELMO_DEFINE_MESSAGE(kSectionPlanesChanged);

namespace SectionPlanes {
namespace {

/// The string attribute that marks a group's definition as a section plane.
constexpr const char* kMarkKey = "Velmo.SectionPlane";
constexpr const char* kOverlayName = "SectionPlanes";
/// The cut lies this many feet outside the plane, so that the plane's own frame and a face under it stay whole.
constexpr double kClearance = 0.005;
constexpr Color kFrameColor{235, 125, 20, 255};
/// The frames lie under the highlights of the selection and of the pointer, which outline a picked plane's frame.
constexpr int kFrameOrder = -5;

std::set<HistoryID> definitions;
std::vector<Plane> clippingPlanes;

bool IsMarked(HistoryID history) {
    return CurrentModel().Find(history) && Utils::GetStringAttributeForObject(history, INVALID_ID, kMarkKey);
}

Ring Corners(double width) {
    const double half = width / 2;
    return {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
}

LineMeshData Frame(double width) {
    std::vector<double> coordinates;
    for (const Point3d& corner : Corners(width))
        coordinates.insert(coordinates.end(), {corner.x, corner.y, corner.z});
    return {std::move(coordinates), std::vector<uint32_t>{0, 1, 2, 3, 0}, std::vector<uint32_t>{5}};
}

void Update() {
    std::vector<Plane> planes;
    Graphics::Overlay overlay;
    for (const HistoryID definition : definitions) {
        std::vector<Transf3d> placements;
        GroupInstancePaths paths;
        Interval3d frame;
        Gryph::ReadOrDefault(
            APIGetAllAggregateTransf3dsReadOnly(definition, Gryph::Model::kRootHistory, placements, paths));
        Gryph::ReadOrDefault(APIGetBoxReadOnly(definition, INVALID_ID, frame));
        for (size_t i = 0; i < paths.size(); ++i) {
            if (Utils::IsObjectHiddenByPath(paths[i]))
                continue;
            planes.push_back(placements[i] * Plane{});
            planes.back().distance += kClearance;
            Draw(overlay, placements[i], frame.size().x);
        }
    }
    if (planes.empty() && clippingPlanes.empty())
        return;
    overlay.SetOrder(kFrameOrder);
    Graphics::SetOverlay(kOverlayName, std::move(overlay));
    if (std::exchange(clippingPlanes, planes) != planes)
        kSectionPlanesChanged.Broadcast();
}

void Reset() {
    definitions.clear();
    for (const HistoryID history : CurrentModel().HistoryIds())
        if (IsMarked(history))
            definitions.insert(history);
    Update();
}

void Close() {
    definitions.clear();
    Update();
}

void OnModelChanged(const ModelChangeData& change) {
    if (change.kind == ChangeKind::ModelEmptying)
        return Close();
    if (change.kind == ChangeKind::ModelReplaced)
        return Reset();
    if (IsMarked(change.history))
        definitions.insert(change.history);
    else
        definitions.erase(change.history);
    Update();
}

} // namespace

Result Add(const Transf3d& placement, double width, ObjectID& instance) {
    return Edit(Gryph::Model::kRootHistory, [&](History& root) {
        Require(width > kTolerance, TrNoop("The length must be greater than zero."));
        const HistoryID definition = root.GetModel().CreateHistory().Id();
        ObjectID frame = INVALID_ID;
        Require(APICreateLineMesh(definition, Frame(width), frame));
        Require(Utils::SetOrCreateStringAttributeForObject(definition, INVALID_ID, kMarkKey, "1"));
        Require(APISetArdelFamilyInformation(definition, {.name = Tr("Section Plane")}));
        Require(APIAddInstance(root.Id(), definition, placement, instance));
    });
}

bool IsDefinition(const History& history) {
    const auto marks = AttributesOf(history, INVALID_ID, nObjectType::StringAttribute);
    return std::ranges::any_of(marks,
                               [](const Record* mark) { return mark->As<StringAttributeData>().key == kMarkKey; });
}

bool IsSectionPlane(const ObjectHistoryID& instance) {
    const History* history = definitions.empty() ? nullptr : CurrentModel().Find(instance.history);
    const History* definition = history ? DefinitionOf(*history, instance.object) : nullptr;
    return definition && definitions.contains(definition->Id());
}

const std::vector<Plane>& GetClippingPlanes() {
    return clippingPlanes;
}

void Draw(Graphics::Overlay& overlay, const Transf3d& placement, double width) {
    const Graphics::LineStyle style{kFrameColor, 2.5f};
    const double arrow = width / 14;
    Ring corners = Corners(width);
    for (Point3d& corner : corners) {
        const Point3d tip = corner - Vector3d{0, 0, arrow};
        const Vector3d barb{arrow / 4, 0, 0};
        const Point3d neck = tip + Vector3d{0, 0, arrow / 2};
        overlay.AddLine(placement * corner, placement * tip, style);
        overlay.AddPolyline({placement * (neck - barb), placement * tip, placement * (neck + barb)}, style);
        corner = placement * corner;
    }
    overlay.AddPolyline(corners, style, true);
    overlay.AddTriangles({corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]},
                         Color{kFrameColor.r, kFrameColor.g, kFrameColor.b, 20});
}

Area GetArea() {
    return {.name = "sections", .terminate = Close, .reset = Reset, .modelChanged = OnModelChanged};
}

} // namespace SectionPlanes
} // namespace Velmo
