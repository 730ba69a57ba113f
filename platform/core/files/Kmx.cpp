/*
 * Reads and writes KMX files, which are glTF scenes in binary or text form, by way of Assimp.
 * Reading first checks the JSON for references to other files, then lets Assimp build a scene that
 * SceneReader walks from the root, placing each mesh in an ImportedModel. Writing exports the
 * scene to memory and then amends the result: the version is recorded in the JSON, and the chunk
 * lengths or buffer links are adjusted to match.
 */
#include "core/files/Kmx.h"

#include "core/files/ExportScene.h"
#include "core/files/ImportedModel.h"
#include "core/system/FileSystem.h"
#include "lingvel/I18N.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>

#include <QByteArray>

#include <cstring>
#include <nlohmann/json.hpp>

namespace Velmo::Files {
namespace {

using namespace Gryph;
using json = nlohmann::json;

constexpr double kMetresPerFoot = 0.3048;
constexpr char kBinaryMagic[] = "glTF";
// Three 32-bit words: the magic, the container's version and the length of the whole file.
constexpr std::size_t kHeaderSize = 12;
// Two 32-bit words: the length of the chunk's data and its type.
constexpr std::size_t kChunkHeaderSize = 8;

// The version is only a label under extras, where glTF leaves room for an application's own data.
// Members that do not exist yet are created by the assignment.
void RecordVersion(json& document, const std::string& version) {
    document["asset"]["generator"] = "Velmo";
    document["asset"]["extras"]["kmxVersion"] = version;
}

// Copies the bytes because the offset need not be aligned. The word is taken in the machine's byte
// order, which is glTF's on little-endian ones. The caller must make sure that four bytes exist at
// the offset.
std::uint32_t ReadWord(const std::string& bytes, std::size_t at) {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return word;
}

void WriteWord(std::string& bytes, std::size_t at, std::uint32_t word) {
    std::memcpy(bytes.data() + at, &word, sizeof word);
}

/// A binary file is a header, the JSON chunk, padded with blanks, and the data chunk.
void AmendBinary(std::string& bytes, const std::string& version) {
    const std::uint32_t jsonLength = ReadWord(bytes, kHeaderSize);
    json document = json::parse(bytes.substr(kHeaderSize + kChunkHeaderSize, jsonLength));
    RecordVersion(document, version);
    std::string text = document.dump();
    // Chunks must end on a multiple of four bytes: 101 characters are padded to 104, while 100
    // stay as they are.
    text.resize((text.size() + 3) / 4 * 4, ' ');
    // The rest is cut at the old length, before that is overwritten, and is carried over
    // unchanged.
    std::string amended = bytes.substr(0, kHeaderSize + kChunkHeaderSize) + text +
                          bytes.substr(kHeaderSize + kChunkHeaderSize + jsonLength);
    // Both lengths must follow the new text. With 104 bytes of JSON and a data chunk of 8 + 200,
    // the chunk's length is 104 and the file's 12 + 8 + 104 + 208 = 332.
    WriteWord(amended, kHeaderSize, static_cast<std::uint32_t>(text.size()));
    WriteWord(amended, 8, static_cast<std::uint32_t>(amended.size()));
    bytes = std::move(amended);
}

/// A text file takes its data along, so that it is one file.
void AmendText(SceneFiles& files, const std::string& version) {
    json document = json::parse(files.main);
    RecordVersion(document, version);
    for (json& buffer : document["buffers"]) {
        const std::string uri = buffer.value("uri", "");
        const auto data = files.others.find(uri);
        if (data == files.others.end())
            continue;
        const QByteArray bytes(data->second.data(), static_cast<int>(data->second.size()));
        buffer["uri"] = "data:application/octet-stream;base64," + bytes.toBase64().toStdString();
        // The data now sits inside the JSON, so it must no longer count as a separate file.
        files.others.erase(data);
    }
    files.main = document.dump(2);
}

/// The JSON chunk of a binary file, or nothing if the file is too short to hold it.
std::string BinaryJson(const std::string& bytes) {
    // Also keeps the unsigned subtraction below from wrapping round.
    if (bytes.size() < kHeaderSize + kChunkHeaderSize)
        return {};
    const std::uint32_t length = ReadWord(bytes, kHeaderSize);
    return length > bytes.size() - kHeaderSize - kChunkHeaderSize
               ? std::string()
               : bytes.substr(kHeaderSize + kChunkHeaderSize, length);
}

/// The reader would fetch any other file that the scene names, so a KMX file must carry all of its data.
void RequireSelfContained(const std::string& text) {
    // Parsing without exceptions gives a discarded value for bad text, which is no object either,
    // so both cases end in the same message.
    const json document = json::parse(text, nullptr, false);
    if (!document.is_object())
        throw Error(Tr("The file is damaged, or is no KMX file."));
    // An entry without a uri passes, as its data lies in the file itself. A uri that is not a
    // string is refused like one that names a file.
    for (const char* list : {"buffers", "images"})
        if (const auto found = document.find(list); found != document.end() && found->is_array())
            for (const json& entry : *found)
                if (entry.is_object() && entry.contains("uri") &&
                    !(entry["uri"].is_string() && entry["uri"].get<std::string>().starts_with("data:")))
                    throw Error(Tr("The file names other files, which a KMX file may not."));
}

/// From the file's metres, Y up, to feet, Z up.
Point3d ToSketch(const aiVector3D& point) {
    // The point (0.3048, 0.6096, 0.9144) becomes (1, -3, 2). This is a rotation and not a
    // mirroring, so triangles keep their facing.
    return {point.x / kMetresPerFoot, -point.z / kMetresPerFoot, point.y / kMetresPerFoot};
}

// Keeps a reference to the scene, which the importer owns, so the importer must live until reading
// is done.
class SceneReader {
public:
    explicit SceneReader(const aiScene& scene) : scene(scene) {}

