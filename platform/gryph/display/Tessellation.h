#pragma once

#include "gryph/ObjectData.h"

namespace Gryph {

class History;

/// An object as triangles, lines and points, in its history's coordinates.
struct Tessellation {
    /// The triangles of one face, or of a whole mesh or image.
    struct Patch {
        ObjectID object = INVALID_ID;
        /// A range of `indices`.
        std::uint32_t firstIndex = 0, indexCount = 0;
        /// `INVALID_ID` for none.
        ObjectID frontMaterial = INVALID_ID, backMaterial = INVALID_ID;
    };
    /// An edge, or a piece of a line mesh.
    struct Edge {
        ObjectID object = INVALID_ID;
        Point3d from, to;
        bool smooth = false;
        /// 0 for a loose edge; watertight edges have 2.
        int faceCount = 0;
        /// How many more of its faces run it forwards than backwards; 0 where the faces agree on which side is out.
        int turn = 0;
        /// Of its first two faces, for finding silhouettes.
        std::array<Vector3d, 2> normals = {};
        std::optional<Color> color = {};
    };
    /// A vertex, or a point of a point mesh.
    struct Vertex {
        ObjectID object = INVALID_ID;
        Point3d point;
        bool smooth = false;
    };

    /// The triangles' corners. Faces share none.
    std::vector<Point3d> points;
    /// For each point, blended across smooth edges. A mesh without normals gets them, with creases kept sharp.
    std::vector<Vector3d> normals;
    /// For each point. In feet, to be divided by the material's scale, unless `uvsInTiles`.
    std::vector<Point2d> uvs;
    /// For each point, or empty where the back is mapped like the front.
    std::vector<Point2d> backUvs;
    bool uvsInTiles = false;
    /// For each point of a coloured mesh; otherwise empty.
    std::vector<Color> colors;
    /// Three for each triangle, anticlockwise from the front.
    std::vector<std::uint32_t> indices;
    std::vector<Patch> patches;
    std::vector<Edge> edges;
    std::vector<Vertex> vertices;
};

enum class TessellationDetail {
    Full,
    /// No normals, UVs or colours: cheaper, and a mesh keeps its points as they are.
    ShapeOnly,
};

/// Takes a body or any part of one, a mesh of any kind, or an image; other objects give nothing. Throws `Error` for a
/// dead id.
Tessellation Tessellate(const History& history, ObjectID object, TessellationDetail detail = TessellationDetail::Full);

/// From space to (u, v, 0) in feet, for a face whose texture was not placed: upright on walls and roofs, and along the
/// axes on floors.
Transf3d DefaultTextureMap(const UnitVector3d& normal);

Point2d MapToTexture(const Transf3d& map, const Point3d& point);

} // namespace Gryph
