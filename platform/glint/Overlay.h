#pragma once

#include "glint/Color.h"
#include "glint/Geometry.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace GN {

/// How the positions of an overlay's items are meant, and whether the model hides them.
enum class OverlaySpace {
    World,      ///< In the model, hidden by what is in front.
    WorldOnTop, ///< In the model, always visible.
    Screen,     ///< x and y are fractions of the view from its top left.
};

enum class MarkerShape { Dot, Square, Diamond, Triangle, Cross, Plus, Ring };

/// Segments of one look, two points each. Widths and dashes are in pixels.
struct OverlayLines {
    std::vector<glm::dvec3> points;
    Color color;
    float width = 1;
    float dashLength = 0; ///< 0 draws a solid line.
    OverlaySpace space = OverlaySpace::World;

    bool operator==(const OverlayLines&) const = default;
};

/// Unlit, two-sided triangles, three points each.
struct OverlayTriangles {
    std::vector<glm::dvec3> points;
    std::vector<Color> colors; ///< One for each point, or a single one for all.
    OverlaySpace space = OverlaySpace::World;

    bool operator==(const OverlayTriangles&) const = default;
};

/// A symbol of fixed size in pixels.
struct OverlayMarker {
    glm::dvec3 position;
    MarkerShape shape = MarkerShape::Dot;
    Color color;
    float size = 9;
    OverlaySpace space = OverlaySpace::WorldOnTop;

    bool operator==(const OverlayMarker&) const = default;
};

/// One or more lines of upright text on a rounded plate.
struct OverlayLabel {
    glm::dvec3 position;
    std::string text;
    Color color;
    Color background{0, 0, 0, 0};
    std::string fontFamily; ///< Empty for the application's font.
    float fontSize = 12;    ///< In pixels.
    glm::vec2 anchor{0.5f}; ///< The point of the plate, in fractions from its top left, that lies at the position.
    glm::vec2 offset{0};    ///< Pixels to the right and down.
    OverlaySpace space = OverlaySpace::WorldOnTop;

    bool operator==(const OverlayLabel&) const = default;
};

/// A geometry of the scene drawn again in one colour, as highlights and drag previews are: its surfaces filled and
/// its edges stroked. It shares the geometry's buffers, so a large one costs no copy.
struct OverlayGeometry {
    std::shared_ptr<const Geometry> geometry;
    std::vector<glm::dmat4> transforms; ///< One for each time it is drawn, into the world.
    Color fill;                         ///< Alpha 0 fills nothing.
    Color edgeColor;                    ///< Alpha 0 strokes nothing; edges of a colour of their own take this one.
    float edgeWidth = 1;                ///< In pixels.
    OverlaySpace space = OverlaySpace::World; ///< World or WorldOnTop.

    bool operator==(const OverlayGeometry&) const = default;
};

/// Things drawn over the finished picture of the model. Changing them does not redraw the model.
struct Overlay {
    std::vector<OverlayTriangles> triangles;
    std::vector<OverlayLines> lines;
    std::vector<OverlayMarker> markers;
    std::vector<OverlayLabel> labels;
    std::vector<OverlayGeometry> geometries;
    bool cutBySections = false;
    /// Its geometries that a node of the scene draws, at all of the node's places and in the world, are drawn by the
    /// model's own passes instead, as a tint of the surfaces and lines along the edges: a highlight of whole batches
    /// then costs next to nothing beyond the model, but changing it draws the model again. For the selection's
    /// highlight, which changes seldom, not for highlights that follow the pointer. Under ambient occlusion, and over
    /// surfaces that let light through, the overlay draws them itself, so that they look as they would.
    bool onModel = false;
    /// Overlays of a higher order are drawn later. Those of a negative order are to change seldom: the picture with
    /// them on it is kept with the model's.
    int order = 0;

    bool IsEmpty() const {
        return triangles.empty() && lines.empty() && markers.empty() && labels.empty() && geometries.empty();
    }
    bool operator==(const Overlay&) const = default;
};

} // namespace GN
