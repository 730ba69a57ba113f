/*
 * Holds the table from node type to the function that computes the node's value. Such a function
 * reads its inputs through the NodeContext readers, which check the kind of value and apply
 * fallbacks, and gives back a number, text, list or geometry. Graph lengths are metres while the
 * kernel works in feet, so lengths are converted on the way in and measures on the way out. Solids
 * are made in the context's History, and geometry taken from another node is copied before it is
 * changed. Any failure is thrown as an exception that begins with the node's Id.
 */
#include "evaluator/Nodes.h"

#include "core/kinetra/KinetraKeys.h"
#include "gryph/Geometry.h"
#include "gryph/Measures.h"
#include "gryph/Objects.h"
#include "gryph/Primitives.h"
#include "gryph/operations/Operations.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace Kinetra {

namespace {

using Velmo::KinetraKeys::kKeys;

// Only builds the exception; the caller must write `throw`. Node "n7" that divides by zero gives
// "n7: divides by zero".
std::runtime_error Fault(const NodeContext& context, const std::string& text) {
    return std::runtime_error(context.node.value("Id", std::string()) + ": " + text);
}

// For lengths and coordinates only: counts, angles and scale factors must not pass through here.
// Solids that come from another node are in feet already.
double Feet(double metres) {
    return metres * kFeetPerMetre;
}

Gryph::Point3d FeetPoint(double x, double y, double z) {
    return {Feet(x), Feet(y), Feet(z)};
}

/// A failed kernel call fails the node with its reason: a read's default would be a wrong result.
void Check(const NodeContext& context, const Gryph::Result& result) {
    if (!result)
        throw Fault(context, result.GetErrorString());
}

Geometry Body(const NodeContext& context, const Gryph::Result& result, Gryph::ObjectID body) {
    Check(context, result);
    return {{body}};
}

/// Copies, so that a node never changes what another node made.
Geometry Copy(const NodeContext& context, const Geometry& geometry, const Gryph::Transf3d& transform, int count = 1) {
    Geometry copies;
    // An input without solids gives an empty result and no kernel call, so a node whose geometry
    // is not there yet does not fail.
    if (geometry.bodies.empty())
        return copies;
    // With a count above 1 the transform is a step from one copy to the next: the array nodes pass
    // a single step and count - 1, and rely on each copy lying one step beyond the last.
    const Gryph::Result result = Gryph::APICopyOrSketchAndTransformObjects(
        context.History(), context.History(), geometry.bodies, copies.bodies, transform, count);
    if (!result)
        throw Fault(context, result.GetErrorString());
    return copies;
}

/// A prism of the outline (in feet, on the ground, anticlockwise from above) with its holes.
Gryph::ObjectID Prism(const NodeContext& context, const Gryph::Polygon& outline, double height) {
    // Outer rings must run anticlockwise and holes clockwise, as CounterClockwise leaves them, so
    // that every face looks away from the solid. A ring of four corners gives four walls, a bottom
    // and a top: six faces.
    std::vector<Gryph::Polygon> faces;
    Gryph::Polygon bottom, top;
    for (const Gryph::Ring& ring : outline) {
        // The bottom is the ring reversed, so that it faces down while the top, in the ring's own
        // order, faces up.
        Gryph::Ring down(ring.rbegin(), ring.rend()), up;
        for (const Gryph::Point3d& point : ring)
            up.push_back({point.x, point.y, point.z + height});
        bottom.push_back(down);
        top.push_back(up);
        for (size_t i = 0; i < ring.size(); ++i) {
            const Gryph::Point3d& a = ring[i];
            // The remainder joins the last corner to the first, so a ring must not repeat its
            // first point at the end; that would add a wall without width.
            const Gryph::Point3d& b = ring[(i + 1) % ring.size()];
            faces.push_back({{a, b, {b.x, b.y, b.z + height}, {a.x, a.y, a.z + height}}});
        }
    }
    faces.push_back(bottom);
    faces.push_back(top);
    Gryph::ObjectID body = Gryph::INVALID_ID;
    const Gryph::Result result = Gryph::APIAddFaces(context.History(), faces, body);
    if (!result)
        throw Fault(context, result.GetErrorString());
    return body;
}

Gryph::Ring CounterClockwise(Gryph::Ring ring, bool outer) {
    // Despite the name, the ring ends up clockwise when `outer` is false, as Prism needs for a
    // hole. The corners (0,0), (1,0), (1,1), (0,1) have a positive z area: kept for an outer ring,
    // reversed for a hole.
    if ((Gryph::AreaVector(ring).z > 0) != outer)
        std::ranges::reverse(ring);
    return ring;
}

Geometry Extrude(const NodeContext& context) {
    const Numbers points = context.List("points");
    // The list is flat: 0, 0, 4, 0, 4, 3 is the triangle (0,0), (4,0), (4,3). An odd count would
    // leave an x without its y, and the loop below would read past the end.
    if (points.size() < 6 || points.size() % 2)
        throw Fault(context, "needs three or more x, y pairs");
    Gryph::Ring ring;
    for (size_t i = 0; i < points.size(); i += 2)
        ring.push_back(FeetPoint(points[i], points[i + 1], context.Number("z", 0)));
    const double height = Feet(context.Number("height"));
    if (height <= 0)
        throw Fault(context, "the height must be more than 0");
    // The points may be given in either direction, since the ring is turned before Prism gets it.
    return {{Prism(context, {CounterClockwise(ring, true)}, height)}};
}

/// Each glyph's outline becomes a prism, its holes kept.
Geometry Text(const NodeContext& context) {
    const std::string text = context.Text("text");
    const double size = context.Number("size", 1), height = context.Number("height", 0.1);
    if (size <= 0 || height <= 0)
        throw Fault(context, "the size and height must be more than 0");
    QFont font(QString::fromStdString(context.Text("font", "Sans")));
    // The letters are laid out at a fixed 100 pixels and scaled afterwards, so curves break into
    // the same number of segments whatever the size.
    font.setPixelSize(100);
    // Each line of the text is a line of letters, set left, centred or right of the origin.
    const std::string justification = context.Text("justification", "Left");
    const QFontMetricsF metrics(font);
    QPainterPath path;
    const QStringList lines = QString::fromStdString(text).split('\n');
    for (int line = 0; line < lines.size(); ++line) {
        const double width = metrics.horizontalAdvance(lines[line]);
        const double x = justification == "Center" ? -width / 2 : justification == "Right" ? -width : 0;
        path.addText(x, line * metrics.lineSpacing(), font, lines[line]);
    }
    // Feet for each layout pixel: a size of 1 metre gives about 3.28 / 100 = 0.0328.
    const double scale = Feet(size) / 100;
    std::vector<Gryph::Ring> rings;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        Gryph::Ring ring;
        // Points that repeat the one before are dropped, as they would give walls without width.
        // Qt's y grows downwards, so it is negated; this also puts later lines below the first.
        for (const QPointF& point : polygon)
            if (ring.empty() || Gryph::Point3d{point.x() * scale, -point.y() * scale, 0} != ring.back())
                ring.push_back({point.x() * scale, -point.y() * scale, 0});
        // Qt closes a subpath by repeating its first point, while Prism closes the ring by itself.
        if (ring.size() > 3 && ring.front() == ring.back())
            ring.pop_back();
        // Outlines with fewer than three points or almost no area cannot bound a solid.
        if (ring.size() >= 3 && std::abs(Gryph::AreaVector(ring).z) > 1e-9)
            rings.push_back(ring);
    }
    // A ring inside another of the same glyph is its hole.
    std::vector<Gryph::Polygon> outlines;
    // Each ring around a ring flips its flag: inside one ring it is a hole, inside two it is solid
    // again. Only the first point is tested, which relies on the rings not crossing.
    std::vector<bool> isHole(rings.size());
    for (size_t i = 0; i < rings.size(); ++i)
        for (size_t j = 0; j < rings.size(); ++j)
            if (i != j && Gryph::RingContains(rings[j], {0, 0, 1}, rings[i].front()))
                isHole[i] = !isHole[i];
    for (size_t i = 0; i < rings.size(); ++i)
        if (!isHole[i]) {
            // The outer ring comes first and its holes follow. A letter with two holes gives one
            // outline of three rings; a stem and its separate dot give two outlines, so two
            // bodies.
            Gryph::Polygon outline{CounterClockwise(rings[i], true)};
            for (size_t j = 0; j < rings.size(); ++j)
                if (isHole[j] && Gryph::RingContains(rings[i], {0, 0, 1}, rings[j].front()))
                    outline.push_back(CounterClockwise(rings[j], false));
            outlines.push_back(outline);
        }
    // Text without any outline, such as spaces, gives empty geometry and no error.
    Geometry letters;
    for (const Gryph::Polygon& outline : outlines)
        letters.bodies.push_back(Prism(context, outline, Feet(height)));
    return letters;
}

