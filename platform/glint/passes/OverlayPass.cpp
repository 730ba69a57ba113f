/*
 * Draws the scene's overlays over a copy of the model's picture, as triangles, lines, geometries
 * and sprites. Draw sorts them by their order and splits them at zero: those below it are settled,
 * and where they are costly, their pixels are kept together with the model's and copied back until
 * the revision, the canvas or the settled overlays change. Shapes are uploaded once for an overlay
 * and sprites are painted once for a look, both into caches that Draw tidies at its end. Positions
 * stay in doubles until the eye has been subtracted, and only then become floats.
 */
#include "glint/passes/OverlayPass.h"

#include "glint/passes/Pen.h"
#include "glint/passes/Sprites.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace GN {
namespace {

/// From fractions of the view, counted from its top left and at any z, to clip space.
const glm::dmat4 kScreenProjection = glm::scale(glm::ortho(0.0, 1.0, 1.0, 0.0), {1, 1, 0});

// Expects positions from which EyeFor of the same space has been subtracted. World overlays get
// the unbounded projection because they may lie far outside the depths fitted to the model.
glm::dmat4 ProjectionFor(const Frame& frame, OverlaySpace space) {
    return space == OverlaySpace::Screen ? kScreenProjection : frame.UnboundedProjection();
}

// Screen positions are fractions of the view already, so nothing is subtracted from them.
glm::dvec3 EyeFor(const Frame& frame, OverlaySpace space) {
    return space == OverlaySpace::Screen ? glm::dvec3(0) : frame.camera.eye;
}

std::size_t DepthVariant(OverlaySpace space) {
    return space == OverlaySpace::World ? kVariantHiddenByModel : kVariantOverlay;
}

/// Settled overlays that draw fewer primitives than this, as the axes and guides do, and a selection whose batches the
/// model draws, cost little to draw again, and are drawn at each frame rather than kept in a picture with the model's,
/// which takes 4 bytes a pixel of the view.
constexpr std::size_t kMostPrimitivesDrawnAgain = 10'000;

/// Whether the overlays draw more than `most` triangles, lines and sprites of their own, leaving out those of the
/// model's highlights.
bool DrawsMoreThan(const Frame& frame, const std::vector<std::shared_ptr<const Overlay>>& overlays, std::size_t most) {
    // Stops as soon as the limit is passed, so a large selection is not walked to its end.
    std::size_t count = 0;
    for (const auto& overlay : overlays) {
        for (const OverlayTriangles& item : overlay->triangles)
            count += item.points.size() / 3;
        for (const OverlayLines& item : overlay->lines)
            count += item.points.size() / 2;
        // A sprite is a strip of two triangles.
        count += 2 * (overlay->markers.size() + overlay->labels.size());
        for (std::size_t index = 0; index < overlay->geometries.size() && count <= most; ++index) {
            if (frame.highlights.Draws(*overlay, index))
                continue;
            const OverlayGeometry& item = overlay->geometries[index];
            // The primitives at one place; a fill or edges with no opacity are not drawn and add
            // nothing. With 12 triangles and 12 edges, 500 places make 12,000, which is above
            // kMostPrimitivesDrawnAgain. Places outside the view count too, although
            // DrawGeometries skips them.
            std::size_t each = item.edgeColor.a > 0 ? item.geometry->edges.size() : 0;
            if (item.fill.a > 0)
                for (const Surface& surface : item.geometry->surfaces)
                    each += surface.indices.size() / 3;
            count += each * item.transforms.size();
        }
        if (count > most)
            return true;
    }
    return false;
}

// Serves as the origin of a shape's vertices; an empty shape needs one too, as it still gets its
// entry in Shapes.
glm::dvec3 FirstOf(const std::vector<glm::dvec3>& points) {
    return points.empty() ? glm::dvec3(0) : points.front();
}

/// Where a sprite goes.
struct SpritePlace {
    glm::dvec3 position;
    OverlaySpace space;
    // The point of the sprite that lies on the position, as a fraction of its size from the top
    // left: 0.5 centres it.
    glm::vec2 anchor{0.5f};
    // Scaled by the frame's pixelScale, with y counting downwards.
    glm::vec2 offset{0};
};

/// Draws the bound texture pixel for pixel.
void DrawSprite(const Frame& frame, const glm::vec2& size, const SpritePlace& place) {
    const glm::dvec3 position = place.position - EyeFor(frame, place.space);
    const glm::dvec4 clip = ProjectionFor(frame, place.space) * glm::dvec4(position, 1);
    // A point at or behind the eye has no place in the view; dividing by its w would fail or
    // mirror it into the picture.
    if (clip.w <= 0)
        return;
    const glm::vec2 viewport(frame.width, frame.height);
    // Pixels from the top left, with y turned over because clip space counts upwards: the middle
    // of an 800 by 600 view is (400, 300).
    const glm::vec2 at = (glm::vec2(clip.x / clip.w, -clip.y / clip.w) + 1.0f) / 2.0f * viewport;
    // A corner on whole pixels makes each texel cover exactly one pixel. A centred sprite 16 wide
    // at x = 400.3 would start at 392.3, and starts at 392.
    const glm::vec2 corner = glm::round(at + place.offset * frame.pixelScale - place.anchor * size);

    const glm::vec2 uvs[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    std::vector<FlatVertex> vertices;
    for (const glm::vec2& uv : uvs)
        vertices.push_back({{(corner + uv * size) / viewport, 0}, uv});
    Program& program = frame.device.effects.Use(EffectType::Flat, kVariantTexture | DepthVariant(place.space));
    program.Set("projection", glm::mat4(kScreenProjection));
    // The quad lies flat on the screen and has no depth of its own, so the position it marks is
    // passed beside it.
    program.Set("spritePoint", glm::vec3(position));
    const GlObject buffer = MakeBuffer(vertices);
    BindFlatVertices(buffer);
    SetSingleInstance(glm::dmat4(1));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, vertices.size());
}

/// One item of each kind that the pass draws in each of the spaces, in the middle of the view. A software rasteriser
/// compiles its code anew for some changes in the size of a texture, so there are markers and geometries of a few
/// sizes: the lines of a geometry read its points and ends from textures.
Overlay RehearsalFor(const Frame& frame) {
    // The target is in the middle of the view, which matters because DrawGeometries skips what
    // lies outside it. The items are tiny, and so stay inside unless the camera is extremely
    // close.
    const glm::dvec3 at = frame.camera.target;
    const std::vector<glm::dvec3> corners{at, at + glm::dvec3(1e-3, 0, 0), at + glm::dvec3(0, 0, 1e-3),
                                          at + glm::dvec3(1e-3, 0, 1e-3)};
    const std::vector<glm::dvec3> inScreen{{0.5, 0.5, 0}, {0.51, 0.5, 0}, {0.5, 0.51, 0}};
    const Color color{1, 1, 1, 1};
    std::vector<std::shared_ptr<const Geometry>> geometries;
    for (const auto& [vertexCount, edgeCount] : {std::pair{3, 3}, {3, 1}, {4, 3}, {4, 1}}) {
        auto geometry = std::make_shared<Geometry>(Geometry{.origin = at});
        for (int i = 0; i < vertexCount; ++i)
            geometry->vertices.push_back({.position = corners[i] - at});
        geometry->surfaces.push_back({.indices = {0, 1, 2}});
        // The edges run round the vertices: three on three vertices close the triangle with 2 to
        // 0, while three on four end with 2 to 3.
        for (int i = 0; i < edgeCount; ++i)
            geometry->edges.push_back(
                {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>((i + 1) % vertexCount)});
        // DrawGeometries tests the bounds against the view, so they must be there before the
        // geometry is handed over.
        geometry->ComputeBounds();
        geometries.push_back(std::move(geometry));
    }
    Overlay overlay;
    for (const OverlaySpace space : {OverlaySpace::World, OverlaySpace::WorldOnTop, OverlaySpace::Screen}) {
        const bool onScreen = space == OverlaySpace::Screen;
        const std::vector<glm::dvec3> points(onScreen ? inScreen.begin() : corners.begin(),
                                             (onScreen ? inScreen.begin() : corners.begin()) + 3);
        overlay.triangles.push_back({.points = points, .colors = {color}, .space = space});
        overlay.lines.push_back({.points = {points[0], points[1]}, .color = color, .space = space});
        // Pictures of 16 and 18 pixels at one pixel to a point.
        for (const float size : {7.f, 9.f})
            overlay.markers.push_back({.position = points[0], .color = color, .size = size, .space = space});
        // DrawGeometries knows only the world's projection, so the screen has no geometries to
        // rehearse.
        if (!onScreen)
            for (const auto& geometry : geometries)
                overlay.geometries.push_back({.geometry = geometry,
                                              .transforms = {glm::dmat4(1)},
                                              .fill = color,
                                              .edgeColor = color,
                                              .space = space});
    }
    return overlay;
}

} // namespace

