// The geometry is parsed here rather than by tinyobjloader, which keeps coordinates in single precision and reads a
// damaged number as zero.
#include "core/files/Obj.h"

#include "core/files/ObjMaterials.h"
#include "core/files/TextScanner.h"
#include "core/system/FileSystem.h"
#include "gryph/math/Polygon.h"
#include "lingvel/I18N.h"

#include <charconv>

namespace Velmo::Files {
namespace {

using namespace Gryph;

// Marks an index that is absent: a field that a corner lacks, no current piece, or a position that
// no face has used yet.
constexpr std::uint32_t kNone = ~std::uint32_t{0};

/// Indices into the file's lists.
struct Corner {
    std::uint32_t position = kNone;
    std::uint32_t uv = kNone;
    std::uint32_t normal = kNone;

    // NumberInPiece needs the equality to recognise a corner and the order to use it as a key of
    // otherUses.
    auto operator<=>(const Corner&) const = default;
};

/// What one object has in one material.
struct Piece {
    std::string name;
    std::string material;
    // The distinct corners, in the order of their numbers. The triangles hold these numbers, not
    // the indices of the file.
    std::vector<Corner> corners = {};
    std::vector<std::uint32_t> triangles = {};
    std::vector<double> linePoints = {};
    // The number of points in each polyline, whose coordinates follow one another in linePoints.
    std::vector<std::uint32_t> lineCounts = {};
    std::vector<double> loosePoints = {};
};

void Append(std::vector<double>& coordinates, const Point3d& point) {
    coordinates.insert(coordinates.end(), {point.x, point.y, point.z});
}

// Gathers the statements into pieces and makes the meshes only at the end. Materials are therefore
// looked up after every mtllib has been read, even one that follows the faces.
class ObjReader {
public:
    ObjReader(const ReadRequest& request, std::string_view bytes)
        : unitsPerFoot(request.unitsPerFoot), text(bytes), materials(model, FileSystem::GetParentFolder(request.path)) {
    }

    Document::Content Read() {
        while (text.NextLine())
            ReadStatement(text.NextWord());
        // A file of bare vertices is a point cloud.
        if (pieces.empty())
            for (const Point3d& position : positions)
                Append(CurrentPiece().loosePoints, position);
        for (Piece& piece : pieces)
            AddToModel(piece);
        return model.Finish();
    }

private:
    void ReadStatement(std::string_view keyword) {
        // Positions become feet: at 304.8 units to the foot, 3048 is read as 10. Normals are
        // directions and stay unscaled.
        if (keyword == "v")
            positions.push_back(Point3d() + ReadVector() / unitsPerFoot);
        else if (keyword == "f")
            ReadFace();
        else if (keyword == "vn")
            normals.push_back(ReadVector());
        else if (keyword == "vt")
            uvs.push_back({text.NextNumber(), text.HasWord() ? text.NextNumber() : 0});
        else if (keyword == "l")
            ReadLine();
        else if (keyword == "p")
            ReadPoints(CurrentPiece().loosePoints);
        else if (keyword == "o" || keyword == "g")
            BeginObject(text.RestOfLine());
        else if (keyword == "usemtl")
            UseMaterial(text.RestOfLine());
        else if (keyword == "mtllib")
            materials.AddLibraries(std::string(text.RestOfLine()));
    }

    // Braces evaluate their items from left to right, which keeps x, y and z in the order of the
    // file. ReadCorners relies on the same rule for its three fields.
    Vector3d ReadVector() { return {text.NextNumber(), text.NextNumber(), text.NextNumber()}; }