    void Read(const aiNode& node, const aiMatrix4x4& parent) {
        const aiMatrix4x4 transform = parent * node.mTransformation;
        // Transforms are baked into the points, so a mesh used by several nodes is added once for
        // each of them.
        for (unsigned i = 0; i < node.mNumMeshes; ++i)
            ReadMesh(*scene.mMeshes[node.mMeshes[i]], transform, node.mName.C_Str());
        for (unsigned i = 0; i < node.mNumChildren; ++i)
            Read(*node.mChildren[i], transform);
    }

    Document::Content Finish() { return model.Finish(); }

private:
    void ReadMesh(const aiMesh& mesh, const aiMatrix4x4& transform, const std::string& nodeName) {
        std::vector<double> points;
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
            const Point3d point = ToSketch(transform * mesh.mVertices[i]);
            if (!point.isFinite())
                throw Error(Tr("A number is missing or damaged."));
            points.insert(points.end(), {point.x, point.y, point.z});
        }
        std::vector<std::uint32_t> indices;
        // Triangulation leaves points and lines as faces of one or two indices, which are skipped
        // here. Their vertices stay, so the remaining indices still fit.
        for (unsigned i = 0; i < mesh.mNumFaces; ++i)
            if (const aiFace& face = mesh.mFaces[i]; face.mNumIndices == 3)
                indices.insert(indices.end(), face.mIndices, face.mIndices + 3);
        if (indices.empty())
            return;
        // The node's name stands in for a mesh that has none.
        const std::string name = mesh.mName.length ? mesh.mName.C_Str() : nodeName;
        model.AddMesh(MakeRecord(MeshData{std::move(points), std::move(indices)}), name,
                      MaterialOf(mesh.mMaterialIndex));
    }

    ObjectID MaterialOf(unsigned index) {
        if (index >= scene.mNumMaterials)
            return INVALID_ID;
        // A material is added when the first mesh uses it and shared by later ones; those no mesh
        // uses are not imported.
        const auto [entry, isNew] = materials.try_emplace(index, INVALID_ID);
        if (isNew) {
            const aiMaterial& material = *scene.mMaterials[index];
            aiColor4D color(1, 1, 1, 1);
            // Falls back to the diffuse colour, and to opaque white when the file gives neither.
            if (material.Get(AI_MATKEY_BASE_COLOR, color) != aiReturn_SUCCESS)
                material.Get(AI_MATKEY_COLOR_DIFFUSE, color);
            const auto channel = [](float value) {
                // Values outside 0 to 1 are clamped, and 0.5 becomes 127.5, which rounds to 128.
                return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
            };
            MaterialData data{material.GetName().C_Str()};
            data.color = {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
            entry->second = model.AddMaterial(std::move(data), {});
        }
        return entry->second;
    }

    const aiScene& scene;
    ImportedModel model;
    std::map<unsigned, ObjectID> materials;
};

} // namespace

Document::Content ReadKmx(const ReadRequest& request) {
    const std::string bytes = ReadBytes(request.path);
    // The first bytes decide the form, whatever the file's extension says.
    const bool binary = bytes.starts_with(kBinaryMagic);
    // Has to come before the importer runs, since that would follow such references.
    RequireSelfContained(binary ? BinaryJson(bytes) : bytes);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(
        bytes.data(), bytes.size(), aiProcess_Triangulate | aiProcess_ValidateDataStructure, binary ? "glb" : "gltf");
    if (!scene || !scene->mRootNode)
        throw Error(Tr("The file is damaged, or is no KMX file: ") + importer.GetErrorString());
    SceneReader reader(*scene);
    reader.Read(*scene->mRootNode, aiMatrix4x4());
    return reader.Finish();
}

void WriteKmx(const WriteRequest& request) {
    const KmxExportOptions defaults;
    // Missing options, or those of another format, mean the defaults: a binary file of the newest
    // version without backfaces.
    const auto* chosen = dynamic_cast<const KmxExportOptions*>(request.options);
    const KmxExportOptions& options = chosen ? *chosen : defaults;
    const auto scene = BuildExportScene(request, {.backfaces = options.generateBackfaces});
    ExportScene(*scene, options.ascii ? "gltf2" : "glb2", request.path, [&](SceneFiles& files) {
        if (options.ascii)
            AmendText(files, options.version);
        else
            AmendBinary(files.main, options.version);
    });
}

// Gives the bytes of a binary file instead of writing one. The backface, form and version options
// in the request are not consulted here.
std::string MakeKmxBinary(const WriteRequest& request) {
    SceneFiles files = ExportSceneFiles(*BuildExportScene(request, {}), "glb2", "scene.glb");
    AmendBinary(files.main, KmxExportOptions().version);
    // A member of a local is not moved implicitly, so without the explicit move the bytes would be
    // copied.
    return std::move(files.main);
}

} // namespace Velmo::Files
