#pragma once

#include "glint/Overlay.h"
#include "gryph/Color.h"
#include "gryph/GroupInstancePath.h"
#include "gryph/math/Transf3d.h"

#include <string>
#include <vector>

namespace Velmo::Graphics {

/// World (hidden by the model), WorldOnTop, or Screen (x and y are fractions of the view; z is ignored).
using Space = GN::OverlaySpace;
using MarkerShape = GN::MarkerShape;

struct LineStyle {
    Gryph::Color color{0, 0, 0, 255};
    float width = 1.5f; ///< In pixels.
    bool dashed = false;
    Space space = Space::World;
};

struct MarkerStyle {
    Gryph::Color color{0, 0, 0, 255};
    MarkerShape shape = MarkerShape::Dot;
    float size = 9; ///< In pixels.
    Space space = Space::WorldOnTop;
};

struct LabelStyle {
    Gryph::Color color{30, 34, 40, 255};
    Gryph::Color background{255, 255, 255, 225}; ///< Alpha 0 for bare text.
    float fontSize = 12;                         ///< In pixels.
    Gryph::Point2d anchor{0.5, 0.5}; ///< The point of the label, in fractions from its top left, at the position.
    Gryph::Vector2d offset{0, 0};    ///< Pixels to the right and down.
    Space space = Space::WorldOnTop;
    std::string fontFamily; ///< Empty for the application's font.
};

/// Things to draw over the model that are no part of it: previews, markers, dimensions, false colour. Positions
/// are in the world. Fill one and hand it to SetOverlay; replacing it on every pointer move is cheap.
class Overlay {
public:
    void AddLine(const Gryph::Point3d& start, const Gryph::Point3d& end, const LineStyle& style);
    void AddPolyline(const std::vector<Gryph::Point3d>& points, const LineStyle& style, bool closed = false);
    /// The twelve edges of a box that is placed by a transform.
    void AddBox(const Gryph::Interval3d& box, const Gryph::Transf3d& toWorld, const LineStyle& style);

    /// Three points a triangle; the colour's alpha makes them translucent. On a face of the model they cover it.
    void AddTriangles(const std::vector<Gryph::Point3d>& points, const Gryph::Color& color, Space space = Space::World);
    /// The same with a colour for each point.
    void AddTriangles(const std::vector<Gryph::Point3d>& points, const std::vector<Gryph::Color>& colors,
                      Space space = Space::World);

    void AddMarker(const Gryph::Point3d& position, const MarkerStyle& style);
    /// The text may have several lines.
    void AddLabel(const Gryph::Point3d& position, const std::string& text, const LabelStyle& style = {});

    /// The shape of objects of the model, moved by a transform of the world: faces filled (unless the fill's alpha
    /// is 0) and edges stroked. For drag previews and for highlights.
    void AddObjects(const std::vector<Gryph::GroupInstancePath>& paths, const Gryph::Color& fill,
                    const LineStyle& edges, const Gryph::Transf3d& transform = {});

    /// Overlays of a higher order are drawn later. The default is 0; the selection's highlight is below it. Those of a
    /// negative order are kept drawn on the model's picture until they change, and so should change seldom.
    void SetOrder(int order) { content.order = order; }

    GN::Overlay& GetContent() { return content; }

private:
    /// The lists to add to: the last ones, if they have this look.
    std::vector<glm::dvec3>& LinesFor(const LineStyle& style);
    std::vector<glm::dvec3>& TrianglesFor(const Gryph::Color& color, Space space);

    GN::Overlay content;
};

/// Shows the overlay in place of any earlier one of this name.
void SetOverlay(const std::string& name, Overlay overlay);
void RemoveOverlay(const std::string& name);
/// What is shown under this name, or null.
const GN::Overlay* FindOverlay(const std::string& name);

} // namespace Velmo::Graphics
