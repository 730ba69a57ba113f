/*
 * Writes an Assimp scene as glTF 2.0, either as JSON text with its data embedded in base64 or as
 * one binary file. Vertices, indices and pictures are appended to a single Buffer, which hands
 * back the indices by which the JSON document refers to them. Materials are written first, then
 * the tree of nodes is walked and each distinct list of meshes is converted when a node first
 * needs it. The buffer's lists and length go into the document only after that, when nothing more
 * is added.
 */
#include "core/files/module/Gltf.h"

#include <assimp/material.h>

#include <QByteArray>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Velmo::Files {
namespace {

using json = nlohmann::json;

// These codes are fixed by the glTF standard and written to the file as they are, so their values
// must not change.
enum ComponentType { kUnsignedInt = 5125, kFloat = 5126 };
enum Target { kVertices = 34962, kIndices = 34963 };
// Wrapping has to repeat because UVs count tiles and run past 1 on any face larger than its
// texture.
constexpr int kRepeat = 10497;
constexpr std::uint32_t kBinaryVersion = 2;
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;
constexpr std::uint32_t kBinaryChunk = 0x004E4942;

/// The file's one buffer and the list of what lies in it.
class Buffer {
public:
    /// Appends the bytes as a view of their own, aligned to four bytes; answers the view's index.
    std::size_t AddView(const void* data, std::size_t size, std::optional<Target> target) {
        // Rounds the length up to a multiple of four: 10 bytes become 12, and 8 stay 8. Floats and
        // 32-bit indices must start at such an offset in glTF.
        bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
        // The offset is read after the padding and before the data is appended; the length leaves
        // the padding out.
        json view = {{"buffer", 0}, {"byteOffset", bytes.size()}, {"byteLength", size}};
        if (target)
            view["target"] = *target;
        bytes.append(static_cast<const char*>(data), size);
        views.push_back(std::move(view));
        return views.size() - 1;
    }

    /// Floats of `width` components each, or unsigned integers; answers the accessor's index.
    std::size_t AddAccessor(const std::vector<float>& values, int width, const char* type, bool bounds) {
        // The view holds the raw floats, and the accessor counts whole elements: 6 floats of width
        // 3 are 2 vertices.
        const std::size_t view = AddView(values.data(), values.size() * sizeof(float), kVertices);
        json accessor = {
            {"bufferView", view}, {"componentType", kFloat}, {"count", values.size() / width}, {"type", type}};
        // glTF demands bounds for positions, so only those ask for them. Without values there is
        // no first element to start from, and they are left out.
        if (bounds && !values.empty()) {
            std::vector<float> low(values.begin(), values.begin() + width), high = low;
            for (std::size_t at = 0; at < values.size(); ++at) {
                // The remainder picks the component: with a width of 3, value 4 is the y of the
                // second vertex and is compared with the other y values.
                low[at % width] = std::min(low[at % width], values[at]);
                high[at % width] = std::max(high[at % width], values[at]);
            }
            accessor["min"] = low;
            accessor["max"] = high;
        }
        accessors.push_back(std::move(accessor));
        return accessors.size() - 1;
    }

    // Indices are written with 32 bits whatever the size of the mesh, so no vertex count needs a
    // case of its own.
    std::size_t AddIndices(const std::vector<std::uint32_t>& indices) {
        const std::size_t view = AddView(indices.data(), indices.size() * sizeof(std::uint32_t), kIndices);
        accessors.push_back(
            {{"bufferView", view}, {"componentType", kUnsignedInt}, {"count", indices.size()}, {"type", "SCALAR"}});
        return accessors.size() - 1;
    }

