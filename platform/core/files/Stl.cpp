/*
 * Reads STL by first telling text from binary, then feeding the corners to a Solid, which welds
 * them into an indexed mesh and hands it to the ImportedModel. Writing goes the other way: each
 * triangle of the exported shapes becomes one packed record, and the records are written in one
 * block behind the header.
 */
#include "core/files/Stl.h"

#include "core/files/ExportWalk.h"
#include "core/files/ImportedModel.h"
#include "core/files/PointWelder.h"
#include "core/files/TextScanner.h"
#include "lingvel/I18N.h"

#include <bit>
#include <cstring>

namespace Velmo::Files {
namespace {

using namespace Gryph;

static_assert(std::endian::native == std::endian::little, "Binary STL is read and written as it lies in memory.");

struct BinaryHeader {
    char title[80];
    std::uint32_t facetCount;
};

// Packed to the 50 bytes of a record in the file: 12 for the normal, 36 for the corners and 2 for
// the attribute. With padding it would take 52, and every record after the first would be read
// from the wrong place.
struct [[gnu::packed]] BinaryFacet {
    float normal[3];
    float corners[3][3];
    std::uint16_t attribute;
};

/// The triangles of one solid, with equal corners welded.
class Solid {
public:
    void AddCorner(const Point3d& point, double unitsPerFoot) {
        if (!point.isFinite())
            throw Error(Tr("A number is missing or damaged."));
        const auto [index, isNew] = welder.Add(point);
        // New numbers count up from 0, so the point with number n has its coordinates at 3n to 3n
        // + 2.
        if (isNew)
            points.insert(points.end(), {point.x / unitsPerFoot, point.y / unitsPerFoot, point.z / unitsPerFoot});
        indices.push_back(index);
    }

    std::size_t CornerCount() const { return indices.size(); }

    // Leaves the solid empty, welder included, so that the next one numbers its points from 0
    // again. A solid without corners adds no mesh.
    void MoveTo(ImportedModel& model, const std::string& name) {
        if (!indices.empty())
            model.AddMesh(MakeRecord(MeshData{std::move(points), std::move(indices)}), name);
        *this = {};
    }

private:
    PointWelder welder;
    std::vector<double> points;
    std::vector<std::uint32_t> indices;
};

/// A binary file's title may begin with "solid" too, but its count of facets holds bytes that no text has.
bool IsText(std::string_view bytes) {
    TextScanner text(bytes);
    while (text.NextLine() && !text.HasWord()) {
    }
    const std::string_view first = text.NextWord();
    // The search covers the first 84 bytes, the count included. Any count below 16777216 has a
    // zero as its highest byte, so such a file is taken as binary whatever its title says.
    return (first == "solid" || first == "SOLID") && bytes.substr(0, sizeof(BinaryHeader)).find('\0') == bytes.npos;
}

void ReadBinary(std::string_view bytes, double unitsPerFoot, ImportedModel& model) {
    BinaryHeader header{};
    // A file shorter than the header is copied as far as it goes; the size check below then
    // refuses it.
    std::memcpy(&header, bytes.data(), std::min(bytes.size(), sizeof header));
    // Twelve facets need 84 + 12 * 50 = 684 bytes. Bytes beyond that are ignored.
    if (bytes.size() < sizeof header + header.facetCount * sizeof(BinaryFacet))
        throw Error(Tr("The file is cut short, or is no STL file."));
    Solid solid;
    for (std::size_t i = 0; i < header.facetCount; ++i) {
        BinaryFacet facet;
        // Copied out, because a record may start at an address that does not suit a float. The
        // stored normal and attribute are not used.
        std::memcpy(&facet, bytes.data() + sizeof header + i * sizeof facet, sizeof facet);
        for (int c = 0; c < 3; ++c)
            solid.AddCorner({facet.corners[c][0], facet.corners[c][1], facet.corners[c][2]}, unitsPerFoot);
    }
    solid.MoveTo(model, {});
}

void ReadText(std::string_view bytes, double unitsPerFoot, ImportedModel& model) {
    TextScanner text(bytes);
    Solid solid;
    std::string name;
    while (text.NextLine()) {
        const std::string_view word = text.NextWord();
        if (word == "vertex" || word == "VERTEX") {
            // Braces evaluate their items from left to right, which keeps x, y and z in the order
            // of the file.
            solid.AddCorner({text.NextNumber(), text.NextNumber(), text.NextNumber()}, unitsPerFoot);
        } else if (solid.CornerCount() % 3 != 0 && !word.empty()) {
            // After one or two corners of a facet, any word but a vertex is an error. Blank lines
            // and comments give an empty word and pass.
            text.Fail(Tr("A facet needs three corners."));
        } else if (word == "solid" || word == "SOLID") {
            name = text.RestOfLine();
        } else if (word == "endsolid" || word == "ENDSOLID") {
            solid.MoveTo(model, name);
        }
    }
    // Corners that no "endsolid" has handed over mean that the text stopped early.
    if (solid.CornerCount() > 0)
        throw Error(Tr("The file is cut short, or is no STL file."));
}

BinaryFacet MakeFacet(const std::array<Point3d, 3>& corners) {
    // Follows the right-hand rule: the corners (0,0,0), (1,0,0), (0,1,0) give the normal (0,0,1).
    const UnitVector3d normal = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
    BinaryFacet facet{};
    for (int axis = 0; axis < 3; ++axis) {
        facet.normal[axis] = static_cast<float>(normal[axis]);
        for (int c = 0; c < 3; ++c)
            facet.corners[c][axis] = static_cast<float>(corners[c][axis]);
    }
    return facet;
}

} // namespace

Document::Content ReadStl(const ReadRequest& request) {
    const std::string bytes = ReadBytes(request.path);
    ImportedModel model;
    (IsText(bytes) ? ReadText : ReadBinary)(bytes, request.unitsPerFoot, model);
    return model.Finish();
}

void WriteStl(const WriteRequest& request) {
    std::vector<BinaryFacet> facets;
    VisitExportedShapes(request, TessellationDetail::ShapeOnly, [&](const ExportedShape& shape) {
        const auto& points = shape.geometry.points;
        const auto& indices = shape.geometry.indices;
        for (std::size_t i = 0; i < indices.size(); i += 3)
            facets.push_back(MakeFacet({points[indices[i]], points[indices[i + 1]], points[indices[i + 2]]}));
    });
    if (facets.empty())
        throw Error(Tr("There are no faces to export."));

    // The rest of the title is filled with zeros, and it does not begin with "solid", so IsText()
    // takes the file as binary.
    const BinaryHeader header{"Velmo", static_cast<std::uint32_t>(facets.size())};
    WriteBytes(request.path, [&](std::ostream& out) {
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(facets.data()),
                  static_cast<std::streamsize>(facets.size() * sizeof(BinaryFacet)));
    });
}

} // namespace Velmo::Files
