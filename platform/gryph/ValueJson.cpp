// The JSON forms of the kernel's value types, as scripts see them.

#include "gryph/Color.h"
#include "gryph/GroupInstancePath.h"
#include "gryph/Math.h"
#include "gryph/Measures.h"
#include "gryph/ModelChangeData.h"
#include "gryph/ObjectTypeFilter.h"

#include <algorithm>

namespace Gryph {
namespace {

// Tests the shape before converting, so that a script gets this message and not one from the JSON
// library. `Numbers<3>` refuses both `[1, 2]` and `[1, 2, "3"]`.
template <std::size_t count>
std::array<double, count> Numbers(const json& j) {
    if (!j.is_array() || j.size() != count || !std::ranges::all_of(j, &json::is_number))
        throw Error("Expected an array of " + std::to_string(count) + " numbers.");
    return j.get<std::array<double, count>>();
}

} // namespace

void to_json(json& j, const Vector2d& v) {
    j = json::array({v.x, v.y});
}

void from_json(const json& j, Vector2d& v) {
    const auto [x, y] = Numbers<2>(j);
    v = {x, y};
}

void to_json(json& j, const Point2d& p) {
    // Going through the vector gives points and vectors the same form, `[x, y]`.
    j = p - Point2d{};
}

void from_json(const json& j, Point2d& p) {
    p = Point2d{} + j.get<Vector2d>();
}

void to_json(json& j, const Vector3d& v) {
    j = json::array({v.x, v.y, v.z});
}

void from_json(const json& j, Vector3d& v) {
    const auto [x, y, z] = Numbers<3>(j);
    v = {x, y, z};
}

void from_json(const json& j, UnitVector3d& v) {
    const auto vector = j.get<Vector3d>();
    // The test must precede the assignment, which scales the vector to unit length: `[0, 0, 2]`
    // reads as the direction `[0, 0, 1]`, but a zero vector has none.
    Require(vector.length() > 0, "A direction cannot have zero length.");
    v = vector;
}

void to_json(json& j, const Point3d& p) {
    j = p.asVector();
}

void from_json(const json& j, Point3d& p) {
    p = Point3d::kNull + j.get<Vector3d>();
}

void to_json(json& j, const Line3d& line) {
    j = {{"origin", line.origin}, {"direction", line.direction}};
}

void from_json(const json& j, Line3d& line) {
    line = {j.at("origin").get<Point3d>(), j.at("direction").get<UnitVector3d>()};
}

void to_json(json& j, const Plane& plane) {
    j = {{"normal", plane.normal}, {"distance", plane.distance}};
}

void from_json(const json& j, Plane& plane) {
    plane = {j.at("normal").get<UnitVector3d>(), j.at("distance").get<double>()};
}

void to_json(json& j, const Interval3d& box) {
    // An empty box has no corners to write, so null stands for it and reads back as a default box.
    j = box.isNull() ? json() : json{{"min", box.min}, {"max", box.max}};
}

void from_json(const json& j, Interval3d& box) {
    box = j.is_null() ? Interval3d{} : Interval3d{j.at("min").get<Point3d>(), j.at("max").get<Point3d>()};
}

void to_json(json& j, const Transf3d& transform) {
    // A flat array of sixteen numbers, row by row.
    j = transform.values;
}

void from_json(const json& j, Transf3d& transform) {
    transform.values = Numbers<16>(j);
}

void to_json(json& j, const Color& color) {
    j = json::array({color.r, color.g, color.b, color.a});
}

void from_json(const json& j, Color& color) {
    constexpr double kFull = 255;
    json channels = j;
    // Three channels mean an opaque colour: `[255, 128, 0]` reads as `[255, 128, 0, 255]`.
    if (channels.is_array() && channels.size() == 3)
        channels.push_back(kFull);
    const auto [r, g, b, a] = Numbers<4>(channels);
    // The range must be checked before the casts below, since converting a double that does not
    // fit the integer type is undefined. Fractions are cut off, so 127.9 becomes 127.
    Require(std::min({r, g, b, a}) >= 0 && std::max({r, g, b, a}) <= kFull, "Colour channels run from 0 to 255.");
    color = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)};
}

json IdToJson(std::uint64_t id) {
    // `IdFromJson` turns the script's value back into `INVALID_ID`, so an unset id survives the
    // round trip.
    return id == INVALID_ID ? kScriptInvalidID : id;
}

std::uint64_t IdFromJson(const json& j) {
    Require(j.is_number(), "An id must be a number.");
    const double value = j.get<double>();
    // Each of these spellings means no object. The constants are compared as doubles because the
    // value has been read as one and rounded alike. This comes before the range check, which would
    // refuse -1.
    if (value == -1 || value == double(kScriptInvalidID) || value == double(INVALID_ID))
        return INVALID_ID;
    // 7 and 7.0 pass, while 2.5 and the limit itself do not, so the cast below is exact.
    Require(value >= 0 && value < double(kIdLimit) && value == std::floor(value), "An id must be a whole number.");
    return std::uint64_t(value);
}

void to_json(json& j, const ObjectHistoryID& id) {
    j = {{"history", IdToJson(id.history)}, {"object", IdToJson(id.object)}};
}

void from_json(const json& j, ObjectHistoryID& id) {
    id = {IdFromJson(j.at("history")), IdFromJson(j.at("object"))};
}

void to_json(json& j, const GroupInstancePath& path) {
    // Without this an empty path would come out as null rather than `[]`.
    j = json::array();
    for (const ObjectHistoryID& step : path.ids)
        j.push_back(step);
}

void from_json(const json& j, GroupInstancePath& path) {
    path = GroupInstancePath(j.get<std::vector<ObjectHistoryID>>());
}

void to_json(json& j, const ModelChangeData& change) {
    j = {{"history", IdToJson(change.history)},
         {"kind", change.kind},
         {"firstDelta", change.firstDelta},
         {"lastDelta", change.lastDelta}};
}

void to_json(json& j, const Measurement& measurement) {
    j = {{"length", measurement.length},
         {"area", measurement.area},
         {"volume", measurement.volume},
         {"closed", measurement.closed}};
}

void to_json(json& j, const Section& section) {
    j = {{"regions", section.regions}, {"area", section.area}};
}

namespace Utils {
namespace {

// Writing and reading both go through this table, so a new flag needs one row here to appear in
// both.
constexpr std::pair<const char*, bool ObjectTypeFilter::*> kFilterFlags[] = {
    {"vertices", &ObjectTypeFilter::vertices},   {"edges", &ObjectTypeFilter::edges},
    {"faces", &ObjectTypeFilter::faces},         {"bodies", &ObjectTypeFilter::bodies},
    {"instances", &ObjectTypeFilter::instances}, {"meshes", &ObjectTypeFilter::meshes},
};

} // namespace

void to_json(json& j, const ObjectTypeFilter& filter) {
    j = {{"maxCount", filter.maxCount}};
    for (const auto& [name, flag] : kFilterFlags)
        j[name] = filter.*flag;
}

void from_json(const json& j, ObjectTypeFilter& filter) {
    // A missing key keeps what the filter already holds, so `{"faces": false}` changes that flag
    // alone. A value of the wrong type throws.
    filter.maxCount = j.value("maxCount", filter.maxCount);
    for (const auto& [name, flag] : kFilterFlags)
        filter.*flag = j.value(name, filter.*flag);
}

} // namespace Utils
} // namespace Gryph
