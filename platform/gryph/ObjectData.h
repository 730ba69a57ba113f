#pragma once

// What each type of object holds, apart from its links to other objects.

#include "gryph/Color.h"
#include "gryph/Ids.h"
#include "gryph/Math.h"
#include "gryph/SharedArray.h"

#include <map>
#include <optional>
#include <string>

namespace Gryph {

/// No coordinate may be larger than this many feet.
inline constexpr double kMaxCoordinate = 1e9;

/// Whether a copy of an object gets the string attribute too.
enum class CopyBehavior : int { DoNotCopy = 0, Copy = 1 };

// Topology. Bodies, lumps, shells and loops have no data of their own.

struct FaceData {
    static constexpr nObjectType kType = nObjectType::Face;
    Plane plane;
    bool operator==(const FaceData&) const = default;
};

/// One use of an edge by a loop.
struct CoedgeData {
    static constexpr nObjectType kType = nObjectType::Coedge;
    /// Whether the loop runs from the edge's first vertex to its second.
    bool forward = true;
    bool operator==(const CoedgeData&) const = default;
};

struct EdgeData {
    static constexpr nObjectType kType = nObjectType::Edge;
    bool smooth = false;
    bool operator==(const EdgeData&) const = default;
};

struct VertexData {
    static constexpr nObjectType kType = nObjectType::Vertex;
    Point3d point;
    bool smooth = false;
    bool operator==(const VertexData&) const = default;
};

// Curves and surfaces: one attribute is shared by all the edges or faces that approximate it.

/// A circle or an arc of it. Its normal is xAxis × yAxis.
struct CircleData {
    static constexpr nObjectType kType = nObjectType::Circle;
    double radius = 0;
    Point3d center;
    UnitVector3d xAxis = UnitVector3d::kX;
    UnitVector3d yAxis = UnitVector3d::kY;
    bool operator==(const CircleData&) const = default;
};

/// A curve through its control points. A null tangent is left free.
struct SplineData {
    static constexpr nObjectType kType = nObjectType::Spline;
    std::vector<Point3d> controlPoints;
    bool closed = false;
    Vector3d startTangent = {};
    Vector3d endTangent = {};
    bool operator==(const SplineData&) const = default;
};

struct CylinderData {
    static constexpr nObjectType kType = nObjectType::Cylinder;
    double radius = 0;
    /// A point on the axis.
    Point3d center;
    UnitVector3d axis = UnitVector3d::kZ;
    UnitVector3d xAxis = UnitVector3d::kX;
    bool operator==(const CylinderData&) const = default;
};

struct SphereData {
    static constexpr nObjectType kType = nObjectType::Sphere;
    double radius = 0;
    Point3d center;
    /// Through the poles.
    UnitVector3d axis = UnitVector3d::kZ;
    UnitVector3d xAxis = UnitVector3d::kX;
    bool operator==(const SphereData&) const = default;
};

/// A curve swept along a straight line.
struct ExtrusionData {
    static constexpr nObjectType kType = nObjectType::Extrusion;
    Point3d base;
    Vector3d direction;
    SplineData profile;
    bool operator==(const ExtrusionData&) const = default;
};

/// A fillet along a path.
struct BlendData {
    static constexpr nObjectType kType = nObjectType::Blend;
    double radius = 0;
    std::vector<Point3d> path;
    bool operator==(const BlendData&) const = default;
};

// Attributes of one object. One that names a deleted material, layer or level counts as absent.

/// The material of one side of a face or mesh, or of an instance.
struct MaterialAttributeData {
    static constexpr nObjectType kType = nObjectType::MaterialAttribute;
    ObjectID material = INVALID_ID;
    bool back = false;
    bool operator==(const MaterialAttributeData&) const = default;
};

struct PropertiesData {
    static constexpr nObjectType kType = nObjectType::Properties;
    std::string name;
    bool reportAreaByLevel = false;
    bool operator==(const PropertiesData&) const = default;
};

/// The levels that cut an object into floors.
struct LevelAttributeData {
    static constexpr nObjectType kType = nObjectType::LevelAttribute;
    ObjectIDs levels;
    bool operator==(const LevelAttributeData&) const = default;
};

struct LayerAttributeData {
    static constexpr nObjectType kType = nObjectType::LayerAttribute;
    ObjectID layer = INVALID_ID;
    bool operator==(const LayerAttributeData&) const = default;
};

/// Texture placement: each transform takes a point of the face to (u, v, 0), in feet of texture.
struct FaceUVData {
    static constexpr nObjectType kType = nObjectType::FaceUV;
    std::optional<Transf3d> front;
    std::optional<Transf3d> back;
    bool operator==(const FaceUVData&) const = default;
};

struct EdgeStyleData {
    static constexpr nObjectType kType = nObjectType::EdgeStyle;
    Color color;
    bool operator==(const EdgeStyleData&) const = default;
};

/// A key and value on an object or, without an owner, on the history.
struct StringAttributeData {
    static constexpr nObjectType kType = nObjectType::StringAttribute;
    std::string key;
    std::string value;
    CopyBehavior copyBehavior = CopyBehavior::Copy;
    bool operator==(const StringAttributeData&) const = default;
};

// Attributes of a history, at most one of each.

/// The working axes.
struct AxesData {
    static constexpr nObjectType kType = nObjectType::Axes;
    Transf3d transform;
    bool operator==(const AxesData&) const = default;
};

/// A group definition's name and what it stands for in a building model.
struct FamilyInformationData {
    static constexpr nObjectType kType = nObjectType::FamilyInformation;
    std::string name = {};
    bool bIsGeneratedFromARF = false;
    bool bIsGeneratedFromBuiltinARF = false;
    std::string familyCategory = {};
    std::string familyReference = {};
    std::string familyType = {};
    std::string familyExtraData = {};
    bool operator==(const FamilyInformationData&) const = default;
};

// Objects that stand by themselves. Materials and layers live in the root history and serve the whole model.

/// A material owns its textures.
struct MaterialData {
    static constexpr nObjectType kType = nObjectType::Material;
    std::string name = {};
    Color color = {255, 255, 255, 255};
    /// The size of one tile of its textures, in feet.
    Vector2d scale = {1, 1};
    std::string identifier = {};
    std::map<std::string, std::string> parameters = {};
    /// Its place in the list; equal values go by id.
    double order = 0;
    bool operator==(const MaterialData&) const = default;
};

/// An image file's bytes, kept as they came.
struct TextureData {
    static constexpr nObjectType kType = nObjectType::Texture;
    SharedArray<char> bytes;
    std::string name = {};
    /// What its material uses it for, such as a bump or cutout map; empty for the colour.
    std::string role = {};
    bool useAlpha = true;
    bool operator==(const TextureData&) const = default;
};

struct LevelData {
    static constexpr nObjectType kType = nObjectType::Level;
    std::string name;
    double elevation = 0;
    bool operator==(const LevelData&) const = default;
};

struct LayerData {
    static constexpr nObjectType kType = nObjectType::Layer;
    std::string name;
    bool displayed = true;
    /// False for a locked layer.
    bool pickable = true;
    /// Whether its objects go into a building model that is exported.
    bool includeInArdel = true;
    /// Its place in the list; equal values go by id.
    double order = 0;
    bool operator==(const LayerData&) const = default;
};

/// A picture placed in the model. It owns one texture.
struct ImageData {
    static constexpr nObjectType kType = nObjectType::Image;
    /// Takes the square from (0, 0, 0) to (1, 1, 0) to the picture's lower left and upper right corners.
    Transf3d placement;
    std::string filePath = {};
    double opacity = 1;
    /// Higher ones are drawn over lower ones; equal values go by id.
    double order = 0;
    /// Whatever else the application knows of it, such as its place on the globe.
    std::map<std::string, std::string> parameters = {};
    bool operator==(const ImageData&) const = default;
};

/// A group places a history, once for each instance that it owns.
struct GroupData {
    static constexpr nObjectType kType = nObjectType::Group;
    HistoryID history = INVALID_ID;
    bool operator==(const GroupData&) const = default;
};

struct InstanceData {
    static constexpr nObjectType kType = nObjectType::Instance;
    Transf3d transform;
    bool operator==(const InstanceData&) const = default;
};

/// Triangles without topology. Normals, UVs and colours are each empty or given for every point.
struct MeshData {
    static constexpr nObjectType kType = nObjectType::Mesh;
    /// x, y, z
    SharedArray<double> points;
    SharedArray<std::uint32_t> triangles;
    /// x, y, z
    SharedArray<float> normals = {};
    /// u, v, in tiles
    SharedArray<float> uvs = {};
    SharedArray<Color> colors = {};
    bool operator==(const MeshData&) const = default;
};

/// Polylines without topology: each takes the next `counts[i]` of the indices.
struct LineMeshData {
    static constexpr nObjectType kType = nObjectType::LineMesh;
    SharedArray<double> points;
    SharedArray<std::uint32_t> indices;
    SharedArray<std::uint32_t> counts;
    bool operator==(const LineMeshData&) const = default;
};

struct PointMeshData {
    static constexpr nObjectType kType = nObjectType::PointMesh;
    SharedArray<double> points;
    bool operator==(const PointMeshData&) const = default;
};

/// The point with that index in a mesh's coordinates.
inline Point3d PointAt(const SharedArray<double>& coordinates, std::size_t index) {
    const double* xyz = coordinates.data() + 3 * index;
    return {xyz[0], xyz[1], xyz[2]};
}

} // namespace Gryph
