#include "core/properties/SelectedProperties.h"

#include "core/document/Model.h"
#include "core/groupedit/GroupEdit.h"
#include "core/images/ImageManager.h"
#include "core/levels/Levels.h"
#include "core/properties/ProjectProperties.h"
#include "core/properties/SolidMeasures.h"
#include "core/selection/Selection.h"
#include "core/sun/SunAndLocation.h"
#include "core/units/StringConversion.h"
#include "gryph/Groups.h"
#include "gryph/Materials.h"
#include "gryph/Measures.h"
#include "gryph/Utils.h"
#include "gryph/model/Model.h"
#include "gryph/topology/Topology.h"
#include "lingvel/I18N.h"

#include <algorithm>
#include <set>

namespace Velmo {

namespace {

using namespace StringConversion;
using Gryph::INVALID_ID;
using Gryph::nObjectType;
using Path = Gryph::GroupInstancePath;
using Paths = Gryph::GroupInstancePaths;

constexpr unsigned int kRatioDecimals = 2;
/// The string attribute that names the cloud service which once drove a group.
constexpr char kRetiredServiceKey[] = "Velmo::Kinetra::CloudService";

const Gryph::History& HistoryOf(const Path& path) {
    return Gryph::CurrentModel().Get(path.GetFinalHistoryID());
}

/// What `read` answers for all the objects, if that is one and the same.
template <class Read>
auto Common(const Paths& paths, Read read) -> std::optional<decltype(read(paths.front()))> {
    const auto first = read(paths.front());
    const bool same = std::ranges::all_of(paths, [&](const Path& path) { return read(path) == first; });
    return same ? std::optional(first) : std::nullopt;
}

Gryph::Measurement MeasureAll(const Paths& paths) {
    Gryph::Measurement total{.closed = true};
    for (const Path& path : paths) {
        Gryph::Measurement one;
        Gryph::ReadOrDefault(Gryph::APIMeasureReadOnly(path.GetFinalHistoryID(), path.GetFinalObjectID(), one,
                                                       path.GetFinalHistoryTransform()));
        total = {total.length + one.length, total.area + one.area, total.volume + one.volume,
                 total.closed && one.closed};
    }
    return total;
}

/// The curve or surface of that type that all the edges or faces lie on; null if there is none.
template <class Data>
const Data* CommonShape(const Paths& paths) {
    const auto read = [](const Path& path) {
        return Gryph::FindAttribute<Data>(HistoryOf(path), path.GetFinalObjectID());
    };
    return Common(paths, read).value_or(nullptr);
}

/// The same for a round shape, which an instance that is not scaled alike in all directions leaves no radius.
template <class Data>
const Data* CommonRoundShape(const Paths& paths) {
    return paths.front().GetFinalHistoryTransform().isUniform() ? CommonShape<Data>(paths) : nullptr;
}

/// The circles, cylinders or spheres that the edges or faces lie on, when every one of them lies on such a shape in an
/// instance that is scaled alike in all directions.
template <class Data>
struct RoundShapes {
    const Data* first = nullptr;
    std::size_t count = 0;
    /// In the world; none when the shapes' radii differ.
    std::optional<double> radius;
};

template <class Data>
RoundShapes<Data> FindRoundShapes(const Paths& paths) {
    RoundShapes<Data> shapes;
    // A shape is seen once for each scale that it is shown at.
    std::set<std::pair<const Data*, double>> seen;
    for (const Path& path : paths) {
        const Gryph::Transf3d toWorld = path.GetFinalHistoryTransform();
        const Data* shape =
            toWorld.isUniform() ? Gryph::FindAttribute<Data>(HistoryOf(path), path.GetFinalObjectID()) : nullptr;
        if (!shape)
            return {};
        const double scale = toWorld.axis(0).length();
        if (!seen.emplace(shape, scale).second)
            continue;
        const double radius = shape->radius * scale;
        if (!shapes.first)
            shapes = {shape, 0, radius};
        else if (shapes.radius && std::abs(*shapes.radius - radius) > Gryph::kTolerance)
            shapes.radius.reset();
        ++shapes.count;
    }
    return shapes;
}

void DescribeRadius(const Path& path, double radius, SelectedProperties& record) {
    record.radiusText = LinearValueToString(radius * path.GetFinalHistoryTransform().axis(0).length());
}

void DescribeRoundShape(const Path& path, double radius, const Gryph::Point3d& center, const Gryph::Vector3d& axis,
                        SelectedProperties& record) {
    const Gryph::Transf3d toWorld = path.GetFinalHistoryTransform();
    DescribeRadius(path, radius, record);
    record.center = toWorld * center;
    record.normal = toWorld.transformNormal(axis);
}

/// One shape has its centre and axis; several have a radius only, and that only if they share it.
template <class Data>
void DescribeRoundShapes(const Paths& paths, const RoundShapes<Data>& shapes, const Gryph::Vector3d& axis,
                         SelectedProperties& record) {
    record.roundShapeCount = shapes.count;
    if (shapes.count == 1)
        DescribeRoundShape(paths.front(), shapes.first->radius, shapes.first->center, axis, record);
    else if (shapes.radius)
        record.radiusText = LinearValueToString(*shapes.radius);
}

void DescribeMaterial(const Paths& paths, SelectedProperties& record) {
    const auto read = [](const Path& path) {
        Gryph::ObjectID material = INVALID_ID;
        Gryph::ReadOrDefault(
            Gryph::APIGetObjectMaterialReadOnly(path.GetFinalHistoryID(), path.GetFinalObjectID(), material));
        return material;
    };
    record.multipleMaterials = !Common(paths, read);
    for (auto path = paths.begin(); path != paths.end() && record.materialId == INVALID_ID; ++path)
        record.materialId = read(*path);
}

void DescribeElements(const Paths& paths, SelectedProperties& record) {
    const auto name = [](const Path& path) {
        return Model::GetObjectName(path.GetFinalHistoryID(), path.GetFinalObjectID());
    };
    record.name = Common(paths, name).value_or(Tr("Multiple"));
    record.showLayer = true;
}

/// What the solids' properties say: the name that they all share, if any, and whether all report their area by level.
struct SolidFacts {
    std::optional<std::string> name;
    bool reportAreaByLevels = true;
};

SolidFacts ReadSolidFacts(const Paths& paths) {
    // One read of each object's properties gives both its name and its flag.
    static const std::string unnamed;
    const std::string* name = nullptr;
    bool sameName = true;
    SolidFacts facts;
    for (const Path& path : paths) {
        const auto* properties = Gryph::FindAttribute<Gryph::PropertiesData>(HistoryOf(path), path.GetFinalObjectID());
        const std::string& own = properties ? properties->name : unnamed;
        sameName = sameName && (!name || *name == own);
        name = &own;
        facts.reportAreaByLevels = facts.reportAreaByLevels && properties && properties->reportAreaByLevel;
    }
    if (sameName && name)
        facts.name = *name;
    return facts;
}

/// Leaves the measures and the material to a SolidMeasures: finding the material of a body reads all its faces.
/// The solids of a large selection are read again only when the selection or something other than their place has
/// changed. The paths are those of the selection's leading kinds, and so follow from its revision.
struct KnownSolids {
    std::uint64_t revision;
    Path first;
    std::size_t count;
    SolidFacts facts;
    std::shared_ptr<const Paths> paths;
};
std::optional<KnownSolids> known;

/// Lets go of the solids of a selection that has changed since.
void ForgetOldSolids() {
    if (known && known->revision != Selection::Revision())
        known.reset();
}

void DescribeSolids(const Paths& paths, SelectedProperties& record) {
    const bool same = known && Selection::IsKnownAlive() && known->revision == Selection::Revision() &&
                      known->count == paths.size() && known->first == paths.front();
    if (!same)
        known.reset();
    const SolidFacts facts = same ? known->facts : ReadSolidFacts(paths);
    // A selection of one kind is its own list of solids, shared rather than copied.
    std::shared_ptr<const Paths> solids = same                               ? known->paths
                                          : &paths == &Selection::Selected() ? Selection::SharedSelected()
                                                                             : std::make_shared<const Paths>(paths);
    if (!same && Selection::IsKnownAlive())
        known = KnownSolids{Selection::Revision(), paths.front(), paths.size(), facts, solids};
    record.name = facts.name.value_or(Tr("Multiple"));
    record.reportAreaByLevels = facts.reportAreaByLevels;
    record.showLayer = true;
    record.showLevels = true;
    record.unmeasured = std::move(solids);
}

std::string RetiredServiceOf(Gryph::HistoryID history) {
    return Gryph::Utils::GetStringAttributeForObject(history, INVALID_ID, kRetiredServiceKey).value_or("");
}

void DescribeDefinition(const Paths& instances, SelectedProperties& record) {
    const auto definition = [](const Path& path) {
        Gryph::HistoryID history = INVALID_ID;
        Gryph::ReadOrDefault(
            Gryph::APIGetGroupReferencedHistoryReadOnly(path.GetFinalHistoryID(), path.GetFinalObjectID(), history));
        return history;
    };
    record.groupHistoryId = Common(instances, definition).value_or(INVALID_ID);
    record.retiredKinetraService = RetiredServiceOf(record.groupHistoryId);
}

void DescribeFaces(const Paths& faces, SelectedProperties& record) {
    DescribeMaterial(faces, record);
    record.faceArea = MeasureAll(faces).area;
    record.areaText = AreaValueToString(*record.faceArea);
    if (const auto cylinders = FindRoundShapes<Gryph::CylinderData>(faces); cylinders.first) {
        record.surfaceType = SurfaceType::Cylinder;
        DescribeRoundShapes(faces, cylinders, cylinders.first->axis, record);
    } else if (const auto spheres = FindRoundShapes<Gryph::SphereData>(faces); spheres.first) {
        record.surfaceType = SurfaceType::Sphere;
        DescribeRoundShapes(faces, spheres, spheres.first->axis, record);
    } else if (const auto* extrusion = CommonShape<Gryph::ExtrusionData>(faces)) {
        record.surfaceType = SurfaceType::Extrude;
        record.splinePointsText = std::to_string(extrusion->profile.controlPoints.size());
    } else if (const auto* blend = CommonRoundShape<Gryph::BlendData>(faces)) {
        record.surfaceType = SurfaceType::Blend;
        DescribeRadius(faces.front(), blend->radius, record);
    }
}

void DescribeEdges(const Paths& edges, SelectedProperties& record) {
    record.lengthText = LinearValueToString(MeasureAll(edges).length, true);
    if (const auto circles = FindRoundShapes<Gryph::CircleData>(edges); circles.first) {
        record.curveType = CurveType::Circle;
        DescribeRoundShapes(edges, circles, circles.first->xAxis.cross(circles.first->yAxis), record);
    } else if (const auto* spline = CommonShape<Gryph::SplineData>(edges)) {
        record.curveType = CurveType::Spline;
        record.splinePointsText = std::to_string(spline->controlPoints.size());
    }
}

void DescribeImages(const Paths& images, SelectedProperties& record) {
    DescribeElements(images, record);
    record.imageAlpha = GetImageData(images.front().GetFinalObjectHistoryID()).alpha;
}

std::size_t CountElements(const Gryph::Record& mesh) {
    if (const auto* triangles = mesh.TryAs<Gryph::MeshData>())
        return triangles->triangles.size() / 3;
    if (const auto* lines = mesh.TryAs<Gryph::LineMeshData>())
        return lines->indices.size() - lines->counts.size();
    return mesh.As<Gryph::PointMeshData>().points.size() / 3;
}

void DescribeMeshes(const Paths& meshes, SelectedProperties& record) {
    (record.isMesh ? DescribeSolids : DescribeElements)(meshes, record);
    std::size_t count = 0;
    for (const Path& mesh : meshes)
        count += CountElements(HistoryOf(mesh).Get(mesh.GetFinalObjectID()));
    record.elementCountText = std::to_string(count);
}

struct Kind {
    nObjectType type;
    bool SelectedProperties::*flag;
    std::uint64_t SelectedProperties::*count;
    void (*describe)(const Paths&, SelectedProperties&);
};

/// The leading kind is the first that the selection holds.
constexpr Kind kKinds[] = {
    {nObjectType::Body, &SelectedProperties::isObject, &SelectedProperties::objectCount, DescribeSolids},
    {nObjectType::Instance, &SelectedProperties::isInstance, &SelectedProperties::instanceCount, DescribeSolids},
    {nObjectType::Face, &SelectedProperties::isFace, &SelectedProperties::faceCount, DescribeFaces},
    {nObjectType::Edge, &SelectedProperties::isEdge, &SelectedProperties::edgeCount, DescribeEdges},
    {nObjectType::Image, &SelectedProperties::isImage, &SelectedProperties::imageCount, DescribeImages},
    {nObjectType::Mesh, &SelectedProperties::isMesh, &SelectedProperties::meshCount, DescribeMeshes},
    {nObjectType::LineMesh, &SelectedProperties::isLineMesh, &SelectedProperties::lineMeshCount, DescribeMeshes},
    {nObjectType::PointMesh, &SelectedProperties::isPointMesh, &SelectedProperties::pointMeshCount, DescribeMeshes},
};

SelectedProperties DescribeSketch() {
    SelectedProperties record;
    record.isSketch = true;
    record.location = SunAndLocation::GetProjectAddress();
    record.grossAreaText = AreaValueToString(Levels::GetGrossArea());
    record.floorAreaRatioText = DoubleToString(GetFloorAreaRatio(), kRatioDecimals);
    record.targetArea = GetProjectTargetArea();
    record.siteArea = GetProjectSiteArea();
    return record;
}

} // namespace

SelectedProperties GetPropertiesForSelected(Measuring measuring) {
    ForgetOldSolids();
    const Paths& selection = Selection::Selected();
    if (selection.empty()) {
        const Path context = GroupEdit::GetInContextEditingPath();
        return GetPropertiesForHistory(GroupEdit::GetEditingHistoryID(), &context);
    }

    // The selection knows the types of its objects, unless one may have died in a preview or an open transaction. A
    // large selection is mostly of one living kind, and is then read where it is.
    const bool known = Selection::IsKnownAlive();
    std::vector<nObjectType> tested;
    if (!known) {
        tested.reserve(selection.size());
        for (const Path& path : selection)
            tested.push_back(path.IsAlive() ? HistoryOf(path).TypeOf(path.GetFinalObjectID())
                                            : nObjectType::Unspecified);
    }
    const std::vector<nObjectType>& types = known ? Selection::SelectedTypes() : tested;
    const nObjectType first = types.front();
    const bool uniform = first != nObjectType::Unspecified && std::ranges::count(types, first) == std::ssize(types);
    std::map<nObjectType, Paths> byType;
    if (!uniform)
        for (std::size_t i = 0; i < selection.size(); ++i)
            if (types[i] != nObjectType::Unspecified)
                byType[types[i]].push_back(selection[i]);
    const auto of = [&](nObjectType type) -> const Paths& {
        static const Paths none;
        if (uniform)
            return type == first ? selection : none;
        const auto found = byType.find(type);
        return found == byType.end() ? none : found->second;
    };

    SelectedProperties record;
    for (const Kind& kind : kKinds) {
        record.*kind.count = of(kind.type).size();
        record.*kind.flag = record.*kind.count > 0;
    }
    if (record.isInstance) {
        const Paths& instances = of(nObjectType::Instance);
        DescribeDefinition(instances, record);
        // Bodies and instances are measured together.
        if (record.isObject) {
            Paths& bodies = byType[nObjectType::Body];
            bodies.insert(bodies.end(), instances.begin(), instances.end());
        }
    }
    const Kind* leading = std::ranges::find_if(kKinds, [&](const Kind& kind) { return record.*kind.flag; });
    if (leading != std::end(kKinds))
        leading->describe(of(leading->type), record);
    if (measuring == Measuring::Now && record.unmeasured && !record.unmeasured->empty()) {
        SolidMeasures measures(std::exchange(record.unmeasured, nullptr));
        measures.MeasureUntil(SolidMeasures::Clock::time_point::max());
        measures.Describe(record);
    }
    return record;
}

SelectedProperties GetPropertiesForHistory(Gryph::HistoryID history, const Path* path) {
    if (history == Model::GetHistoryID())
        return DescribeSketch();
    SelectedProperties record;
    if (!Gryph::CurrentModel().Find(history))
        return record;
    record.isGroup = true;
    record.name = Model::GetGroupHistoryName(history);
    record.groupHistoryId = history;
    record.family = GetArdelFamilyInformation(history);
    const std::string inherited = path ? GetInheritedCategory(*path) : kMassCategory;
    record.categoryEditable = inherited == kMassCategory;
    record.category = record.categoryEditable ? record.family.familyCategory : inherited;
    record.retiredKinetraService = RetiredServiceOf(history);
    return record;
}

} // namespace Velmo
