/*
 * Builds an Assimp scene from a model and has the library write it in one of its formats. A walk
 * over the placements adds a node for an instance and gives the meshes of a shape to the node
 * around it; MeshMaker sorts the triangles by material, and Materials numbers the materials as
 * they are first asked for. Nodes, meshes and materials refer to each other by index, so the lists
 * they are gathered in must keep their order until they become the scene's arrays at the end. The
 * finished scene is exported into a temporary folder and read back, so that the caller can amend
 * the bytes before they reach their destination.
 */
#include "core/files/module/ExportScene.h"

#include "core/files/ExportWalk.h"
#include "core/system/FileSystem.h"
#include "gryph/Units.h"
#include "gryph/model/Placements.h"
#include "lingvel/I18N.h"

#include <assimp/Exporter.hpp>
#include <assimp/material.h>

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstring>
#include <numbers>
#include <tuple>

namespace Velmo::Files {
namespace {

using namespace Gryph;

constexpr double kFullChannel = 255;

// With 12 units to the foot, an offset of 2 feet becomes 24, while the rotation and scale in the
// other columns stay as they are.
aiMatrix4x4 ToMatrix(const Transf3d& transform, double unitsPerFoot) {
    aiMatrix4x4 matrix;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            matrix[row][column] = static_cast<ai_real>(transform(row, column));
    // The scene's numbers are in the sketch's unit, and a uniform scaling commutes with all but the offset.
    for (int row = 0; row < 3; ++row)
        matrix[row][3] *= static_cast<ai_real>(unitsPerFoot);
    return matrix;
}

// Moves the pointers into a new array, the form in which Assimp's scene and nodes own and later
// delete what they hold. The vector is left empty, so nothing is listed by two owners; an empty
// one gives null and a count of 0.
template <typename T>
T** Array(std::vector<T*>& items, unsigned& count) {
    count = static_cast<unsigned>(items.size());
    if (items.empty())
        return nullptr;
    T** array = new T*[items.size()];
    std::ranges::copy(items, array);
    items.clear();
    return array;
}

/// The materials that faces use, in the scene's list; the first is for faces without one.
class Materials {
public:
    // Adding INVALID_ID first reserves index 0 for the default material. The call stands in the
    // body because Add needs the lists below to be constructed already.
    explicit Materials(const History& root) : root(root) { Add(INVALID_ID); }

    // A material enters the list when it is first asked for, so apart from the default one, those
    // that no patch uses are left out of the scene.
    unsigned IndexOf(ObjectID material) {
        const auto found = indices.find(material);
        return found != indices.end() ? found->second : Add(material);
    }

    /// Hands the materials and textures over to the scene.
    void MoveTo(aiScene& scene) {
        // Call this once, after the last mesh is made: the lists are emptied here while `indices`
        // still holds the old numbers.
        scene.mMaterials = Array(materials, scene.mNumMaterials);
        scene.mTextures = Array(textures, scene.mNumTextures);
    }

    /// The texture's size of one tile, in feet, which UVs are divided by.
    Vector2d TileOf(ObjectID material) const {
        return material == INVALID_ID ? Vector2d{1, 1} : root.DataOf<MaterialData>(material).scale;
    }

private:
    unsigned Add(ObjectID material) {
        const MaterialData data =
            material == INVALID_ID ? MaterialData{"Default"} : root.DataOf<MaterialData>(material);
        auto* result = new aiMaterial;
        // A material without a name is called after its id, so id 7 becomes "Material7".
        const aiString name(data.name.empty() ? "Material" + std::to_string(material) : data.name);
        result->AddProperty(&name, AI_MATKEY_NAME);
        // Channels go from 0 to 255 in the model and from 0 to 1 in Assimp, so 51 becomes 0.2.
        const aiColor4D color(data.color.r / kFullChannel, data.color.g / kFullChannel, data.color.b / kFullChannel,
                              data.color.a / kFullChannel);
        // The color is stored under both keys because readers of the scene differ in which one
        // they look up; the glTF writer tries the base color first and falls back to the diffuse
        // one.
        result->AddProperty(&color, 1, AI_MATKEY_COLOR_DIFFUSE);
        result->AddProperty(&color, 1, AI_MATKEY_BASE_COLOR);
        const ai_real opacity = color.a;
        result->AddProperty(&opacity, 1, AI_MATKEY_OPACITY);
        if (const TextureData* texture = FindColorTexture(root, material)) {
            // Assimp refers to an embedded texture by "*" and its index in the scene's list. The
            // size is read before the texture is added, so the first one is "*0".
            const aiString reference("*" + std::to_string(textures.size()));
            result->AddProperty(&reference, AI_MATKEY_TEXTURE_DIFFUSE(0));
            result->AddProperty(&reference, AI_MATKEY_TEXTURE(aiTextureType_BASE_COLOR, 0));
            textures.push_back(MakeTexture(*texture));
        }
        materials.push_back(result);
        return indices[material] = static_cast<unsigned>(materials.size() - 1);
    }

