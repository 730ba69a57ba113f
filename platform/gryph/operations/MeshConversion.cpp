/*
 * Converts bodies to meshes and meshes back to bodies, deleting what was converted. On the way
 * out, a body is tessellated once and split into one mesh for each pair of front and back
 * material, plus a line mesh for edges without faces. On the way in, triangles are welded into a
 * draft, flat parts are merged, and the mesh's normals decide which edges become smooth.
 * Attributes are copied across in both directions, with materials handled apart from the rest.
 */
#include "gryph/display/Tessellation.h"
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/draft/Merging.h"
#include "gryph/operations/draft/Shapes.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/operations/draft/Welding.h"

#include <algorithm>
#include <unordered_map>

namespace Gryph {

using namespace Modelling;

namespace {

/// The front and back material.
using Paint = std::pair<ObjectID, ObjectID>;

// Gathers the patches with the given paint into a mesh of its own, with points, normals and
// texture coordinates renumbered from zero.
MeshData MeshOf(const History& history, const Tessellation& tessellation, const Paint& paint) {
    const MaterialData* material = history.GetModel().Root().FindData<MaterialData>(paint.first);
    // Texture coordinates are divided by the size of the front material's tile, so 3 on a tile of
    // 2 becomes 1.5. Without such a material they stay as they are.
    const Vector2d tile = material ? material->scale : Vector2d{1, 1};
    std::vector<double> points;
    std::vector<float> normals, uvs;
    std::vector<std::uint32_t> triangles;
    std::unordered_map<std::uint32_t, std::uint32_t> renumbered;
    for (const Tessellation::Patch& patch : tessellation.patches) {
        if (Paint(patch.frontMaterial, patch.backMaterial) != paint)
            continue;
        for (std::uint32_t corner : std::span(tessellation.indices).subspan(patch.firstIndex, patch.indexCount)) {
            // The size is taken before the insertion, so corners 7, 9, 7 become 0, 1, 0. A point
            // is appended just when its corner is new, which keeps the new numbers in step with
            // the points.
            const auto [entry, isNew] = renumbered.try_emplace(corner, renumbered.size());
            triangles.push_back(entry->second);
            if (!isNew)
                continue;
            for (int axis = 0; axis < 3; ++axis) {
                points.push_back(tessellation.points[corner][axis]);
                normals.push_back(static_cast<float>(tessellation.normals[corner][axis]));
            }
            uvs.push_back(static_cast<float>(tessellation.uvs[corner].x / tile.x));
            uvs.push_back(static_cast<float>(tessellation.uvs[corner].y / tile.y));
        }
    }
    return {std::move(points), std::move(triangles), std::move(normals), std::move(uvs)};
}

// Gives each edge that has no face a line of its own with two points, even where edges share an
// end. Three such edges make indices 0 to 5 and counts 2, 2, 2.
LineMeshData LooseEdgesOf(const Tessellation& tessellation) {
    std::vector<double> points;
    std::vector<std::uint32_t> indices;
    for (const Tessellation::Edge& edge : tessellation.edges)
        if (edge.faceCount == 0)
            for (const Point3d& end : {edge.from, edge.to}) {
                indices.push_back(static_cast<std::uint32_t>(indices.size()));
                points.insert(points.end(), {end.x, end.y, end.z});
            }
    std::vector<std::uint32_t> counts(indices.size() / 2, 2);
    return {std::move(points), std::move(indices), std::move(counts)};
}

// Reads the tessellation and the attributes before anything is added, and deletes the body last,
// since both come from it.
void ReplaceByMeshes(History& history, ObjectID body, ObjectIDs& meshes) {
    const Tessellation tessellation = Tessellate(history, body);
    const Attributes attributes = ReadBody(history, body).attributes;
    // Leaves the new record at the back of `meshes`, where the code below finds it to attach
    // materials. The body's own material attributes are passed over, because the mesh gets those
    // of its paint instead.
    const auto add = [&](Record record) {
        meshes.push_back(history.Add(std::move(record)));
        for (const RecordPtr& attribute : attributes)
            if (attribute->type != nObjectType::MaterialAttribute)
                history.Add(CopyOf(*attribute), meshes.back());
    };
    // A set, so that patches sharing a paint end up in one mesh.
    std::set<Paint> paints;
    for (const Tessellation::Patch& patch : tessellation.patches)
        paints.emplace(patch.frontMaterial, patch.backMaterial);
    for (const Paint& paint : paints) {
        add(MakeRecord(MeshOf(history, tessellation, paint)));
        // The flag tells the sides apart: false for the front, true for the back. A side without a
        // material gets no attribute.
        if (paint.first != INVALID_ID)
            history.Add(MakeRecord(MaterialAttributeData{paint.first, false}), meshes.back());
        if (paint.second != INVALID_ID)
            history.Add(MakeRecord(MaterialAttributeData{paint.second, true}), meshes.back());
    }
    if (const LineMeshData lines = LooseEdgesOf(tessellation); !lines.counts.empty())
        add(MakeRecord(lines));
    ReplaceBodies(history, {&body, 1}, {});
}

/// The edges on whose two sides the mesh has the same normals.
class SmoothEdges {
public:
    // Takes one side of a triangle with the normals at its ends. The first triangle at an edge is
    // remembered, and a later one is compared with it, so an edge entered once is never smooth.
    void Enter(int from, int to, const Vector3d& atFrom, const Vector3d& atTo) {
        constexpr double kSameNormal = 0.01;
        // Neighbouring triangles run along their common edge in opposite directions. Putting the
        // lower vertex number first makes the comparison match normals at the same vertex.
        const std::array<Vector3d, 2> normals = from < to ? std::array{atFrom, atTo} : std::array{atTo, atFrom};
        const auto [seen, isFirst] = firstSides.try_emplace({from, to}, normals);
        if (!isFirst && seen->second[0].angleTo(normals[0]) < kSameNormal &&
            seen->second[1].angleTo(normals[1]) < kSameNormal)
            smooth.emplace(from, to);
    }