    std::string bytes;
    // Both start as arrays because a default json value is null and would be written as such if
    // nothing were added.
    json views = json::array();
    json accessors = json::array();
};

// Converts one mesh, appending its vertices and indices to the buffer, and answers the JSON that
// refers to them. Normals and UVs that the mesh lacks leave their list empty, and the attribute is
// then omitted.
json Primitive(const aiMesh& mesh, Buffer& buffer) {
    std::vector<float> points, normals, uvs;
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        const aiVector3D& point = mesh.mVertices[i];
        points.insert(points.end(), {point.x, point.y, point.z});
        if (mesh.mNormals)
            normals.insert(normals.end(), {mesh.mNormals[i].x, mesh.mNormals[i].y, mesh.mNormals[i].z});
        // Pictures run down from their top row in glTF.
        if (mesh.mTextureCoords[0])
            uvs.insert(uvs.end(), {mesh.mTextureCoords[0][i].x, 1 - mesh.mTextureCoords[0][i].y});
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(std::size_t(mesh.mNumFaces) * 3);
    // Faces that are not triangles are skipped, since a primitive without a mode is read as a list
    // of triangles.
    for (unsigned i = 0; i < mesh.mNumFaces; ++i)
        if (mesh.mFaces[i].mNumIndices == 3)
            indices.insert(indices.end(), mesh.mFaces[i].mIndices, mesh.mFaces[i].mIndices + 3);
    json attributes = {{"POSITION", buffer.AddAccessor(points, 3, "VEC3", true)}};
    if (!normals.empty())
        attributes["NORMAL"] = buffer.AddAccessor(normals, 3, "VEC3", false);
    if (!uvs.empty())
        attributes["TEXCOORD_0"] = buffer.AddAccessor(uvs, 2, "VEC2", false);
    // The scene's material index can be used unchanged because AddMaterials writes an entry for
    // every material in the same order.
    return {{"attributes", std::move(attributes)},
            {"indices", buffer.AddIndices(indices)},
            {"material", mesh.mMaterialIndex}};
}

/// The materials, and the pictures that they use, in the document.
void AddMaterials(const aiScene& scene, Buffer& buffer, json& document) {
    json materials = json::array(), images = json::array(), textures = json::array();
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        const aiMaterial& material = *scene.mMaterials[i];
        aiString name;
        material.Get(AI_MATKEY_NAME, name);
        // White remains when the material has neither color.
        aiColor4D color(1, 1, 1, 1);
        if (material.Get(AI_MATKEY_BASE_COLOR, color) != aiReturn_SUCCESS)
            material.Get(AI_MATKEY_COLOR_DIFFUSE, color);
        // The metallic factor must be stated, as glTF takes a missing one to be 1, which would
        // make every surface look like metal.
        json pbr = {
            {"baseColorFactor", {color.r, color.g, color.b, color.a}}, {"metallicFactor", 0}, {"roughnessFactor", 1}};
        aiString texturePath;
        if (material.GetTexture(aiTextureType_DIFFUSE, 0, &texturePath) == aiReturn_SUCCESS) {
            const aiTexture* texture = scene.GetEmbeddedTexture(texturePath.C_Str());
            // Only a texture with a height of 0 holds a complete picture file, whose length in
            // bytes is then its width. Raw pixels would need encoding, so such a material keeps
            // just its color.
            if (texture && texture->mHeight == 0) {
                const std::string hint = texture->achFormatHint;
                const std::size_t view = buffer.AddView(texture->pcData, texture->mWidth, std::nullopt);
                // The hint "jpg" becomes "image/jpeg", while one such as "png" is simply appended
                // to "image/".
                images.push_back({{"bufferView", view}, {"mimeType", hint == "jpg" ? "image/jpeg" : "image/" + hint}});
                // Images and textures grow together, one of each for a textured material, and all
                // textures use the one sampler added below.
                textures.push_back({{"sampler", 0}, {"source", images.size() - 1}});
                pbr["baseColorTexture"] = {{"index", textures.size() - 1}};
            }
        }
        json entry = {{"name", name.C_Str()}, {"pbrMetallicRoughness", std::move(pbr)}};
        // Without this mode glTF treats a material as opaque and ignores its alpha.
        if (color.a < 1)
            entry["alphaMode"] = "BLEND";
        materials.push_back(std::move(entry));
    }
    document["materials"] = std::move(materials);
    // glTF does not allow these lists to be empty, so they are left out when no material has a
    // picture.
    if (!images.empty()) {
        document["images"] = std::move(images);
        document["textures"] = std::move(textures);
        document["samplers"] = {{{"wrapS", kRepeat}, {"wrapT", kRepeat}}};
    }
}

// Copies the word as it lies in memory. The binary format wants the lowest byte first, which is
// the order on little-endian machines.
void AppendWord(std::string& bytes, std::uint32_t word) {
    bytes.append(reinterpret_cast<const char*>(&word), sizeof word);
}

} // namespace

