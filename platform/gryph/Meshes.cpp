/*
 * Creates, replaces and reads meshes of triangles, lines and points. The functions hold no mesh
 * logic: each opens a journal entry with its inputs, then passes on to a record template that the
 * type of `data` selects. The entry is a named local, so it lives until the call beneath it has
 * returned.
 */
#include "gryph/Meshes.h"

#include "gryph/journal/JournalCall.h"
#include "gryph/model/RecordApi.h"

namespace Gryph {

Result APICreateMesh(HistoryID history, const MeshData& data, ObjectID& mesh) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APICreateMesh", history, data);
    return CreateRecord(history, data, mesh);
}

Result APICreateLineMesh(HistoryID history, const LineMeshData& data, ObjectID& mesh) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APICreateLineMesh", history, data);
    return CreateRecord(history, data, mesh);
}

Result APICreatePointMesh(HistoryID history, const PointMeshData& data, ObjectID& mesh) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APICreatePointMesh", history, data);
    return CreateRecord(history, data, mesh);
}

// The id goes in by value and is not written back, so the caller's id stays as it was.
Result APISetMeshData(HistoryID history, ObjectID mesh, const MeshData& data) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APISetMeshData", history, mesh, data);
    return SetRecordData(history, mesh, data);
}

// `data` is an output, so the journal is given only the history and the id.
Result APIGetMeshDataReadOnly(HistoryID history, ObjectID mesh, MeshData& data) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetMeshDataReadOnly", history, mesh);
    return GetRecordData(history, mesh, data);
}

Result APIGetLineMeshDataReadOnly(HistoryID history, ObjectID mesh, LineMeshData& data) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetLineMeshDataReadOnly", history, mesh);
    return GetRecordData(history, mesh, data);
}

Result APIGetPointMeshDataReadOnly(HistoryID history, ObjectID mesh, PointMeshData& data) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetPointMeshDataReadOnly", history, mesh);
    return GetRecordData(history, mesh, data);
}

} // namespace Gryph
