#pragma once

#include "glint/Color.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace GN {

/// The sun and the light that reaches everywhere.
struct Lighting {
    glm::dvec3 towardsSun{0.36, -0.48, 0.8};
    float brightness = 1;
    float contrast = 0.5f; ///< How much darker a surface is when it faces away from the sun.
    bool shadows = false;
    float shadowIntensity = 0.5f;
    bool ambientOcclusion = false;

    bool operator==(const Lighting&) const = default;
};

/// What replaces or stands in for the surfaces' materials.
struct SurfaceStyle {
    Color front{1, 1, 1};
    Color back{0.6f, 0.66f, 0.74f};
    bool distinctBacks = false; ///< Unpainted backs get `back`, rather than the look of their fronts.
    bool monotone = false;
    bool flagBacks = false; ///< Every back gets a warning colour.
    bool showIds = false;

    bool operator==(const SurfaceStyle&) const = default;
};

/// How edges and silhouettes are drawn. A contrast is an opacity.
struct EdgeStyle {
    bool visible = true;
    Color color{0, 0, 0};
    float contrast = 0.7f;
    bool thick = false;
    bool sketchy = false;
    bool hidden = false;
    bool extended = false;
    bool silhouettes = true;
    float silhouetteContrast = 0.7f;
    bool flagLeaks = false;

    bool operator==(const EdgeStyle&) const = default;
};

/// The plane z = 0. It receives shadows even when it is not visible.
struct Ground {
    bool visible = false;
    Color color;

    bool operator==(const Ground&) const = default;
};

/// The xy plane of the working axes, with its grid and its tint.
struct WorkPlane {
    glm::dmat4 frame{1};
    bool grid = false;
    double minorSpacing = 1;
    double majorSpacing = 10;
    bool tinted = false;
    Color tint;

    bool operator==(const WorkPlane&) const = default;
};

/// Planes that cut the model, and the look of the cut.
struct Sections {
    static constexpr int kMaxPlanes = 6;

    std::vector<glm::dvec4> planes; ///< What has dot(plane, (point, 1)) >= 0 for all of them is kept.
    Color outline{0, 0, 0};
    float outlineWidth = 2; ///< In pixels.
    bool filled = true;
    Color fill{0.2f, 0.2f, 0.2f};

    bool operator==(const Sections&) const = default;
};

/// Everything about the look of a scene but its sky.
struct Style {
    Lighting lighting;
    SurfaceStyle surfaces;
    EdgeStyle edges;
    Ground ground;
    WorkPlane workPlane;
    Sections sections;

    bool operator==(const Style&) const = default;
};

} // namespace GN