// Answers the whole file as bytes: a binary container when `binary` is set, otherwise indented
// JSON. The `extras` are stored under the asset as they are given.
std::string WriteGltf(const aiScene& scene, bool binary, const json& extras) {
    Buffer buffer;
    json document = {{"asset", {{"version", "2.0"}, {"generator", "Velmo"}, {"extras", extras}}},
                     {"scene", 0},
                     {"scenes", {{{"nodes", {0}}}}}};
    AddMaterials(scene, buffer, document);

    // Nodes in the order they are met, parents first; a node's meshes become the primitives of its one mesh, which
    // every node with the same meshes shares.
    json nodes = json::array(), meshes = json::array();
    // The key is the exact list of mesh indices, so nodes that hold the meshes 3 and 4 in that
    // order share one entry.
    std::map<std::vector<unsigned>, std::size_t> meshOfList;
    std::vector<std::pair<const aiNode*, std::size_t>> waiting{{scene.mRootNode, 0}};
    // The root takes index 0, the one that the scene above names.
    nodes.push_back(json::object());
    while (!waiting.empty()) {
        const auto [node, index] = waiting.back();
        waiting.pop_back();
        // This reference holds only until `nodes` grows, which may move its elements. That is why
        // the children are stored through `nodes[index]` after the loop that adds them.
        json& entry = nodes[index];
        entry["name"] = node->mName.C_Str();
        if (!node->mTransformation.IsIdentity()) {
            // glTF lists a matrix column by column, while Assimp names its members by row, so the
            // offset a4, b4, c4 comes last, before d4.
            const aiMatrix4x4& m = node->mTransformation;
            entry["matrix"] = {m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2,
                               m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4, m.d4};
        }
        if (node->mNumMeshes > 0) {
            // The size is read before the mesh is added, so it is the index that the new entry
            // will have.
            const auto [mesh, isNew] =
                meshOfList.try_emplace({node->mMeshes, node->mMeshes + node->mNumMeshes}, meshes.size());
            if (isNew) {
                json primitives = json::array();
                for (unsigned i = 0; i < node->mNumMeshes; ++i)
                    primitives.push_back(Primitive(*scene.mMeshes[node->mMeshes[i]], buffer));
                meshes.push_back(
                    {{"name", scene.mMeshes[node->mMeshes[0]]->mName.C_Str()}, {"primitives", std::move(primitives)}});
            }
            entry["mesh"] = mesh->second;
        }
        if (node->mNumChildren > 0) {
            json children = json::array();
            for (unsigned i = 0; i < node->mNumChildren; ++i) {
                // A child's index is fixed by reserving an empty object for it, which is filled
                // when the child is taken from the stack. Two children of the root get 1 and 2; 2
                // is taken first, and its own children start at 3.
                children.push_back(nodes.size());
                waiting.emplace_back(node->mChildren[i], nodes.size());
                nodes.push_back(json::object());
            }
            nodes[index]["children"] = std::move(children);
        }
    }
    document["nodes"] = std::move(nodes);
    document["meshes"] = std::move(meshes);
    document["accessors"] = std::move(buffer.accessors);
    document["bufferViews"] = std::move(buffer.views);
    // The data chunk of the binary form must have a length divisible by four. Padding comes before
    // the length is stated, so both agree.
    buffer.bytes.resize((buffer.bytes.size() + 3) / 4 * 4, '\0');
    document["buffers"] = {{{"byteLength", buffer.bytes.size()}}};

    if (!binary) {
        // The byte array only borrows the buffer's memory, which is fine as it is encoded within
        // the same statement.
        const QByteArray base64 = QByteArray::fromRawData(buffer.bytes.data(), int(buffer.bytes.size())).toBase64();
        document["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64.toStdString();
        return document.dump(2);
    }
    std::string text = document.dump();
    // JSON is padded with spaces, which a parser skips; zero bytes would make it invalid.
    text.resize((text.size() + 3) / 4 * 4, ' ');
    std::string file = "glTF";
    AppendWord(file, kBinaryVersion);
    // The total counts the 12 bytes of the file's header and 8 for each chunk's: 100 bytes of text
    // and 40 of data make 168. The text must be padded before this.
    AppendWord(file, std::uint32_t(12 + 8 + text.size() + 8 + buffer.bytes.size()));
    AppendWord(file, std::uint32_t(text.size()));
    AppendWord(file, kJsonChunk);
    file += text;
    // The buffer has no address in this form, which tells a reader to take its bytes from this
    // second chunk.
    AppendWord(file, std::uint32_t(buffer.bytes.size()));
    AppendWord(file, kBinaryChunk);
    file += buffer.bytes;
    return file;
}

} // namespace Velmo::Files
