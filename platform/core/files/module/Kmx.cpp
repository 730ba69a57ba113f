#include "core/files/module/SceneLibrary.h"

#include "core/files/ImportedModel.h"
#include "core/files/module/ExportScene.h"
#include "core/files/module/Gltf.h"
#include "core/system/BoundedJson.h"
#include "core/system/FileSystem.h"
#include "gryph/Units.h"
#include "gryph/model/Elements.h"
#include "gryph/topology/Topology.h"
#include "lingvel/I18N.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>

#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Velmo::Files::SceneLibrary {
namespace {

using namespace Gryph;
using json = nlohmann::json;

constexpr char kBinaryMagic[] = "glTF";
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;

/// The string under the key, or an empty one.
std::string Text(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::uint32_t ReadWord(const std::string& bytes, std::size_t at) {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return word;
}

/// The JSON chunk of a binary file, or nothing if the file is too short to hold it.
std::string BinaryJson(const std::string& bytes) {
    if (bytes.size() < kHeaderSize + kChunkHeaderSize)
        return {};
    const std::uint32_t length = ReadWord(bytes, kHeaderSize);
    return length > bytes.size() - kHeaderSize - kChunkHeaderSize
               ? std::string()
               : bytes.substr(kHeaderSize + kChunkHeaderSize, length);
}

/// No real file nests its nodes this deeply; the reader walks them by recursion.
constexpr std::size_t kMaximumNodeDepth = 256;
/// The reader copies a node, and its mesh, wherever the node is used. A file may use its parts this many times over, or
/// make this many nodes and points in all, whichever is more; one that holds as much itself has paid for it in size.
constexpr double kLargestReuse = 4;
constexpr double kMaximumExpandedNodes = 100'000;
constexpr double kMaximumExpandedPoints = 10'000'000;

/// The array under the key, or an empty one.
const json& ArrayIn(const json& object, const char* key) {
    static const json kEmpty = json::array();
    const auto found = object.is_object() ? object.find(key) : object.end();
    return found != object.end() && found->is_array() ? *found : kEmpty;
}

/// The index under the key, if it is one into a list of that size.
std::optional<std::size_t> IndexIn(const json& object, const char* key, std::size_t size) {
    const auto found = object.is_object() ? object.find(key) : object.end();
    if (found == object.end() || !found->is_number_unsigned() || found->get<std::uint64_t>() >= size)
        return std::nullopt;
    return found->get<std::size_t>();
}

/// The points of one copy of the mesh.
double MeshPoints(const json& document, const json& mesh) {
    const json& accessors = ArrayIn(document, "accessors");
    double points = 0;
    for (const json& primitive : ArrayIn(mesh, "primitives")) {
        const auto attributes = primitive.is_object() ? primitive.find("attributes") : primitive.end();
        if (attributes == primitive.end())
            continue;
        if (const auto position = IndexIn(*attributes, "POSITION", accessors.size()))
            points += accessors[*position].is_object() ? accessors[*position].value("count", 0.0) : 0.0;
    }
    return points;
}

/// Refuses a node tree that would overflow the reader's stack, or whose shared nodes would fill the memory once
/// copied wherever they are used. A node that holds itself is refused too. Walks the nodes without recursion.
void RequireReasonableNodes(const json& document) {
    const json& nodes = ArrayIn(document, "nodes");
    const json& meshes = ArrayIn(document, "meshes");
    struct Expanded {
        std::size_t depth = 0;
        double nodes = 0;
        double points = 0;
    };
    enum class State { kNew, kOpen, kDone };
    std::vector<State> states(nodes.size(), State::kNew);
    std::vector<Expanded> expanded(nodes.size());
    std::vector<bool> isChild(nodes.size(), false);
    for (std::size_t root = 0; root < nodes.size(); ++root) {
        std::vector<std::size_t> stack{root};
        while (!stack.empty()) {
            const std::size_t node = stack.back();
            if (states[node] == State::kDone) {
                stack.pop_back();
                continue;
            }
            const json& children = ArrayIn(nodes[node], "children");
            if (states[node] == State::kNew) {
                states[node] = State::kOpen;
                for (const json& child : children)
                    if (child.is_number_unsigned() && child.get<std::uint64_t>() < nodes.size()) {
                        const auto index = child.get<std::size_t>();
                        if (states[index] == State::kOpen)
                            throw Error(Tr("The file is damaged: a node holds itself."));
                        isChild[index] = true;
                        if (states[index] == State::kNew)
                            stack.push_back(index);
                    }
                continue;
            }
            Expanded& here = expanded[node];
            here = {1, 1, 0};
            if (const auto mesh = IndexIn(nodes[node], "mesh", meshes.size()))
                here.points = MeshPoints(document, meshes[*mesh]);
            for (const json& child : children)
                if (child.is_number_unsigned() && child.get<std::uint64_t>() < nodes.size()) {
                    const Expanded& below = expanded[child.get<std::size_t>()];
                    here.depth = std::max(here.depth, below.depth + 1);
                    here.nodes += below.nodes;
                    here.points += below.points;
                }
            if (here.depth > kMaximumNodeDepth)
                throw Error(QTr("The file's nodes are nested more than %1 deep, which no real model is.")
                                .arg(kMaximumNodeDepth)
                                .toStdString());
            states[node] = State::kDone;
            stack.pop_back();
        }
    }
    Expanded total;
    for (std::size_t node = 0; node < nodes.size(); ++node)
        if (!isChild[node]) {
            total.nodes += expanded[node].nodes;
            total.points += expanded[node].points;
        }
    double ownPoints = 0;
    for (const json& mesh : meshes)
        ownPoints += MeshPoints(document, mesh);
    if (total.nodes > std::max(kMaximumExpandedNodes, kLargestReuse * double(nodes.size())) ||
        total.points > std::max(kMaximumExpandedPoints, kLargestReuse * ownPoints))
        throw Error(QTr("The file uses its parts so many times over that they would make more than %1 objects or %2 "
                        "points.")
                        .arg(kMaximumExpandedNodes, 0, 'f', 0)
                        .arg(kMaximumExpandedPoints, 0, 'f', 0)
                        .toStdString());
}

/// Checks what the reader cannot be trusted with, and answers the file's JSON. The reader would fetch any other file
/// that the scene names, so a KMX file must carry all of its data.
json RequireReadable(const std::string& text, bool binary, std::uint32_t binaryVersion) {
    const json document = ParseBoundedJson(text);
    if (!document.is_object())
        throw Error(Tr("The file is damaged, or is no KMX file."));
    const auto asset = document.find("asset");
    const std::string version = asset != document.end() && asset->is_object() ? Text(*asset, "version") : "";
    if ((binary && binaryVersion != 2) || (!binary && !version.starts_with("2.")))
        throw Error(Tr("The file is of an older kind of KMX (glTF 1), which Velmo does not read."));
    RequireReasonableNodes(document);
    for (const char* list : {"buffers", "images"})
        if (const auto found = document.find(list); found != document.end() && found->is_array())
            for (const json& entry : *found)
                if (entry.is_object() && entry.contains("uri") &&
                    !(entry["uri"].is_string() && entry["uri"].get<std::string>().starts_with("data:")))
                    throw Error(Tr("The file names other files, which a KMX file may not."));
    return document;
}

/// From the file's metres, Y up, to feet, Z up.
Point3d ToSketch(const aiVector3D& point) {
    return {point.x / kMetersPerFoot, -point.z / kMetersPerFoot, point.y / kMetersPerFoot};
}

/// A placement in the file as one in the sketch: the same turn and scale about the sketch's axes, and the offset in
/// feet.
Transf3d ToSketch(const aiMatrix4x4& placement) {
    // The sketch's axes as the file's: X, then -Z, then Y.
    constexpr int kAxis[3] = {0, 2, 1};
    constexpr double kSign[3] = {1, -1, 1};
    Transf3d transform;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            transform.values[row * 4 + column] =
                kSign[row] * kSign[column] * double(placement[kAxis[row]][kAxis[column]]);
        transform.values[row * 4 + 3] = kSign[row] * double(placement[kAxis[row]][3]) / kMetersPerFoot;
    }
    return transform;
}

/// The node of the file that each node of the scene copies, as the reader lays them out: the scene's one root node is
/// the root, several hang below a root of its own, and each node's children follow the file's. Empty where the scene
/// is laid out otherwise.
std::unordered_map<const aiNode*, std::size_t> FileNodes(const aiScene& scene, const json& document) {
    const json& scenes = ArrayIn(document, "scenes");
    const json& nodes = ArrayIn(document, "nodes");
    const std::size_t chosen = IndexIn(document, "scene", scenes.size()).value_or(0);
    const json& roots = chosen < scenes.size() ? ArrayIn(scenes[chosen], "nodes") : ArrayIn(json(), "nodes");
    std::vector<std::pair<const aiNode*, const json*>> open;
    if (roots.size() == 1)
        open.emplace_back(scene.mRootNode, &roots[0]);
    else if (roots.size() == scene.mRootNode->mNumChildren)
        for (unsigned i = 0; i < scene.mRootNode->mNumChildren; ++i)
            open.emplace_back(scene.mRootNode->mChildren[i], &roots[i]);
    std::unordered_map<const aiNode*, std::size_t> found;
    while (!open.empty()) {
        const auto [node, index] = open.back();
        open.pop_back();
        if (!index->is_number_unsigned() || index->get<std::uint64_t>() >= nodes.size())
            return {};
        const json& children = ArrayIn(nodes[index->get<std::size_t>()], "children");
        if (children.size() != node->mNumChildren)
            return {};
        found[node] = index->get<std::size_t>();
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            open.emplace_back(node->mChildren[i], &children[i]);
    }
    return found;
}

/// Builds the model from the scene. A node of the file that several nodes hold is kept once, as a group that each of
/// them places, and so is a mesh that several nodes use; a node that squashes one flat gets a copy of its own.
class SceneReader {
public:
    SceneReader(const aiScene& scene, const json& document)
        : scene(scene), document(document), fileNodes(FileNodes(scene, document)), uses(scene.mNumMeshes, 0) {
        // How many places of the file hold each node: its own, or the scene's list of roots.
        std::vector<unsigned> holders(ArrayIn(document, "nodes").size(), 0);
        std::unordered_set<std::size_t> seen;
        for (const auto& [node, index] : fileNodes) {
            if (!fileNodes.contains(node->mParent))
                ++holders[index];
            if (seen.insert(index).second)
                for (unsigned i = 0; i < node->mNumChildren; ++i)
                    ++holders[fileNodes.at(node->mChildren[i])];
        }
        // A node that holds no mesh, however deep, makes no group.
        std::vector<bool> holdsMesh(holders.size(), false);
        for (const auto& [node, index] : fileNodes)
            if (node->mNumMeshes > 0)
                for (const aiNode* up = node; fileNodes.contains(up) && !holdsMesh[fileNodes.at(up)]; up = up->mParent)
                    holdsMesh[fileNodes.at(up)] = true;
        for (const auto& [node, index] : fileNodes)
            if (holders[index] > 1 && holdsMesh[index])
                sharedNodes.insert(node);
        Walk(nullptr, [&](const aiNode& node, const aiMatrix4x4&, History*) {
            for (unsigned i = 0; i < node.mNumMeshes; ++i)
                ++uses[node.mMeshes[i]];
        });
    }