// The kept overlays are held weakly. One that has gone yields null and so differs from any live
// overlay, even from a new one at the same address.
bool OverlayPass::Kept::Shows(std::uint64_t wanted, const Canvas& on, const Overlays& settled) const {
    return revision == wanted && canvas.framebuffer == on.framebuffer && canvas.x == on.x && canvas.y == on.y &&
           std::ranges::equal(overlays, settled, [](const auto& was, const auto& is) { return was.lock() == is; });
}

void OverlayPass::Draw(const Frame& frame, const Framebuffer& picture, std::uint64_t revision, const Canvas& canvas,
                       bool keep) {
    Overlays overlays;
    for (const auto& [name, overlay] : frame.scene.GetOverlays())
        overlays.push_back(overlay);
    // Being stable, the sort leaves overlays of equal order in the sequence in which the scene
    // gives them.
    std::ranges::stable_sort(overlays, {}, [](const auto& overlay) { return overlay->order; });
    // Orders of -2, -1, 0 and 3 make the first two settled and leave the last two to be drawn
    // afresh each time.
    const auto firstUnsettled = std::ranges::find_if(overlays, [](const auto& overlay) { return overlay->order >= 0; });
    const Overlays settled(overlays.begin(), firstUnsettled);
    const Overlays rest(firstUnsettled, overlays.end());

    const bool worthKeeping = keep && DrawsMoreThan(frame, settled, kMostPrimitivesDrawnAgain);
    if (!worthKeeping) {
        // Without `keep` the kept picture is left as it is, for a later call that may still show
        // it. With it, the settled overlays have become too cheap to be worth the memory.
        if (keep)
            kept.reset();
        picture.CopyTo(canvas.framebuffer, canvas.x, canvas.y, GL_COLOR_BUFFER_BIT);
        DrawAll(frame, overlays);
    } else if (kept && kept->Shows(revision, canvas, settled)) {
        kept->picture.CopyTo(canvas.framebuffer, canvas.x, canvas.y, GL_COLOR_BUFFER_BIT);
        DrawAll(frame, rest);
    } else {
        // The canvas is copied between the two calls of DrawAll, when it holds the model and the
        // settled overlays and nothing of the rest, which change too often to be kept.
        picture.CopyTo(canvas.framebuffer, canvas.x, canvas.y, GL_COLOR_BUFFER_BIT);
        DrawAll(frame, settled);
        // A framebuffer of the right size is used again, and only its contents and what they stand
        // for are replaced.
        if (!kept || kept->picture.Width() != picture.Width() || kept->picture.Height() != picture.Height())
            kept.emplace(Framebuffer(picture.Width(), picture.Height(), Framebuffer::Kind::Color));
        kept->revision = revision;
        kept->canvas = canvas;
        kept->overlays.assign(settled.begin(), settled.end());
        // Where there is no room for the picture, nothing is kept. This frame is complete all the
        // same, and the next one tries again.
        if (kept->picture.IsComplete())
            kept->picture.CopyColorFrom(canvas.framebuffer, canvas.x, canvas.y);
        else
            kept.reset();
        DrawAll(frame, rest);
    }

    shapes.Sweep();
    // Sprites not asked for since the last sweep go. Those of settled overlays go as well once
    // their kept picture is shown, since nothing asks for them then, and are painted again when
    // that picture has to be renewed.
    std::erase_if(sprites, [](const auto& entry) { return !entry.second.used; });
    for (auto& [key, sprite] : sprites)
        sprite.used = false;
}