    bool Contains(EdgeKey key) const { return smooth.contains(key); }

private:
    // The normals of the first triangle entered at an edge, that at the lower vertex number first.
    std::map<EdgeKey, std::array<Vector3d, 2>> firstSides;
    EdgeSet smooth;
};

Draft DraftOf(const Tessellation& mesh, const Origin& paint, bool withLines) {
    Draft draft;
    VertexFinder finder(draft);
    // Maps the mesh's point numbers to vertices of the draft. Several points may share a vertex,
    // so normals are still looked up by the mesh's own numbers.
    const Loop vertices = finder.FindOrAdd(mesh.points);
    SmoothEdges smooth;
    for (size_t first = 0; first < mesh.indices.size(); first += 3) {
        const std::uint32_t* corners = &mesh.indices[first];
        if (!draft.AddFace({{vertices[corners[0]], vertices[corners[1]], vertices[corners[2]]}}, paint))
            continue;
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t from = corners[i], to = corners[(i + 1) % 3];
            smooth.Enter(vertices[from], vertices[to], mesh.normals[from], mesh.normals[to]);
        }
    }
    for (const Tessellation::Edge& line : mesh.edges)
        if (const EdgeKey key(finder.FindOrAdd(line.from), finder.FindOrAdd(line.to)); withLines && key.a != key.b)
            draft.edges[key].loose = true;
    // Files hold single-precision points, so their flat sides are less flat than ours.
    Simplify(draft, kFlatnessTolerance / 4);
    // The smooth edges were entered under vertex numbers from before the simplification, and are
    // looked up by them here.
    SmoothShallowEdges(draft, [&](EdgeKey key, const DraftFace&, const DraftFace&) { return smooth.Contains(key); });
    return draft;
}

ObjectID ReplaceByBody(History& history, ObjectID mesh) {
    const Record& record = history.Get(mesh);
    Require(record.type == nObjectType::Mesh || record.type == nObjectType::LineMesh,
            "Only meshes of triangles or lines can become bodies.");
    // Materials go to the faces and the other attributes to the body. They are copied, since the
    // mesh that holds them is removed before the draft is stored.
    Origin paint, body;
    for (ObjectID id : record.Attributes()) {
        const Record& attribute = history.Get(id);
        (attribute.type == nObjectType::MaterialAttribute ? paint : body)
            .attributes.push_back(AllocateRecord(CopyOf(attribute)));
    }
    Draft draft = DraftOf(Tessellate(history, mesh), paint, record.type == nObjectType::LineMesh);
    // Checked before the mesh is removed: if no triangle or line was accepted, there is nothing to
    // store.
    Require(!draft.edges.empty(), "The mesh has no extent.");
    draft.body = body;
    history.Remove(mesh);
    return Store(history, {}, draft);
}

} // namespace

Result APIBodiesToMeshes(HistoryID history, const ObjectIDs& bodies, ObjectIDs& meshes) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIBodiesToMeshes", history, bodies);
    // Collected apart, so that the caller's list is left alone if the edit fails.
    ObjectIDs made;
    const Result result = Edit(history, [&](History& target) {
        for (ObjectID body : BodiesOf(target, bodies))
            ReplaceByMeshes(target, body, made);
    });
    if (result)
        meshes.insert(meshes.end(), made.begin(), made.end());
    return result;
}

Result APIMeshesToBodies(HistoryID history, const ObjectIDs& meshes, ObjectIDs& bodies) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIMeshesToBodies", history, meshes);
    return Edit(history, [&](History& target) {
        Require(!meshes.empty(), "Nothing was given to work on.");
        ObjectIDs made;
        // The set drops repeats, which would otherwise be looked up after their removal. It also
        // sorts, so meshes 7, 3, 7 give the bodies of 3 and then 7.
        for (ObjectID mesh : std::set(meshes.begin(), meshes.end()))
            made.push_back(ReplaceByBody(target, mesh));
        bodies.insert(bodies.end(), made.begin(), made.end());
    });
}

} // namespace Gryph