    static aiTexture* MakeTexture(const TextureData& data) {
        QByteArray bytes(data.bytes.data(), static_cast<int>(data.bytes.size()));
        QBuffer buffer(&bytes);
        // The picture's format is detected from its bytes, as nothing else here states it. Qt says
        // "jpeg" where Assimp's hint is "jpg", and the glTF writer relies on that hint for the
        // MIME type.
        std::string format = QImageReader(&buffer).format().toStdString();
        if (format == "jpeg")
            format = "jpg";
        auto* texture = new aiTexture;
        // A height of 0 tells Assimp that the data is a compressed picture file and that the width
        // is its length in bytes, not in pixels.
        texture->mWidth = static_cast<unsigned>(bytes.size());
        texture->mHeight = 0;
        texture->pcData = reinterpret_cast<aiTexel*>(new char[bytes.size()]);
        std::memcpy(texture->pcData, bytes.constData(), bytes.size());
        // Copying one byte less than the field holds leaves its last byte at the zero set by the
        // constructor, so the hint stays terminated.
        std::strncpy(texture->achFormatHint, format.c_str(), sizeof texture->achFormatHint - 1);
        return texture;
    }

    const History& root;
    std::map<ObjectID, unsigned> indices;
    std::vector<aiMaterial*> materials;
    std::vector<aiTexture*> textures;
};

/// Turns the triangles of one shape into a mesh for each material.
class MeshMaker {
public:
    MeshMaker(Materials& materials, const ExportSceneOptions& options, double unitsPerFoot)
        : materials(materials), options(options), unitsPerFoot(unitsPerFoot) {}

    // Patches that end up with the same material share a mesh. A front without a material takes
    // the inherited one, and a back without one takes whatever the front got. The map is ordered,
    // so the meshes come out by rising material index.
    std::vector<aiMesh*> Make(const Tessellation& geometry, ObjectID inheritedMaterial, const std::string& name) {
        std::map<unsigned, Triangles> byMaterial;
        for (const Tessellation::Patch& patch : geometry.patches) {
            const ObjectID front = patch.frontMaterial == INVALID_ID ? inheritedMaterial : patch.frontMaterial;
            Add(byMaterial[materials.IndexOf(front)], geometry, patch, front, false);
            if (options.backfaces) {
                const ObjectID back = patch.backMaterial == INVALID_ID ? front : patch.backMaterial;
                Add(byMaterial[materials.IndexOf(back)], geometry, patch, back, true);
            }
        }
        // A patch with fewer than three indices can leave a material without faces, and no mesh is
        // made for that.
        std::vector<aiMesh*> meshes;
        for (auto& [material, triangles] : byMaterial)
            if (!triangles.faces.empty())
                meshes.push_back(triangles.MakeMesh(material, name));
        return meshes;
    }

private:
    struct Triangles {
        // These lists run in parallel: a point and its normal have the same position, and `uvs` is
        // either as long as `points` or empty. The faces hold positions in them.
        std::vector<aiVector3D> points, normals, uvs;
        std::vector<std::array<unsigned, 3>> faces;

        aiMesh* MakeMesh(unsigned material, const std::string& name) {
            auto* mesh = new aiMesh;
            mesh->mName = name;
            mesh->mMaterialIndex = material;
            mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
            mesh->mNumVertices = static_cast<unsigned>(points.size());
            mesh->mVertices = Copy(points);
            mesh->mNormals = Copy(normals);
            if (!uvs.empty()) {
                mesh->mTextureCoords[0] = Copy(uvs);
                // Assimp keeps UVs in three-part vectors; this says that only the first two count.
                mesh->mNumUVComponents[0] = 2;
            }
            mesh->mNumFaces = static_cast<unsigned>(faces.size());
            mesh->mFaces = new aiFace[faces.size()];
            for (std::size_t i = 0; i < faces.size(); ++i) {
                mesh->mFaces[i].mNumIndices = 3;
                mesh->mFaces[i].mIndices = new unsigned[3]{faces[i][0], faces[i][1], faces[i][2]};
            }
            return mesh;
        }

        static aiVector3D* Copy(const std::vector<aiVector3D>& values) {
            auto* copy = new aiVector3D[values.size()];
            std::ranges::copy(values, copy);
            return copy;
        }
    };

