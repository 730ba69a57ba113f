#pragma once

#include "gryph/GroupInstancePath.h"

#include <cstdint>
#include <vector>

namespace Velmo::Analysis::Solar {

/// Surfaces cut into small triangles, in world coordinates. Radiation is taken at their corners.
struct SampleMesh {
    struct Sample {
        Gryph::Point3d corner;
        /// Where rays may start: just off the surface, and just inside one of the triangles around the corner, clear of
        /// the walls that stand on its edge. A corner on the foot of a solid that stands on the surface has some under
        /// the solid and some beside it; rays start from the first that lies in no solid.
        std::vector<Gryph::Point3d> probes;
        Gryph::Vector3d normal;
    };

    std::vector<Sample> samples;
    /// Three samples for each triangle.
    std::vector<std::uint32_t> triangles;
};

/// Covers the displayed faces and meshes of the objects with roughly `count` samples, or more if they have more
/// corners.
SampleMesh SampleSurfaces(const Gryph::GroupInstancePaths& objects, int count = 10000);

} // namespace Velmo::Analysis::Solar