// Neither port has a fallback, so a missing operand fails the node instead of counting as 0.
Value Arithmetic(const NodeContext& context, const std::function<double(double, double)>& operation) {
    return operation(context.Number("a"), context.Number("b"));
}

/// The copies lie at equal steps from the start of the guide's longest side to its end.
Geometry ArrayAlong(const NodeContext& context) {
    const Geometry shape = context.Shapes("geometry"), guide = context.Shapes("guide");
    const int count = static_cast<int>(context.Number("count"));
    if (count < 1 || count > 1000)
        throw Fault(context, "the count must lie between 1 and 1000");
    // The bounds start inside out, so the first vertex sets both. If there is no vertex, low.x
    // stays above high.x, which the test after the loop uses.
    Gryph::Point3d low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    for (const Gryph::ObjectID body : guide.bodies) {
        Gryph::ObjectIDs vertices;
        Check(context,
              Gryph::APIGetObjectsByTypeReadOnly(context.History(), body, Gryph::nObjectType::Vertex, vertices));
        for (const Gryph::ObjectID vertex : vertices) {
            Gryph::Point3d point;
            Check(context, Gryph::APIGetVertexPoint3dReadOnly(context.History(), vertex, point));
            low = {std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z)};
            high = {std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z)};
        }
    }
    // Nothing is selected yet.
    if (low.x > high.x)
        return {};
    const Gryph::Vector3d size = high - low;
    // Only x and y compete, and a tie goes to x; the guide's height is ignored. A guide 12 by 3
    // feet with a count of 4 gives a step of 4 feet along x, so offsets 0, 4, 8 and 12.
    Gryph::Vector3d along = size.x >= size.y ? Gryph::Vector3d{size.x, 0, 0} : Gryph::Vector3d{0, size.y, 0};
    // A single copy needs no step, and count - 1 would divide by zero.
    const Gryph::Vector3d step = count > 1 ? along / (count - 1) : Gryph::Vector3d{};
    // The shape is moved by the low corner's coordinates, not set down on it: a shape drawn at the
    // origin lands at the corner, while one drawn elsewhere keeps its offset. The bounds are in
    // feet already, so nothing is converted.
    Geometry copies = Copy(context, shape, Gryph::Transf3d::translation(low - Gryph::Point3d{}));
    if (count > 1) {
        const Geometry more = Copy(context, copies, Gryph::Transf3d::translation(step), count - 1);
        copies.bodies.insert(copies.bodies.end(), more.bodies.begin(), more.bodies.end());
    }
    return copies;
}