// Draws into whichever framebuffer is bound and sweeps nothing. The sprites it leaves are marked
// as used, so the next Draw spares them and the one after removes them if they stay unused.
void OverlayPass::Rehearse(const Frame& frame) {
    DrawAll(frame, {std::make_shared<const Overlay>(RehearsalFor(frame))});
}

void OverlayPass::DrawAll(const Frame& frame, const Overlays& overlays) {
    const ScopedEnable blending(GL_BLEND);
    for (const auto& overlay : overlays) {
        DrawShapes(frame, overlay);
        DrawSprites(frame, *overlay);
    }
}

OverlayPass::Shapes OverlayPass::Upload(const Overlay& overlay) {
    Shapes result;
    for (const OverlayTriangles& item : overlay.triangles) {
        // Vertices are floats counted from the first point, which keeps them precise far from the
        // world's origin; DrawShapes adds the origin again in doubles.
        const glm::dvec3 origin = FirstOf(item.points);
        std::vector<glm::u8vec4> colors(item.colors.size());
        std::ranges::transform(item.colors, colors.begin(), PackColor);
        std::vector<FlatVertex> vertices;
        // The last colour serves all further points, so a single colour paints the whole item, and
        // two colours give the points 0, 1, 1 and so on. Without any colour there are no vertices.
        for (std::size_t i = 0; i < item.points.size() && !colors.empty(); ++i)
            vertices.push_back({item.points[i] - origin, {}, colors[std::min(i, colors.size() - 1)]});
        // Added even when empty, because DrawShapes finds an item's space and style under the same
        // index in the overlay.
        result.triangles.push_back({origin, MakeBuffer(vertices), static_cast<GLsizei>(vertices.size())});
    }
    for (const OverlayLines& item : overlay.lines) {
        const glm::dvec3 origin = FirstOf(item.points);
        std::vector<LineVertex> vertices;
        // Points go in pairs, and a last one without a partner is left out: five points make two
        // lines.
        for (std::size_t i = 0; i + 1 < item.points.size(); i += 2)
            AppendLine(vertices, {item.points[i] - origin, item.points[i + 1] - origin});
        result.lines.push_back({origin, MakeBuffer(vertices), static_cast<GLsizei>(vertices.size())});
    }
    return result;
}

