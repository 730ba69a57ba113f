#pragma once

#include "core/properties/FamilyInformation.h"
#include "gryph/GroupInstancePath.h"
#include "gryph/math/Vector.h"

#include <optional>
#include <string>

namespace Velmo {

enum class CurveType : int { Other = 0, Circle = 2, Spline = 3 };
enum class SurfaceType : int { Other = 0, Cylinder = 2, Sphere = 3, Extrude = 4, Blend = 5 };

/// What there is to say about a selection. Measures are those in the world, with the scale of instances applied;
/// texts are in the user's units.
struct SelectedProperties {
    // The kinds of object in the selection. With nothing selected it is the group being edited, or else the sketch.
    bool isObject = false;
    bool isFace = false;
    bool isImage = false;
    bool isEdge = false;
    bool isInstance = false;
    bool isGroup = false;
    bool isSketch = false;
    bool isMesh = false;
    bool isLineMesh = false;
    bool isPointMesh = false;

    /// Whether the selection can be put on a layer, and assigned to levels.
    bool showLayer = false;
    bool showLevels = false;

    std::uint64_t objectCount = 0;
    std::uint64_t instanceCount = 0;
    std::uint64_t faceCount = 0;
    std::uint64_t edgeCount = 0;
    std::uint64_t imageCount = 0;
    std::uint64_t meshCount = 0;
    std::uint64_t lineMeshCount = 0;
    std::uint64_t pointMeshCount = 0;

    // From here on the record describes the objects of the leading kind only: the first of objects, instances, faces,
    // edges, images, meshes, line meshes and point meshes that the selection holds.

    std::string name;
    /// The area of faces; of anything else, its area by level.
    std::string areaText;
    std::string surfaceAreaText;
    /// Empty if any of the objects is open.
    std::string volumeText;
    /// The values that the area of faces and the volume text round.
    std::optional<double> faceArea;
    std::optional<double> volume;
    bool reportAreaByLevels = false;
    /// The history that the instances place; INVALID_ID if they differ.
    Gryph::HistoryID groupHistoryId = Gryph::INVALID_ID;
    /// The first front material found; INVALID_ID for none.
    Gryph::ObjectID materialId = Gryph::INVALID_ID;
    bool multipleMaterials = false;
    float imageAlpha = 1;
    /// The solids whose measures and material are still to be taken, if any; see `Measuring::Later`. A large
    /// selection's list is shared by the records made while it stays, rather than copied into each.
    std::shared_ptr<const Gryph::GroupInstancePaths> unmeasured;
    /// The number of triangles, segments or points.
    std::string elementCountText;

    // The one curve or surface that all the edges or faces lie on; or the circles, cylinders or spheres that they do.
    CurveType curveType = CurveType::Other;
    SurfaceType surfaceType = SurfaceType::Other;
    std::string lengthText;
    /// Of several circles, cylinders or spheres, empty unless they share it.
    std::string radiusText;
    std::string splinePointsText;
    /// How many circles, cylinders or spheres: the centre and the normal are known of one alone.
    std::uint64_t roundShapeCount = 0;
    Gryph::Point3d center;
    Gryph::Vector3d normal;

    // A group.
    /// The category in force: the group's own, or the one it inherits, which cannot be edited.
    std::string category;
    bool categoryEditable = false;
    ArdelFamilyInformation family;
    /// Not empty for a Kinetra group made through the retired cloud service.
    std::string retiredKinetraService;

    // The sketch.
    std::string location;
    std::string grossAreaText;
    std::string floorAreaRatioText;
    double targetArea = 0;
    double siteArea = 0;

    bool operator==(const SelectedProperties&) const = default;
};

/// Whether the volume, surface area, area by level and material of solids are taken at once, or left to the caller,
/// who hands `unmeasured` to a SolidMeasures: a large selection takes a while.
enum class Measuring { Now, Later };

SelectedProperties GetPropertiesForSelected(Measuring measuring = Measuring::Now);

/// The record of a group, or for the root history of the sketch. `path` is one of the group's instances, if known.
SelectedProperties GetPropertiesForHistory(Gryph::HistoryID history, const Gryph::GroupInstancePath* path);

} // namespace Velmo