std::map<std::string, NodeBody> MakeTable() {
    const auto& types = kKeys.node.types;
    // Input nodes read their own JSON, not a port. Whole numbers become double too, so every
    // number has one kind further on; a missing value, null, array or object fails the node.
    const auto inputValue = [](const NodeContext& c) -> Value {
        const json value = c.node.value(kKeys.node.value, json());
        if (value.is_boolean())
            return value.get<bool>();
        if (value.is_number())
            return value.get<double>();
        if (value.is_string())
            return value.get<std::string>();
        throw Fault(c, "has no input value");
    };
    // The keys must be unique: a std::map built from a list keeps the first entry for a key and
    // silently drops a later one. The watch hands its input on unchanged, and the bake node hands
    // on its geometry; no file is written here.
    std::map<std::string, NodeBody> table{
        {types.number, inputValue},
        {types.numberSlider, inputValue},
        {types.integerSlider, inputValue},
        {types.boolean, inputValue},
        {types.string, inputValue},
        {types.lengthString, inputValue},
        {types.watch, [](const NodeContext& c) { return c.Any("value"); }},
        {Velmo::KinetraKeys::kBakeNodeType, [](const NodeContext& c) -> Value { return c.Shapes("geometry"); }},
        {"NodeKit.Math.Add, NodeKit", [](const NodeContext& c) { return Arithmetic(c, std::plus<>()); }},
        {"NodeKit.Math.Subtract, NodeKit", [](const NodeContext& c) { return Arithmetic(c, std::minus<>()); }},
        {"NodeKit.Math.Multiply, NodeKit", [](const NodeContext& c) { return Arithmetic(c, std::multiplies<>()); }},
        {"NodeKit.Math.Divide, NodeKit",
         [](const NodeContext& c) -> Value {
             // Checked first because floating-point division by zero does not fail: it would pass
             // an infinity or NaN on to later nodes.
             if (c.Number("b") == 0)
                 throw Fault(c, "divides by zero");
             return c.Number("a") / c.Number("b");
         }},
        {"NodeKit.Math.Range, NodeKit",
         [](const NodeContext& c) -> Value {
             const int count = static_cast<int>(c.Number("count"));
             if (count < 0 || count > 10000)
                 throw Fault(c, "the count must lie between 0 and 10000");
             // Each number is computed from the start, so rounding errors do not add up. Start 2,
             // step 0.5 and count 3 give 2, 2.5 and 3; a count of 0 gives an empty list.
             Numbers numbers;
             for (int i = 0; i < count; ++i)
                 numbers.push_back(c.Number("start", 0) + i * c.Number("step", 1));
             return numbers;
         }},
        {"NodeKit.Geometry.Box, NodeKit",
         [](const NodeContext& c) {
             Gryph::ObjectID body = Gryph::INVALID_ID;
             // The point x, y, z is the low corner, not the centre: x = 1 with width 2 spans 1 to
             // 3 metres.
             const double x = c.Number("x", 0), y = c.Number("y", 0), z = c.Number("z", 0);
             const double w = c.Number("width"), d = c.Number("depth"), h = c.Number("height");
             if (w <= 0 || d <= 0 || h <= 0)
                 throw Fault(c, "each side must be more than 0");
             return Value(Body(
                 c, Gryph::APIAddBox(c.History(), FeetPoint(x, y, z), FeetPoint(x + w, y + d, z + h), body), body));
         }},
        {"NodeKit.Geometry.Cylinder, NodeKit",
         [](const NodeContext& c) {
             // The number of sides is a count, so it is not converted to feet. Radius, height and
             // sides have no range check here; a kernel error fails the node.
             Gryph::ObjectID body = Gryph::INVALID_ID;
             return Value(Body(c,
                               Gryph::APIAddCylinder(c.History(),
                                                     FeetPoint(c.Number("x", 0), c.Number("y", 0), c.Number("z", 0)),
                                                     Feet(c.Number("radius")), Feet(c.Number("height")),
                                                     static_cast<int>(c.Number("sides", 24)), body),
                               body));
         }},
        {"NodeKit.Geometry.Sphere, NodeKit",
         [](const NodeContext& c) {
             Gryph::ObjectID body = Gryph::INVALID_ID;
             return Value(
                 Body(c,
                      Gryph::APIAddSphere(c.History(), FeetPoint(c.Number("x", 0), c.Number("y", 0), c.Number("z", 0)),
                                          Feet(c.Number("radius")), static_cast<int>(c.Number("sides", 24)), body),
                      body));
         }},
        {"NodeKit.Geometry.Extrude, NodeKit", [](const NodeContext& c) -> Value { return Extrude(c); }},
        {"NodeKit.Geometry.Text, NodeKit", [](const NodeContext& c) -> Value { return Text(c); }},
        {"NodeKit.Geometry.Union, NodeKit",
         [](const NodeContext& c) -> Value {
             // Both inputs are copied first, so the join works on solids that no other node holds.
             // With one input empty, the list holds just the other's copies.
             Geometry all = Copy(c, c.Shapes("a"), {});
             const Geometry b = Copy(c, c.Shapes("b"), {});
             all.bodies.insert(all.bodies.end(), b.bodies.begin(), b.bodies.end());
             Geometry joined;
             if (const Gryph::Result result = Gryph::APIJoin(c.History(), all.bodies, joined.bodies); !result)
                 throw Fault(c, result.GetErrorString());
             return joined;
         }},
        {"NodeKit.Geometry.Difference, NodeKit",
         [](const NodeContext& c) -> Value {
             const Geometry a = Copy(c, c.Shapes("a"), {}), b = Copy(c, c.Shapes("b"), {});
             Geometry pieces;
             for (const Gryph::ObjectID body : a.bodies) {
                 // Every body of `a` gets fresh cutters, so no cut depends on what the one before
                 // did to its own.
                 const Geometry cutters = Copy(c, b, {});
                 Gryph::ObjectIDs results;
                 if (const Gryph::Result result = Gryph::APICut(c.History(), body, cutters.bodies, results); !result)
                     throw Fault(c, result.GetErrorString());
                 // One cut may return several pieces, so the result can hold more bodies than `a`
                 // did.
                 pieces.bodies.insert(pieces.bodies.end(), results.begin(), results.end());
             }
             // These copies of `b` served only as the pattern for the cutters; left in place they
             // would stay in the history as solids that no node refers to.
             Check(c, Gryph::APIDeleteObjects(c.History(), b.bodies));
             return pieces;
         }},
        {"NodeKit.Transform.Move, NodeKit",
         [](const NodeContext& c) -> Value {
             // The values are a displacement, not a target position. Subtracting the origin turns
             // the point into the vector that a translation takes.
             return Copy(c, c.Shapes("geometry"),
                         Gryph::Transf3d::translation(FeetPoint(c.Number("x", 0), c.Number("y", 0), c.Number("z", 0)) -
                                                      Gryph::Point3d{}));
         }},
        {"NodeKit.Transform.Rotate, NodeKit",
         [](const NodeContext& c) -> Value {
             // The axis is vertical through x, y, by default through the origin and not the
             // shape's middle, so a shape away from it also swings round. The angle is in degrees:
             // 90 becomes pi / 2.
             const Gryph::Line3d axis{FeetPoint(c.Number("x", 0), c.Number("y", 0), 0), {0, 0, 1}};
             return Copy(c, c.Shapes("geometry"),
                         Gryph::Transf3d::rotation(axis, c.Number("angle") * std::numbers::pi / 180));
         }},
        {"NodeKit.Transform.Scale, NodeKit",
         [](const NodeContext& c) -> Value {
             // Zero would flatten the solids and a negative factor would mirror them. Scaling is
             // about the origin, so distances from it grow as well: a corner at 2 metres goes to 6
             // with factor 3.
             if (c.Number("factor") <= 0)
                 throw Fault(c, "the factor must be more than 0");
             return Copy(c, c.Shapes("geometry"), Gryph::Transf3d::scaling({}, c.Number("factor")));
         }},
        {"NodeKit.Transform.Array, NodeKit",
         [](const NodeContext& c) -> Value {
             // The cast drops the fraction, so 2.9 counts as 2 and 0.5 is refused as 0.
             const int count = static_cast<int>(c.Number("count"));
             if (count < 1 || count > 1000)
                 throw Fault(c, "the count must lie between 1 and 1000");
             // The first copy stays in the shape's place and is part of the count: count 3 with x
             // = 2 gives copies at 0, 2 and 4 metres.
             Geometry all = Copy(c, c.Shapes("geometry"), {});
             if (count > 1) {
                 const Gryph::Vector3d step =
                     FeetPoint(c.Number("x", 0), c.Number("y", 0), c.Number("z", 0)) - Gryph::Point3d{};
                 const Geometry more = Copy(c, all, Gryph::Transf3d::translation(step), count - 1);
                 all.bodies.insert(all.bodies.end(), more.bodies.begin(), more.bodies.end());
             }
             return all;
         }},
        {"NodeKit.Transform.ArrayAlong, NodeKit", [](const NodeContext& c) -> Value { return ArrayAlong(c); }},
        {"NodeKit.Measure.Volume, NodeKit",
         [](const NodeContext& c) -> Value {
             // Volumes are summed body by body, so space shared by overlapping bodies counts
             // twice; no bodies give 0.
             double volume = 0;
             for (const Gryph::ObjectID body : c.Shapes("geometry").bodies) {
                 Gryph::Measurement measurement;
                 Check(c, Gryph::APIMeasureReadOnly(c.History(), body, measurement));
                 volume += measurement.volume;
             }
             // Cubic feet need the cube of the length factor: one cubic metre is about 35.3 cubic
             // feet.
             return volume / std::pow(kFeetPerMetre, 3);
         }},
        {"NodeKit.Measure.Area, NodeKit",
         [](const NodeContext& c) -> Value {
             double area = 0;
             for (const Gryph::ObjectID body : c.Shapes("geometry").bodies) {
                 Gryph::Measurement measurement;
                 Check(c, Gryph::APIMeasureReadOnly(c.History(), body, measurement));
                 area += measurement.area;
             }
             // Areas need the square of the factor: one square metre is about 10.76 square feet.
             return area / std::pow(kFeetPerMetre, 2);
         }},
    };
    return table;
}

} // namespace