    void Read() {
        Walk(&model.Root(), [&](const aiNode& node, const aiMatrix4x4& transform, History* target) {
            for (unsigned i = 0; i < node.mNumMeshes; ++i)
                ReadMesh(node.mMeshes[i], transform, node.mName.C_Str(), *target);
        });
    }

    Document::Content Finish() { return model.Finish(); }

private:
    using Visit = std::function<void(const aiNode&, const aiMatrix4x4&, History*)>;

    /// Visits each node that the model holds, parents first, with its placement in the history that holds it: below
    /// the root, and below the first copy of each shared node, which makes its group. With a target, places the
    /// group of each shared node.
    void Walk(History* root, const Visit& visit) {
        struct Open {
            const aiNode* node;
            aiMatrix4x4 transform;
            History* target;
            bool isDefinition;
        };
        std::unordered_map<std::size_t, History*> groups;
        std::vector<Open> open{{scene.mRootNode, scene.mRootNode->mTransformation, root, false}};
        while (!open.empty()) {
            const Open here = open.back();
            open.pop_back();
            if (!here.isDefinition && sharedNodes.contains(here.node)) {
                if (const Transf3d placement = ToSketch(here.transform); placement.isInvertible()) {
                    const auto [group, isNew] = groups.try_emplace(fileNodes.at(here.node), nullptr);
                    if (isNew) {
                        group->second = root ? &NewDefinition(group->first) : nullptr;
                        open.push_back({here.node, aiMatrix4x4(), group->second, true});
                    }
                    if (root)
                        here.target->Add(MakeRecord(InstanceData{placement}),
                                         AddGroup(*here.target, group->second->Id()));
                    continue;
                }
            }
            visit(*here.node, here.transform, here.target);
            for (unsigned i = here.node->mNumChildren; i-- > 0;) {
                const aiNode* child = here.node->mChildren[i];
                open.push_back({child, here.transform * child->mTransformation, here.target, false});
            }
        }
    }

