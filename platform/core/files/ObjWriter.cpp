/*
 * Writes the exported shapes as OBJ text and, if the model has materials, a library and its
 * textures beside it. VisitExportedShapes hands each shape to ShapeWriter, whose vertex lists
 * write new values straight to the stream and answer their numbers for the faces, lines and
 * points. MaterialLibrary gives out names while the faces are described, so it can be written only
 * after the last shape.
 */
#include "core/files/Obj.h"

#include "core/files/ExportWalk.h"
#include "core/files/PointWelder.h"
#include "core/system/FileSystem.h"
#include "core/system/Numbers.h"
#include "lingvel/I18N.h"

#include <QBuffer>
#include <QImageReader>

namespace Velmo::Files {
namespace {

using namespace Gryph;

constexpr char kDefaultMaterialName[] = "Default";
// Colours hold channels up to 255 and the library wants fractions, so 51 becomes 0.2.
constexpr double kFullChannel = 255;

/// Readers split names at blanks, and a line break would begin a statement.
std::string ToWord(std::string name) {
    // Taking the character as unsigned keeps the bytes of UTF-8 letters, which would be negative
    // and count as blanks where char is signed. "Oak #2" becomes "Oak__2".
    std::ranges::replace_if(
        name, [](unsigned char c) { return c <= ' ' || c == '#' || c == '\\'; }, '_');
    return name;
}

std::string Line(const char* keyword, std::initializer_list<double> numbers) {
    std::string line = keyword;
    // Adding 0.0 writes a negative zero as a plain one.
    for (const double number : numbers)
        line += ' ' + Numbers::Format(number + 0.0);
    return line + '\n';
}

/// The materials that the faces use, under names of their own.
class MaterialLibrary {
public:
    explicit MaterialLibrary(const History& root) : root(root) {}

    const std::string& NameOf(ObjectID material) {
        const auto [entry, isNew] = names.try_emplace(material);
        if (isNew) {
            entry->second = material == INVALID_ID ? kDefaultMaterialName : ToWord(DataOf(material).name);
            // Two materials called Oak become "Oak" and "Oak_", and an empty name becomes "_".
            // Comparing happens after ToWord, since different names can turn into the same word.
            while (entry->second.empty() || !taken.insert(entry->second).second)
                entry->second += '_';
        }
        return entry->second;
    }

    // Faces without a material get the default values, so their library entry has a colour too.
    MaterialData DataOf(ObjectID material) const {
        return material == INVALID_ID ? MaterialData{} : root.DataOf<MaterialData>(material);
    }

    bool IsNeeded() const { return !root.AllOfType(nObjectType::Material).empty(); }

    void Write(const std::string& path) const {
        std::string text;
        // Holds just the materials that NameOf was asked for, so unused ones are not written.
        for (const auto& [material, name] : names) {
            const Color color = DataOf(material).color;
            text += "newmtl " + name + "\n";
            text += Line("Kd", {color.r / kFullChannel, color.g / kFullChannel, color.b / kFullChannel});
            text += Line("d", {color.a / kFullChannel});
            if (const TextureData* texture = FindColorTexture(root, material))
                text += "map_Kd " + WriteTexture(*texture, path, material) + "\n";
            text += "\n";
        }
        WriteBytes(path, [&](std::ostream& out) { out << text; });
    }

private:
    /// Answers the file's name. No part of it comes from the model, which may be somebody else's.
    static std::string WriteTexture(const TextureData& texture, const std::string& libraryPath, ObjectID material) {
        // fromRawData shares the texture's bytes without copying them, so the texture must outlive
        // this array.
        QByteArray bytes = QByteArray::fromRawData(texture.bytes.data(), static_cast<int>(texture.bytes.size()));
        QBuffer buffer(&bytes);
        // The extension comes from the image data itself. For the library house.mtl, material 12
        // and a PNG image, the name is "house_texture12.png".
        const std::string name = ToWord(FileSystem::GetFileStem(libraryPath)) + "_texture" + std::to_string(material) +
                                 "." + QImageReader(&buffer).format().toStdString();
        WriteBytes(FileSystem::PathJoin({FileSystem::GetParentFolder(libraryPath), name}),
                   [&](std::ostream& out) { out.write(bytes.constData(), bytes.size()); });
        return name;
    }

    const History& root;
    std::map<ObjectID, std::string> names;
    std::set<std::string> taken;
};

/// One kind of vertex data. Equal values of one shape are written once.
class VertexList {
public:
    VertexList(std::ostream& out, const char* keyword, int dimensions)
        : out(out), keyword(keyword), dimensions(dimensions) {}