// The fallback stands in only for a port without a value. A value of the wrong kind, such as the
// text "5" or a list of one number, fails the node even when there is a fallback.
double NodeContext::Number(const std::string& port, std::optional<double> fallback) const {
    const Value value = input(port);
    if (const double* number = std::get_if<double>(&value))
        return *number;
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag ? 1 : 0;
    if (std::holds_alternative<std::monostate>(value) && fallback)
        return *fallback;
    throw Fault(*this, "the port \"" + port + "\" needs a number");
}

// Stricter than Number, which takes true as 1: here a number is not accepted as a truth value.
bool NodeContext::Bool(const std::string& port, bool fallback) const {
    const Value value = input(port);
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag;
    if (std::holds_alternative<std::monostate>(value))
        return fallback;
    throw Fault(*this, "the port \"" + port + "\" needs true or false");
}

std::string NodeContext::Text(const std::string& port, const std::string& fallback) const {
    const Value value = input(port);
    if (const std::string* text = std::get_if<std::string>(&value))
        return *text;
    if (std::holds_alternative<std::monostate>(value))
        return fallback;
    // Any other kind is turned into text as a watch would show it, so a number can feed a text
    // port directly.
    return ToText(value);
}

Numbers NodeContext::List(const std::string& port) const {
    const Value value = input(port);
    if (const Numbers* numbers = std::get_if<Numbers>(&value))
        return *numbers;
    // A single number counts as a list of one. There is no fallback, so a port without a value
    // fails the node.
    if (const double* number = std::get_if<double>(&value))
        return {*number};
    throw Fault(*this, "the port \"" + port + "\" needs a list of numbers");
}

Geometry NodeContext::Shapes(const std::string& port) const {
    const Value value = input(port);
    if (const Geometry* geometry = std::get_if<Geometry>(&value))
        return *geometry;
    // No value means no solids, not an error, so the geometry nodes still run while nothing is
    // connected.
    if (std::holds_alternative<std::monostate>(value))
        return {};
    throw Fault(*this, "the port \"" + port + "\" needs geometry");
}

const std::map<std::string, NodeBody>& NodeTable() {
    // Built on the first call and kept until the program ends, so callers may hold the reference;
    // C++ makes this first initialisation happen once even with several threads.
    static const std::map<std::string, NodeBody> table = MakeTable();
    return table;
}

} // namespace Kinetra