    /// Takes the first field off "1/2/3". Indices count from 1, or back from the end.
    std::uint32_t TakeIndex(std::string_view& word, std::size_t count) const {
        // For "7//3" the second field is empty and gives kNone; for "7" the word is used up and
        // both later fields do. The last field has no slash after it, hence the min.
        const std::string_view field = word.substr(0, word.find('/'));
        word.remove_prefix(std::min(word.size(), field.size() + 1));
        if (field.empty())
            return kNone;
        std::int64_t number = 0;
        const char* end = std::from_chars(field.data(), field.data() + field.size(), number).ptr;
        // With 8 entries read so far, 1 gives 0 and -1 gives 7. The number 0 gives -1 and is
        // refused, as is an index to an entry that only comes later. A number too large for 64
        // bits leaves the 0 in place and fails likewise.
        const std::int64_t index = number < 0 ? static_cast<std::int64_t>(count) + number : number - 1;
        if (end != field.data() + field.size() || index < 0 || index >= static_cast<std::int64_t>(count))
            text.Fail(Tr("An index names no vertex."));
        return static_cast<std::uint32_t>(index);
    }

    // The answer is the shared member list, which the next call overwrites.
    const std::vector<Corner>& ReadCorners() {
        corners.clear();
        while (text.HasWord()) {
            std::string_view word = text.NextWord();
            corners.push_back(
                {TakeIndex(word, positions.size()), TakeIndex(word, uvs.size()), TakeIndex(word, normals.size())});
            if (corners.back().position == kNone)
                text.Fail(Tr("An index names no vertex."));
        }
        return corners;
    }

    void ReadFace() {
        if (ReadCorners().size() < 3)
            text.Fail(Tr("A facet needs three corners."));
        Piece& piece = CurrentPiece();
        if (corners.size() == 3) {
            for (const Corner& corner : corners)
                piece.triangles.push_back(NumberInPiece(corner));
            return;
        }
        // With more than three corners the facet may be concave, so it is triangulated, seen along
        // its area vector. The answers count the corners of this ring and are mapped back to the
        // file's corners.
        Polygon polygon(1);
        for (const Corner& corner : corners)
            polygon[0].push_back(positions[corner.position]);
        for (const std::uint32_t index : TriangulatePolygon(polygon, AreaVector(polygon).normalized()))
            piece.triangles.push_back(NumberInPiece(corners.at(index)));
    }

    std::uint32_t ReadPoints(std::vector<double>& coordinates) {
        for (const Corner& corner : ReadCorners())
            Append(coordinates, positions[corner.position]);
        return static_cast<std::uint32_t>(corners.size());
    }

    void ReadLine() {
        Piece& piece = CurrentPiece();
        // "l 1 2 3" appends three points and the count 3. Points are copied for each line, not
        // shared between lines.
        piece.lineCounts.push_back(ReadPoints(piece.linePoints));
        if (piece.lineCounts.back() < 2)
            text.Fail(Tr("A line needs two points."));
    }

    void BeginObject(std::string_view name) {
        objectName = name;
        // Forgetting the pieces by material makes the next object start new ones, while the
        // finished pieces stay in the list. The material itself remains in force.
        piecesByMaterial.clear();
        current = kNone;
    }

    void UseMaterial(std::string_view name) {
        materialName = name;
        // No piece is made yet, so a material without any geometry after it leaves no trace.
        current = kNone;
    }

    Piece& CurrentPiece() {
        if (current == kNone) {
            // A material that returns within the same object continues its earlier piece. For a
            // new one the map stores the size of the list, which is the index that push_back then
            // fills.
            current = piecesByMaterial.try_emplace(materialName, pieces.size()).first->second;
            if (current == pieces.size())
                pieces.push_back({objectName, materialName});
        }
        return pieces[current];
    }

