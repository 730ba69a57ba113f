/*
 * Collects lines, triangles, markers and labels in lists and hands them to the scene under a name.
 * Lines and single-colour triangles join the last list while the look stays the same; a change of
 * look opens a new one. AddObjects sends the shapes found by VisitShapes through the same methods,
 * so model objects and plain lines mix in one overlay. The scene sees none of it until SetOverlay.
 */
#include "core/graphics/Overlay.h"

#include "core/graphics/Conversions.h"
#include "core/graphics/ObjectShapes.h"
#include "core/graphics/ViewContext.h"

namespace Velmo::Graphics {
namespace {

constexpr float kDashLength = 5;

} // namespace

// Only the last list is compared: solid, dashed, solid makes three lists, while three solid lines
// in a row share one. The reference points into content.lines and can dangle once another list is
// added, so fill it before asking again.
std::vector<glm::dvec3>& Overlay::LinesFor(const LineStyle& style) {
    const GN::OverlayLines wanted{{}, ToGlint(style.color), style.width, style.dashed ? kDashLength : 0, style.space};
    const auto look = [](const GN::OverlayLines& l) { return std::tie(l.color, l.width, l.dashLength, l.space); };
    if (content.lines.empty() || look(content.lines.back()) != look(wanted))
        content.lines.push_back(wanted);
    return content.lines.back().points;
}

std::vector<glm::dvec3>& Overlay::TrianglesFor(const Gryph::Color& color, Space space) {
    const std::vector colors{ToGlint(color)};
    if (content.triangles.empty() || content.triangles.back().space != space ||
        content.triangles.back().colors != colors)
        content.triangles.push_back({{}, colors, space});
    return content.triangles.back().points;
}

void Overlay::AddLine(const Gryph::Point3d& start, const Gryph::Point3d& end, const LineStyle& style) {
    std::vector<glm::dvec3>& points = LinesFor(style);
    points.insert(points.end(), {ToGlint(start), ToGlint(end)});
}

void Overlay::AddPolyline(const std::vector<Gryph::Point3d>& points, const LineStyle& style, bool closed) {
    for (std::size_t i = 1; i < points.size(); ++i)
        AddLine(points[i - 1], points[i], style);
    // Closing needs three points, since with two it would draw the same line again backwards.
    if (closed && points.size() > 2)
        AddLine(points.back(), points.front(), style);
}

void Overlay::AddBox(const Gryph::Interval3d& box, const Gryph::Transf3d& toWorld, const LineStyle& style) {
    if (box.isNull())
        return;
    const auto corners = box.corners();
    // Each bit of a corner's index stands for one axis, and a line runs only from a clear bit to
    // the set one, so no edge is drawn twice. Corner 5 (binary 101) lacks only bit 2 and gives the
    // line from 5 to 7; corner 7 gives none.
    for (std::size_t corner = 0; corner < corners.size(); ++corner)
        for (const std::size_t axis : {1, 2, 4})
            if (!(corner & axis))
                AddLine(toWorld * corners[corner], toWorld * corners[corner | axis], style);
}

void Overlay::AddTriangles(const std::vector<Gryph::Point3d>& points, const Gryph::Color& color, Space space) {
    if (points.empty())
        return;
    std::vector<glm::dvec3>& corners = TrianglesFor(color, space);
    for (const Gryph::Point3d& point : points)
        corners.push_back(ToGlint(point));
}

void Overlay::AddTriangles(const std::vector<Gryph::Point3d>& points, const std::vector<Gryph::Color>& colors,
                           Space space) {
    // Colours belong to points by position, so every call opens a list of its own instead of
    // joining the last.
    GN::OverlayTriangles& triangles = content.triangles.emplace_back();
    triangles.space = space;
    for (const Gryph::Point3d& point : points)
        triangles.points.push_back(ToGlint(point));
    for (const Gryph::Color& color : colors)
        triangles.colors.push_back(ToGlint(color));
}

void Overlay::AddMarker(const Gryph::Point3d& position, const MarkerStyle& style) {
    content.markers.push_back({ToGlint(position), style.shape, ToGlint(style.color), style.size, style.space});
}

void Overlay::AddLabel(const Gryph::Point3d& position, const std::string& text, const LabelStyle& style) {
    if (!text.empty())
        content.labels.push_back({ToGlint(position),
                                  text,
                                  ToGlint(style.color),
                                  ToGlint(style.background),
                                  style.fontFamily,
                                  style.fontSize,
                                  {style.anchor.x, style.anchor.y},
                                  {style.offset.x, style.offset.y},
                                  style.space});
}

void Overlay::AddObjects(const std::vector<Gryph::GroupInstancePath>& paths, const Gryph::Color& fill,
                         const LineStyle& edges, const Gryph::Transf3d& transform) {
    const auto add = [&](const Gryph::Tessellation& shape, const Gryph::Transf3d& toWorld) {
        // The object is placed first and moved second, so a shift along the world's x axis stays
        // one for a turned object too.
        const Gryph::Transf3d place = transform * toWorld;
        // The fill takes its space from the edge style, even when the edges themselves are
        // invisible.
        if (fill.a > 0 && !shape.indices.empty()) {
            std::vector<glm::dvec3>& corners = TrianglesFor(fill, edges.space);
            for (const std::uint32_t index : shape.indices)
                corners.push_back(ToGlint(place * shape.points[index]));
        }
        // An edge alpha of 0 drops the vertex markers below as well as the edges.
        if (edges.color.a == 0)
            return;
        // A smooth edge is no line of a surface, but shows when it is itself the object.
        for (const auto& edge : shape.edges)
            if (!edge.smooth || edge.faceCount != 2 || shape.indices.empty())
                AddLine(place * edge.from, place * edge.to, edges);
        // Vertices are marked only for a shape with neither triangles nor edges, such as a lone
        // point; otherwise a solid would get a dot at each corner.
        if (shape.indices.empty() && shape.edges.empty())
            for (const auto& vertex : shape.vertices)
                AddMarker(place * vertex.point, {.color = edges.color, .space = edges.space});
    };
    for (const Gryph::GroupInstancePath& path : paths)
        VisitShapes(path, add);
}

void SetOverlay(const std::string& name, Overlay overlay) {
    GetScene().SetOverlay(name, std::move(overlay.GetContent()));
}

void RemoveOverlay(const std::string& name) {
    GetScene().SetOverlay(name, {});
}

const GN::Overlay* FindOverlay(const std::string& name) {
    const auto& overlays = GetScene().GetOverlays();
    const auto found = overlays.find(name);
    // The caller gets a plain pointer without ownership, so it should not be kept past a change of
    // this overlay.
    return found == overlays.end() ? nullptr : found->second.get();
}

} // namespace Velmo::Graphics
