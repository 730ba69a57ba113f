#pragma once

#include "gryph/GroupInstancePath.h"

#include <cstdint>

namespace Velmo::Analysis::Solar {

/// Surfaces cut into small triangles, in world coordinates. Radiation is taken at their corners.
struct SampleMesh {
    struct Sample {
        Gryph::Point3d corner;
        /// Where rays start: just off the surface, and just inside it, clear of the walls that stand on its edge.
        Gryph::Point3d probe;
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