    /// Most positions are used in one way only, which spares them the map.
    std::uint32_t NumberInPiece(const Corner& corner) {
        std::vector<Corner>& known = pieces[current].corners;
        const auto next = static_cast<std::uint32_t>(known.size());
        // Positions may have been added since the last face; their new entries start with kNone.
        firstUses.resize(positions.size());
        FirstUse& first = firstUses[corner.position];
        if (first.piece == kNone)
            first = {current, next};
        // Suppose 5/1 is the first use of position 5 and gets number 0. A later 5/2 in this piece
        // differs from known[0] and is numbered through otherUses, as is any use of position 5 in
        // another piece. Testing for next comes first because known has no such entry yet.
        const bool isFirstUse = first.piece == current && (first.number == next || known[first.number] == corner);
        const std::uint32_t number =
            isFirstUse ? first.number : otherUses.try_emplace({current, corner}, next).first->second;
        // Only a new corner gets the next free number, so known grows exactly when a number is
        // given out.
        if (number == next)
            known.push_back(corner);
        return number;
    }

    MeshData MakeMesh(Piece& piece) const {
        const bool hasUvs = std::ranges::any_of(piece.corners, [](const Corner& c) { return c.uv != kNone; });
        // Normals are taken for all corners or for none: one missing or zero normal drops them for
        // the whole piece. Texture coordinates need only one corner that has them, and the others
        // get a default point.
        const bool hasNormals = std::ranges::all_of(
            piece.corners, [&](const Corner& c) { return c.normal != kNone && !normals[c.normal].isNull(); });
        std::vector<double> meshPoints;
        std::vector<float> meshNormals;
        std::vector<float> meshUvs;
        for (const Corner& corner : piece.corners) {
            Append(meshPoints, positions[corner.position]);
            if (hasNormals) {
                const UnitVector3d normal = normals[corner.normal];
                meshNormals.insert(meshNormals.end(), {float(normal.x), float(normal.y), float(normal.z)});
            }
            if (hasUvs) {
                const Point2d uv = corner.uv == kNone ? Point2d() : uvs[corner.uv];
                meshUvs.insert(meshUvs.end(), {float(uv.x), float(uv.y)});
            }
        }
        // The triangles are moved out, so a piece can be turned into a mesh only once.
        return {std::move(meshPoints), std::move(piece.triangles), std::move(meshNormals), std::move(meshUvs)};
    }

    // One piece can yield up to three meshes, for triangles, lines and points. Only the triangles
    // get the material.
    void AddToModel(Piece& piece) {
        if (!piece.triangles.empty())
            model.AddMesh(MakeRecord(MakeMesh(piece)), piece.name, materials.Use(piece.material));
        if (!piece.lineCounts.empty()) {
            // The points already lie in drawing order, so each index is its own place: counts of 3
            // and 2 give the indices 0 to 4.
            std::vector<std::uint32_t> indices(piece.linePoints.size() / 3);
            std::iota(indices.begin(), indices.end(), 0);
            model.AddMesh(MakeRecord(LineMeshData{piece.linePoints, indices, piece.lineCounts}), piece.name);
        }
        if (!piece.loosePoints.empty())
            model.AddMesh(MakeRecord(PointMeshData{piece.loosePoints}), piece.name);
    }

    struct FirstUse {
        std::uint32_t piece = kNone;
        std::uint32_t number = 0;
    };

    double unitsPerFoot;
    TextScanner text;
    ImportedModel model;
    ObjMaterials materials;

    std::vector<Point3d> positions;
    std::vector<Point2d> uvs;
    std::vector<Vector3d> normals;
    /// Of the statement being read.
    std::vector<Corner> corners;

    std::string objectName;
    std::string materialName;
    std::vector<Piece> pieces;
    std::map<std::string, std::uint32_t> piecesByMaterial;
    std::uint32_t current = kNone;
    // Indexed like positions. The entry names the first piece that used the position and the
    // number it got there.
    std::vector<FirstUse> firstUses;
    std::map<std::pair<std::uint32_t, Corner>, std::uint32_t> otherUses;
};

} // namespace

Document::Content ReadObj(const ReadRequest& request) {
    const std::string bytes = ReadBytes(request.path);
    // The reader works on a view of these bytes, which stay alive here until it has finished.
    return ObjReader(request, bytes).Read();
}

} // namespace Velmo::Files