    /// The empty group of a shared node, named after it, or after its mesh.
    History& NewDefinition(std::size_t node) {
        const json& record = ArrayIn(document, "nodes")[node];
        std::string name = Text(record, "name");
        if (const auto mesh = IndexIn(record, "mesh", ArrayIn(document, "meshes").size()); name.empty() && mesh)
            name = Text(ArrayIn(document, "meshes")[*mesh], "name");
        History& shared = model.Root().GetModel().CreateHistory();
        FamilyInformationData family;
        family.name = name;
        SetAttribute(shared, INVALID_ID, family);
        return shared;
    }

    void ReadMesh(unsigned index, const aiMatrix4x4& transform, const std::string& nodeName, History& target) {
        const aiMesh& mesh = *scene.mMeshes[index];
        std::vector<std::uint32_t> indices;
        for (unsigned i = 0; i < mesh.mNumFaces; ++i)
            if (const aiFace& face = mesh.mFaces[i]; face.mNumIndices == 3)
                indices.insert(indices.end(), face.mIndices, face.mIndices + 3);
        if (indices.empty())
            return;
        const std::string name = mesh.mName.length ? mesh.mName.C_Str() : nodeName;
        const Transf3d placement = ToSketch(transform);
        if (uses[index] < 2 || !placement.isInvertible()) {
            model.AddMesh(target, MakeRecord(MeshData{SketchPoints(mesh, transform), std::move(indices)}), name,
                          MaterialOf(mesh.mMaterialIndex));
            return;
        }
        auto [definition, isNew] = definitions.try_emplace(index, INVALID_ID);
        if (isNew) {
            History& shared = model.Root().GetModel().CreateHistory();
            FamilyInformationData family;
            family.name = name;
            SetAttribute(shared, INVALID_ID, family);
            model.AddMesh(shared, MakeRecord(MeshData{SketchPoints(mesh, aiMatrix4x4()), std::move(indices)}), name,
                          MaterialOf(mesh.mMaterialIndex));
            definition->second = shared.Id();
        }
        target.Add(MakeRecord(InstanceData{placement}), AddGroup(target, definition->second));
    }