    // Adds one side of a patch to the triangles of its material. The back has corners of its own,
    // since its normals point the other way and its UVs and tile size may differ.
    void Add(Triangles& triangles, const Tessellation& geometry, const Tessellation::Patch& patch, ObjectID material,
             bool back) const {
        // UVs that already count tiles are left alone. Otherwise they are divided by the tile, so
        // a coordinate of 3 on a tile of 1.5 becomes 2 repeats.
        const Vector2d tile = geometry.uvsInTiles ? Vector2d{1, 1} : materials.TileOf(material);
        const auto& uvSource = back && !geometry.backUvs.empty() ? geometry.backUvs : geometry.uvs;
        // Maps a corner of the tessellation to its vertex in the mesh. It lasts for one call, so
        // triangles share vertices within a patch but not across patches.
        std::map<std::uint32_t, unsigned> numbers;
        const auto number = [&](std::uint32_t corner) {
            // A new corner gets the next free position: with 10 points in the mesh it becomes
            // vertex 10. A known corner keeps its number and adds nothing.
            const auto [entry, isNew] = numbers.try_emplace(corner, static_cast<unsigned>(triangles.points.size()));
            if (isNew) {
                const Point3d point = geometry.points[corner];
                triangles.points.emplace_back(point.x * unitsPerFoot, point.y * unitsPerFoot, point.z * unitsPerFoot);
                const Vector3d normal = corner < geometry.normals.size() ? geometry.normals[corner] : Vector3d{};
                const double sign = back ? -1 : 1;
                triangles.normals.emplace_back(sign * normal.x, sign * normal.y, sign * normal.z);
                // When there are UVs but this corner lies beyond them, a zero pair fills the gap,
                // so that the list stays in step with the points.
                if (corner < uvSource.size())
                    triangles.uvs.emplace_back(uvSource[corner].x / tile.x, uvSource[corner].y / tile.y, 0);
                else if (!triangles.uvs.empty() || !uvSource.empty())
                    triangles.uvs.emplace_back(0, 0, 0);
            }
            return entry->second;
        };
        // Indices left over after the last full triangle are ignored: a count of 7 gives two
        // triangles.
        for (std::uint32_t i = patch.firstIndex; i + 3 <= patch.firstIndex + patch.indexCount; i += 3) {
            const std::uint32_t a = geometry.indices[i], b = geometry.indices[i + 1], c = geometry.indices[i + 2];
            // Swapping the last two corners reverses the winding, so that the back face agrees
            // with its negated normals.
            triangles.faces.push_back(back ? std::array{number(a), number(c), number(b)}
                                           : std::array{number(a), number(b), number(c)});
        }
        // One mesh cannot have UVs for some vertices only. If an earlier side came without them,
        // say 3 UVs for 6 points, all are dropped, and later additions cannot bring the count
        // level again.
        if (triangles.uvs.size() != triangles.points.size())
            triangles.uvs.clear();
    }

