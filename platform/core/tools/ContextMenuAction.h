/*
 * Numbers the actions of the pie menu and fixes how many slots it has, for the code that fills the
 * menu and the code that receives it.
 */
#pragma once

#include <array>
#include <cstddef>

namespace Velmo {

/// The entries that the pie menu can offer.
enum class ContextMenuAction : int {
    // Must stay 0, because a value-initialized ContextMenuEntries relies on it to mean an empty
    // slot.
    None = 0,
    Array = 1,
    CutGeometry = 2,
    JoinGeometry = 3,
    Copy = 4,
    Delete = 5,
    LassoSelection = 6,
    Merge = 7,
    Move = 8,
    OffsetFace = 9,
    FlattenFaces = 10,
    Paste = 11,
    ReverseFace = 12,
    Rotate = 13,
    SetAxes = 14,
    Scale = 15,
    TiltFace = 16,
    FacetSmoothFaces = 17,
    CreateGroup = 18,
    Ungroup = 19,
    UngroupAll = 20,
    MakeUnique = 21,
    EditGroup = 22,
    FinishGroupEdit = 23,
    SmoothEdges = 24,
    ExtrudeEdges = 25,
    OffsetEdges = 26,
    ResetAxes = 27,
    Mirror = 28,
    Measure = 29,
    MeasureAngle = 30,
    ExitToParent = 31,
    ObjectsToMeshes = 32,
    MeshesToObjects = 33,
    NonUniformScale = 34,
    AdjustMaterialPlacement = 35,
    AlignCameraWithFace = 36,
    EditCircle = 37,
    EditSpline = 38,
};

// One more than the highest value above, counting None; a new action has to raise it.
inline constexpr std::size_t kContextMenuActionCount = 39;

/// The slots of the pie menu; unused ones hold `None`.
using ContextMenuEntries = std::array<ContextMenuAction, 16>;

} // namespace Velmo