    /// Writes the value if it is new, and answers its number in the file.
    std::string Add(const Point3d& value) {
        const auto [index, isNew] = welder.Add(value);
        if (isNew) {
            out << (dimensions == 2 ? Line(keyword, {value.x, value.y}) : Line(keyword, {value.x, value.y, value.z}));
            ++count;
        }
        // The welder counts from 0 within the shape, the file from 1 over all shapes. After 8
        // values of earlier shapes, the third new one has index 2 and gets 8 + 2 + 1 = 11.
        return std::to_string(first + index + 1);
    }

    void BeginShape() {
        // With an empty welder, a value that an earlier shape already wrote is written again, and
        // first moves past all the numbers given out so far.
        welder = {};
        first = count;
    }

private:
    std::ostream& out;
    const char* keyword;
    int dimensions;
    PointWelder welder;
    std::size_t first = 0;
    std::size_t count = 0;
};

class ShapeWriter {
public:
    ShapeWriter(std::ostream& out, MaterialLibrary* materials) : out(out), materials(materials) {}

    void Write(const ExportedShape& shape) {
        out << "o " << ToWord(shape.name) << "\n";
        for (VertexList* list : {&points, &uvs, &normals})
            list->BeginShape();
        // The statements follow all the vertex data that they use.
        std::string statements;
        for (const Tessellation::Patch& patch : shape.geometry.patches)
            statements += DescribeFaces(shape.geometry, patch);
        for (const Tessellation::Edge& edge : shape.geometry.edges)
            if (edge.faceCount == 0) {
                statements += "l " + points.Add(edge.from);
                statements += " " + points.Add(edge.to) + "\n";
            }
        // Vertices are written as points only for a shape that has neither triangles nor loose
        // edges.
        if (statements.empty())
            for (const Tessellation::Vertex& vertex : shape.geometry.vertices)
                statements += "p " + points.Add(vertex.point) + "\n";
        out << statements;
    }

private:
    std::string DescribeFaces(const Tessellation& geometry, const Tessellation::Patch& patch) {
        std::string text;
        // The exchange stores the new material and compares the old one. A usemtl stays in force
        // across shapes, so it is written only on a change; the optional starts empty, so the
        // first patch counts as one even without a material.
        if (materials && std::exchange(currentMaterial, patch.frontMaterial) != patch.frontMaterial)
            text = "usemtl " + materials->NameOf(patch.frontMaterial) + "\n";
        // Texture coordinates that are not yet in tiles are divided by the material's scale: 6 at
        // a scale of 2 becomes 3 repeats.
        const Vector2d tile =
            materials && !geometry.uvsInTiles ? materials->DataOf(patch.frontMaterial).scale : Vector2d{1, 1};
        for (std::uint32_t i = 0; i < patch.indexCount; ++i) {
            const std::uint32_t corner = geometry.indices[patch.firstIndex + i];
            text += (i % 3 == 0 ? "f " : " ") + points.Add(geometry.points[corner]) + "/";
            // Without texture coordinates the middle field stays empty and both slashes remain, as
            // in "7//9".
            if (patch.frontMaterial != INVALID_ID && !geometry.uvs.empty())
                text += uvs.Add({geometry.uvs[corner].x / tile.x, geometry.uvs[corner].y / tile.y});
            // Every corner reads a normal, so the geometry must have one for each of its points.
            text += "/" + normals.Add(Point3d() + geometry.normals[corner]) + (i % 3 == 2 ? "\n" : "");
        }
        return text;
    }

    std::ostream& out;
    MaterialLibrary* materials;
    // Each list numbers its own kind of data. All three bind the stream, so it must stay declared
    // above them.
    VertexList points{out, "v", 3};
    VertexList uvs{out, "vt", 2};
    VertexList normals{out, "vn", 3};
    std::optional<ObjectID> currentMaterial;
};

} // namespace

void WriteObj(const WriteRequest& request) {
    const std::string libraryPath = FileSystem::ReplaceExtension(request.path, "mtl");
    MaterialLibrary materials(request.model.Root());
    WriteBytes(request.path, [&](std::ostream& out) {
        out << "# Velmo, Z up\n";
        if (materials.IsNeeded())
            out << "mtllib " << FileSystem::GetFileName(libraryPath) << "\n";
        // A null library makes the writer leave out usemtl and take texture coordinates as they
        // are.
        ShapeWriter writer(out, materials.IsNeeded() ? &materials : nullptr);
        bool isEmpty = true;
        VisitExportedShapes(request, TessellationDetail::Full, [&](const ExportedShape& shape) {
            writer.Write(shape);
            isEmpty = false;
        });
        // Whether there is any shape shows only after the visit. Throwing here also keeps the
        // library from being written.
        if (isEmpty)
            throw Error(Tr("There is no geometry to export."));
        if (materials.IsNeeded())
            materials.Write(libraryPath);
    });
}

} // namespace Velmo::Files
