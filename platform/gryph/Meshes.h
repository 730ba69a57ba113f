#pragma once

#include "gryph/ObjectData.h"
#include "gryph/Result.h"

namespace Gryph {

// These refuse an empty mesh, an index out of range and a number that is not finite.
Result APICreateMesh(HistoryID history, const MeshData& data, ObjectID& mesh);
Result APICreateLineMesh(HistoryID history, const LineMeshData& data, ObjectID& mesh);
Result APICreatePointMesh(HistoryID history, const PointMeshData& data, ObjectID& mesh);
/// Replaces a mesh's arrays; it keeps its id and attributes.
Result APISetMeshData(HistoryID history, ObjectID mesh, const MeshData& data);

// The arrays are shared, not copied.
Result APIGetMeshDataReadOnly(HistoryID history, ObjectID mesh, MeshData& data);
Result APIGetLineMeshDataReadOnly(HistoryID history, ObjectID mesh, LineMeshData& data);
Result APIGetPointMeshDataReadOnly(HistoryID history, ObjectID mesh, PointMeshData& data);

} // namespace Gryph