void OverlayPass::DrawShapes(const Frame& frame, const std::shared_ptr<const Overlay>& overlay) {
    const Shapes& uploaded = shapes.Get(overlay, Upload);
    // With no plane chosen the scope switches none on and its variant stays the default, so the
    // overlay is drawn whole.
    const ScopedClipping clipping(frame, overlay->cutBySections ? ScopedClipping::kAllPlanes : 0);
    const auto draw = [&](GLenum mode, const Shape& shape, OverlaySpace space) {
        // Two large, nearly equal numbers are subtracted here in doubles, which leaves a small
        // offset that a float can hold.
        SetSingleInstance(glm::translate(glm::dmat4(1), shape.origin - EyeFor(frame, space)));
        glDrawArrays(mode, 0, shape.count);
    };

    for (std::size_t i = 0; i < uploaded.triangles.size(); ++i) {
        const OverlaySpace space = overlay->triangles[i].space;
        Program& program = frame.device.effects.Use(EffectType::Flat, clipping.Variant() | DepthVariant(space));
        program.Set("projection", glm::mat4(ProjectionFor(frame, space)));
        program.Set("flatColor", Color{1, 1, 1});
        BindFlatVertices(uploaded.triangles[i].vertices);
        draw(GL_TRIANGLES, uploaded.triangles[i], space);
    }
    for (std::size_t i = 0; i < uploaded.lines.size(); ++i) {
        const OverlayLines& lines = overlay->lines[i];
        const Pen pen{.color = lines.color, .width = lines.width, .dashLength = lines.dashLength};
        pen.Use(frame, ProjectionFor(frame, lines.space), clipping.Variant() | DepthVariant(lines.space));
        BindLineVertices(uploaded.lines[i].vertices);
        draw(GL_LINES, uploaded.lines[i], lines.space);
    }
    DrawGeometries(frame, *overlay, clipping.Variant());
}

