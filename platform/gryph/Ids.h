#pragma once

#include "gryph/Json.h"

#include <compare>
#include <cstdint>
#include <vector>

namespace Gryph {

/// Objects and histories take their ids from one counter per model. Ids survive undo and saving.
using ObjectID = std::uint64_t;
using HistoryID = std::uint64_t;
using DeltaID = std::uint64_t;
using ObjectIDs = std::vector<ObjectID>;

/// No object. Where a call says so, it stands for the history itself.
inline constexpr std::uint64_t INVALID_ID = ~std::uint64_t{0};

/// What scripts see of `INVALID_ID`, which their numbers cannot hold. No object ever has this id.
inline constexpr std::uint64_t kScriptInvalidID = 0xffffffff;

/// Ids stay below this, up to which a script's numbers are exact.
inline constexpr std::uint64_t kIdLimit = std::uint64_t{1} << 53;

/// The active delta of a history that has nothing to undo.
inline constexpr DeltaID kStartDelta = 0;

/// The numbers are stored in files and seen by scripts.
enum class nObjectType : int {
    Unspecified = 0,
    Body = 1,
    Lump = 2,
    Shell = 3,
    Face = 4,
    Loop = 5,
    Coedge = 6,
    Edge = 7,
    Vertex = 8,
    MaterialAttribute = 9,
    Material = 10,
    Circle = 11,
    Properties = 12,
    Texture = 13,
    LevelAttribute = 14,
    Level = 15,
    Axes = 16,
    Spline = 17,
    Cylinder = 18,
    Sphere = 19,
    Extrusion = 20,
    Image = 21,
    Group = 23,
    Instance = 24,
    LayerAttribute = 25,
    Layer = 26,
    FamilyInformation = 27,
    FaceUV = 28,
    EdgeStyle = 29,
    Blend = 30,
    StringAttribute = 31,
    Mesh = 32,
    LineMesh = 33,
    PointMesh = 34,
};

/// An object and the history that holds it.
struct ObjectHistoryID {
    HistoryID history = INVALID_ID;
    ObjectID object = INVALID_ID;

    bool IsValid() const { return history != INVALID_ID && object != INVALID_ID; }
    auto operator<=>(const ObjectHistoryID&) const = default;
};

/// An id as scripts see it, and back. Reading also takes -1 for none, and throws on what is no id.
json IdToJson(std::uint64_t id);
std::uint64_t IdFromJson(const json& j);

// {"history", "object"}
void to_json(json& j, const ObjectHistoryID& id);
void from_json(const json& j, ObjectHistoryID& id);

} // namespace Gryph
