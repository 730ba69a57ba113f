#pragma once

#include "gryph/Color.h"
#include "gryph/Json.h"

namespace Velmo {

/// The switches of the renderer; the values combine as bits. Three are negative: they are set to turn something off.
enum class SolidRendererFlags : unsigned {
    None = 0,
    ExtendedEdges = 1,
    HiddenEdges = 2,
    SketchyEdges = 4,
    AmbientShadows = 8,
    NoEdges = 16,
    IdentifyBackFaces = 32,
    ThinEdges = 64,
    IdentifyWatertightIssues = 128,
    NoSilhouettes = 256,
    BackFaces = 512,
    Monotone = 2048,
};

/// The whole look of the 3D view as one value: what a model saves and a scene captures.
struct VisualStyle {
    unsigned flags = static_cast<unsigned>(SolidRendererFlags::ThinEdges);

    float ambientIntensity = 1;
    float sunShading = 0.5f;
    bool shadows = false;
    float shadowIntensity = 0.5f;
    Gryph::Color faceFront{255, 255, 255, 255};
    Gryph::Color faceBack{164, 178, 196, 255};

    float outlineSize = 1;
    Gryph::Color outlineColor{0, 0, 0, 255};
    bool poche = true;
    Gryph::Color pocheColor{64, 68, 74, 255};

    float edgeWeight = 0.75f;
    float silhouetteWeight = 0.75f;
    Gryph::Color edgeColor{20, 24, 30, 255};

    bool grid = true;
    bool axes = true;
    bool levels = true;
    bool fog = false;
    bool northArrow = false;
    bool sky = true;
    Gryph::Color skyUpper{160, 198, 232, 255};
    Gryph::Color skyLower{232, 242, 251, 255};
    Gryph::Color background{244, 245, 246, 255};
    bool groundPlane = false;
    float groundTransparency = 0.25f;
    Gryph::Color groundColor{205, 210, 196, 255};
    bool workPlane = false;
    Gryph::Color workPlaneColor{170, 200, 228, 255};

    bool instanceBoxes = false;

    bool operator==(const VisualStyle&) const = default;
};

void to_json(json& out, const VisualStyle& style);
/// Missing entries keep their defaults.
void from_json(const json& in, VisualStyle& style);

} // namespace Velmo