void OverlayPass::DrawGeometries(const Frame& frame, const Overlay& overlay, std::size_t clipVariant) {
    const glm::dmat4 projection = frame.UnboundedProjection();
    // Places beside the picture are left out, and a geometry that has none in it is not even uploaded.
    const glm::dmat4 rows = glm::transpose(projection * frame.FromWorld());
    // A point is in view sideways where w + x, w - x, w + y and w - y are not negative. Each of
    // these is a plane made from rows of the matrix, which the transposition turns into columns.
    // Since FromWorld is part of the matrix, the planes apply to world positions. Near and far are
    // not tested.
    const std::array sides{rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1], rows[3] - rows[1]};
    std::vector<glm::dmat4> places;
    for (std::size_t index = 0; index < overlay.geometries.size(); ++index) {
        const OverlayGeometry& item = overlay.geometries[index];
        if (frame.highlights.Draws(overlay, index))
            continue;
        places.clear();
        for (const glm::dmat4& transform : item.transforms) {
            // The geometry's vertices count from its origin, so the origin is added before the
            // transform applies.
            const glm::dmat4 place = glm::translate(transform, item.geometry->origin);
            const Bounds bounds = item.geometry->bounds.Transformed(place);
            // A place is left out only when its box lies wholly beyond one side: values from -3 to
            // -1 drop it, from -3 to 2 keep it. A box near a corner of the view may pass without
            // being visible, which costs a little time but loses nothing.
            if (std::ranges::none_of(sides, [&](const glm::dvec4& side) { return bounds.Extent(side).y < 0; }))
                places.push_back(frame.FromWorld() * place);
        }
        if (places.empty())
            continue;
        const std::size_t variant = clipVariant | DepthVariant(item.space);
        // Those of the model's batches, as they are: the fill and the edges read no more than their Vertex.
        const GeometryBuffers& buffers =
            GeometryBuffers::Of(frame.device.geometries, item.geometry, false, frame.device.pinsGeometries);
        // Program and buffers are set up once by the caller, and only the instance changes from
        // place to place.
        const auto forEachPlace = [&](const auto& draw) {
            for (const glm::dmat4& place : places) {
                SetSingleInstance(place);
                draw();
            }
        };
        if (item.fill.a > 0 && !buffers.surfaces.empty()) {
            Program& program = frame.device.effects.Use(EffectType::Flat, variant);
            program.Set("projection", glm::mat4(projection));
            program.Set("flatColor", item.fill);
            buffers.BindVertices();
            // Constant white for every vertex, so that the fill's colour alone decides.
            SetConstantVertexColor(glm::vec4(1));
            forEachPlace([&] {
                for (std::size_t surface = 0; surface < buffers.surfaces.size(); ++surface) {
                    const Range& range = buffers.surfaces[surface];
                    buffers.BindIndices(surface);
                    glDrawElements(GL_TRIANGLES, range.count, buffers.IndexType(surface), buffers.IndexOffset(surface));
                    // Three indices make a triangle, and below two vertices make a line, so the
                    // work is counted in primitives.
                    frame.device.work.Add(range.count / 3);
                }
            });
        }
        if (item.edgeColor.a > 0 && buffers.edges.count > 0) {
            const Pen pen{.color = item.edgeColor, .width = item.edgeWidth};
            // Highlights draw every line in their own colour.
            Program& program = pen.Use(frame, projection, variant | kVariantIndexed);
            program.Set("ownColors", 0.0f);
            buffers.BindLines(program);
            forEachPlace([&] {
                glDrawArrays(GL_LINES, buffers.edges.first, buffers.edges.count);
                frame.device.work.Add(buffers.edges.count / 2);
            });
        }
    }
}

void OverlayPass::DrawSprites(const Frame& frame, const Overlay& overlay) {
    const float scale = frame.pixelScale;
    for (const OverlayMarker& marker : overlay.markers) {
        const auto [r, g, b, a] = marker.color;
        // The key must hold everything that changes the painted image, or a marker would show an
        // older one's texture. The position is not part of it, so markers that look alike share
        // one sprite.
        const Sprite& sprite = GetSprite({{}, {}, {static_cast<float>(marker.shape), marker.size, scale, r, g, b, a}},
                                         [&] { return PaintMarker(marker, scale); });
        DrawSprite(frame, sprite.size, {marker.position, marker.space});
    }
    for (const OverlayLabel& label : overlay.labels) {
        const Color& ink = label.color;
        const Color& plate = label.background;
        // The same holds for labels, whose text and font family are in the key beside these
        // numbers; anchor and offset only move the sprite.
        const std::vector look{label.fontSize, scale, ink.r, ink.g, ink.b, ink.a, plate.r, plate.g, plate.b, plate.a};
        const Sprite& sprite =
            GetSprite({label.text, label.fontFamily, look}, [&] { return PaintLabel(label, scale); });
        DrawSprite(frame, sprite.size, {label.position, label.space, label.anchor, label.offset});
    }
}

const OverlayPass::Sprite& OverlayPass::GetSprite(SpriteKey key, const std::function<QImage()>& paint) {
    // A key seen for the first time gets an empty entry, and its lack of a texture name is what
    // causes the painting below.
    Sprite& sprite = sprites[std::move(key)];
    if (!sprite.texture.Name()) {
        const QImage image = paint();
        sprite.texture = MakeTexture(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);
        sprite.size = {image.width(), image.height()};
        UploadImage(image);
    }
    // Carries the sprite through the sweep at the end of the current Draw.
    sprite.used = true;
    BindTexture(TextureUnit::Color, sprite.texture.Name());
    return sprite;
}

} // namespace GN