    static std::vector<double> SketchPoints(const aiMesh& mesh, const aiMatrix4x4& transform) {
        std::vector<double> points;
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
            const Point3d point = ToSketch(transform * mesh.mVertices[i]);
            if (!point.isFinite())
                throw Error(Tr("A number is missing or damaged."));
            points.insert(points.end(), {point.x, point.y, point.z});
        }
        return points;
    }

    ObjectID MaterialOf(unsigned index) {
        if (index >= scene.mNumMaterials)
            return INVALID_ID;
        const auto [entry, isNew] = materials.try_emplace(index, INVALID_ID);
        if (isNew) {
            const aiMaterial& material = *scene.mMaterials[index];
            aiColor4D color(1, 1, 1, 1);
            if (material.Get(AI_MATKEY_BASE_COLOR, color) != aiReturn_SUCCESS)
                material.Get(AI_MATKEY_COLOR_DIFFUSE, color);
            const auto channel = [](float value) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
            };
            MaterialData data{material.GetName().C_Str()};
            data.color = {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
            entry->second = model.AddMaterial(std::move(data), {});
        }
        return entry->second;
    }

    const aiScene& scene;
    const json& document;
    /// Empty when the scene's nodes cannot be told apart, so that each copy is read.
    const std::unordered_map<const aiNode*, std::size_t> fileNodes;
    /// The copies of the file's nodes that more than one place holds.
    std::unordered_set<const aiNode*> sharedNodes;
    /// How many nodes that the model holds hold each mesh.
    std::vector<unsigned> uses;
    ImportedModel model;
    std::map<unsigned, ObjectID> materials;
    /// The group definition of each mesh that is kept once.
    std::map<unsigned, HistoryID> definitions;
};

} // namespace

Document::Content ReadKmx(const ReadRequest& request) {
    const std::string bytes = ReadBytes(request.path);
    const bool binary = bytes.starts_with(kBinaryMagic);
    const json document =
        RequireReadable(binary ? BinaryJson(bytes) : bytes, binary, bytes.size() >= 8 ? ReadWord(bytes, 4) : 0);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(
        bytes.data(), bytes.size(), aiProcess_Triangulate | aiProcess_ValidateDataStructure, binary ? "glb" : "gltf");
    if (!scene || !scene->mRootNode) {
        const std::string reason = importer.GetErrorString();
        // The reader turns what it throws into its text.
        if (reason.find("bad_alloc") != std::string::npos)
            throw Error(Tr("There is not enough memory to read the file."));
        throw Error(Tr("The file is damaged, or is no KMX file: ") + reason);
    }
    SceneReader reader(*scene, document);
    reader.Read();
    return reader.Finish();
}

void WriteKmx(const WriteRequest& request) {
    const KmxExportOptions defaults;
    const auto* chosen = dynamic_cast<const KmxExportOptions*>(request.options);
    const KmxExportOptions& options = chosen ? *chosen : defaults;
    const auto scene = BuildExportScene(request, {.backfaces = options.generateBackfaces});
    const std::string bytes = WriteGltf(*scene, !options.ascii, {{"kmxVersion", options.version}});
    WriteBytes(request.path, [&](std::ostream& out) { out << bytes; });
}

std::string MakeKmxBinary(const WriteRequest& request) {
    return WriteGltf(*BuildExportScene(request, {}), true, {{"kmxVersion", KmxExportOptions().version}});
}

} // namespace Velmo::Files::SceneLibrary