    // Both references must outlive the maker; `materials` grows while meshes are made.
    Materials& materials;
    const ExportSceneOptions& options;
    const double unitsPerFoot;
};

/// Gives the node its children and meshes, which it then owns.
struct NodeContent {
    aiNode* node;
    // Children and mesh indices are gathered here because a node takes arrays of a fixed size,
    // which is known only after the walk.
    std::vector<aiNode*> children;
    std::vector<unsigned> meshes;
};

} // namespace

// Walks the model once to collect nodes and meshes, then turns the collected lists into the arrays
// that the scene owns. Throws when no shape gives a face.
std::unique_ptr<aiScene> BuildExportScene(const WriteRequest& request, const ExportSceneOptions& options) {
    auto scene = std::make_unique<aiScene>();
    const History& root = request.model.Root();
    Materials materials(root);
    MeshMaker maker(materials, options, request.unitsPerFoot);
    std::vector<aiMesh*> meshes;

    auto* sceneRoot = new aiNode("Model");
    if (options.upright) {
        // A quarter turn back about X takes Z up (0, 0, 1) to Y up (0, 1, 0). The scaling takes
        // the sketch's unit to metres: one foot is `unitsPerFoot` units and must come out as
        // kMetersPerFoot. There is no offset to convert, hence the 1.
        const auto turn = Transf3d::rotation({{}, {1, 0, 0}}, -std::numbers::pi / 2);
        sceneRoot->mTransformation = ToMatrix(turn * Transf3d::scaling({}, kMetersPerFoot / request.unitsPerFoot), 1);
    }
    // The empty path stands for the model itself, so shapes outside any group land on the root
    // node.
    std::map<GroupInstancePath, NodeContent> contents{{GroupInstancePath{}, {sceneRoot}}};
    /// The scene's meshes of each shape by its history, its id and the material that it inherits.
    std::map<std::tuple<HistoryID, ObjectID, ObjectID>, std::vector<unsigned>> madeOnce;

    VisitPlacements(root, [&](const Placement& placement) {
        if (IsSectionPlane(placement.history, placement.element))
            return false;
        // A parent must have been visited before what it contains, or `at` throws. The reference
        // survives the emplace below, as a std::map does not move its entries.
        NodeContent& parent = contents.at(placement.path.Parent());
        const std::string name = ExportedName(placement.history, placement.element);
        if (const auto* instance = placement.element.TryAs<InstanceData>()) {
            auto* node = new aiNode(name);
            node->mTransformation = ToMatrix(instance->transform, request.unitsPerFoot);
            node->mParent = parent.node;
            parent.children.push_back(node);
            contents.emplace(placement.path, NodeContent{node});
            return true;
        }
        if (placement.element.type != nObjectType::Body && !IsMesh(placement.element.type))
            return true;
        // The instances of a group show the same meshes of its shapes, unless an instance paints them its own way.
        const auto [made, isNew] =
            madeOnce.try_emplace({placement.history.Id(), placement.element.id, placement.inheritedMaterial});
        // A shape that gives no meshes is remembered too, with an empty list, so it is not
        // tessellated again for the next instance.
        if (isNew)
            for (aiMesh* mesh :
                 maker.Make(Tessellate(placement.history, placement.element.id), placement.inheritedMaterial, name)) {
                // The index is taken before the mesh is added and is what the nodes store, so
                // `meshes` must not be reordered or thinned out afterwards.
                made->second.push_back(static_cast<unsigned>(meshes.size()));
                meshes.push_back(mesh);
            }
        parent.meshes.insert(parent.meshes.end(), made->second.begin(), made->second.end());
        return true;
    });
    if (meshes.empty())
        throw Error(Tr("There are no faces to export."));

    for (auto& [path, content] : contents) {
        content.node->mChildren = Array(content.children, content.node->mNumChildren);
        content.node->mNumMeshes = static_cast<unsigned>(content.meshes.size());
        content.node->mMeshes = new unsigned[content.meshes.size()];
        std::ranges::copy(content.meshes, content.node->mMeshes);
    }
    // From here on the scene owns the whole tree of nodes and deletes it with itself.
    scene->mRootNode = sceneRoot;
    scene->mMeshes = Array(meshes, scene->mNumMeshes);
    // This has to follow the walk, as making meshes is what adds materials and textures.
    materials.MoveTo(*scene);
    return scene;
}

SceneFiles ExportSceneFiles(const aiScene& scene, const char* formatId, const std::string& fileName) {
    // The library names the files that it adds after the main one, so it writes them all where nothing else is.
    const QTemporaryDir staging;
    if (!staging.isValid())
        throw Error(Tr("The file cannot be written."));
    Assimp::Exporter exporter;
    if (exporter.Export(&scene, formatId, staging.filePath(QString::fromStdString(fileName)).toStdString()) !=
        aiReturn_SUCCESS)
        throw Error(Tr("The file cannot be written: ") + exporter.GetErrorString());
    SceneFiles files;
    // Only files directly in the folder are collected, all read into memory before the temporary
    // folder is deleted at the end of the function.
    for (const QString& name : QDir(staging.path()).entryList(QDir::Files)) {
        auto bytes = FileSystem::ReadFile(staging.filePath(name).toStdString());
        if (!bytes)
            throw Error(Tr("The file cannot be written."));
        // The main file is known by the name it was exported under; whatever else the library left
        // there belongs beside it.
        if (name.toStdString() == fileName)
            files.main = std::move(*bytes);
        else
            files.others.emplace(name.toStdString(), std::move(*bytes));
    }
    return files;
}

void ExportScene(const aiScene& scene, const char* formatId, const std::string& path,
                 const std::function<void(SceneFiles& files)>& amend) {
    SceneFiles files = ExportSceneFiles(scene, formatId, FileSystem::GetFileName(path));
    // Amending comes before the first write, so an exception from it leaves the destination
    // untouched.
    if (amend)
        amend(files);
    const std::string folder = FileSystem::GetParentFolder(path);
    for (const auto& [name, bytes] : files.others)
        WriteBytes(FileSystem::PathJoin({folder, name}), [&](std::ostream& out) { out << bytes; });
    // The main file goes last, when the files that it may refer to are already in place.
    WriteBytes(path, [&](std::ostream& out) { out << files.main; });
}

} // namespace Velmo::Files
