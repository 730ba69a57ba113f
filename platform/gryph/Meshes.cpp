#include "gryph/Meshes.h"

#include "gryph/model/RecordApi.h"

namespace Gryph {

Result APICreateMesh(HistoryID history, const MeshData& data, ObjectID& mesh) {
    return CreateRecord(history, data, mesh);
}

Result APICreateLineMesh(HistoryID history, const LineMeshData& data, ObjectID& mesh) {
    return CreateRecord(history, data, mesh);
}

Result APICreatePointMesh(HistoryID history, const PointMeshData& data, ObjectID& mesh) {
    return CreateRecord(history, data, mesh);
}

Result APISetMeshData(HistoryID history, ObjectID mesh, const MeshData& data) {
    return SetRecordData(history, mesh, data);
}

Result APIGetMeshDataReadOnly(HistoryID history, ObjectID mesh, MeshData& data) {
    return GetRecordData(history, mesh, data);
}

Result APIGetLineMeshDataReadOnly(HistoryID history, ObjectID mesh, LineMeshData& data) {
    return GetRecordData(history, mesh, data);
}

Result APIGetPointMeshDataReadOnly(HistoryID history, ObjectID mesh, PointMeshData& data) {
    return GetRecordData(history, mesh, data);
}

} // namespace Gryph
