/*
 * Keeps the sample collections as a tree of nodes that is read from disk piece by piece. Asking
 * for children queues a task on the GUI thread, which reads them if needed and answers with a
 * loaded or failed message. Callers hold only ids, and each call looks its id up again, so an id
 * whose node is gone is simply not found. Reading again replaces everything below a node, and the
 * new nodes get new ids. Material data is not kept in the tree but read from its file on request;
 * only the preview picture is stored.
 */
#include "core/materials/SampleMaterials.h"

#include "core/app/Area.h"
#include "core/materials/MaterialFile.h"
#include "core/materials/SampleMaterialsDirectories.h"
#include "core/messages/GuiThread.h"
#include "core/messages/MessageListener.h"
#include "core/system/FileSystem.h"
#include "gryph/Result.h"
#include "gryph/model/Transaction.h"
#include "lingvel/I18N.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <optional>

namespace Velmo {

namespace {

json LoadedToJson(const MessagePayloadStruct& payload) {
    const auto& [node, children] = kSampleMaterialsNodeLoaded.extract(payload);
    return {{"node", node}, {"children", children}};
}

json FailedToJson(const MessagePayloadStruct& payload) {
    const auto& [node, message] = kSampleMaterialsNodeLoadFailed.extract(payload);
    return {{"node", node}, {"message", message}};
}

} // namespace

VELMO_DEFINE_MESSAGE(kSampleMaterialsNodeLoaded, LoadedToJson);
VELMO_DEFINE_MESSAGE(kSampleMaterialsNodeLoadFailed, FailedToJson);
VELMO_DEFINE_MESSAGE(kSampleMaterialsNodeLoadingStatusChanged);
VELMO_DEFINE_MESSAGE(kMaterialCreatedFromSample);

namespace SampleMaterials {
namespace {

constexpr char kInstalledFolderName[] = "Material Samples";

// The first three kinds can have children; the last two are the materials themselves.
enum class Kind { Root, Folder, SketchFile, MaterialFile, SketchMaterial };

struct Node {
    Kind kind = Kind::Folder;
    SampleNode parent = kNoSampleNode;
    std::string name;
    std::string path;
    /// Of a material in a sketch file: its place in the file's list.
    std::size_t index = 0;
    // Unset means not read yet, while an empty list means read and found empty; only the former
    // sends a request to the disk.
    std::optional<std::vector<SampleNode>> children;
    // Unset until first asked for; empty bytes record that no picture could be made.
    std::optional<std::vector<std::uint8_t>> preview;
};

// Owns the nodes by id. Adding to a std::map moves no other entry, so a pointer to a node stays
// good until that node is erased.
struct Tree {
    std::map<SampleNode, Node> nodes;
    SampleNode root = kNoSampleNode;
    /// Ids count up and fit an int.
    SampleNode next = 1;
    // Requests that still wait for their answer.
    int loading = 0;
    /// Whether the top of the tree has been announced since start-up.
    bool announced = false;
    MessageListener listener;
};

Tree& GetTree() {
    static Tree tree;
    return tree;
}

Node* Find(SampleNode node) {
    auto& nodes = GetTree().nodes;
    const auto found = nodes.find(node);
    return found == nodes.end() ? nullptr : &found->second;
}

SampleNode Add(Node node) {
    Tree& tree = GetTree();
    // The counter never goes back, not even when the tree is cleared, so an old id cannot come to
    // mean a different node.
    const SampleNode id = tree.next++;
    tree.nodes.emplace(id, std::move(node));
    return id;
}

// Removes a node with everything below it, children first, because the list of children goes away
// with the node. It does not touch the parent's list, so callers replace or reset that themselves.
void Forget(SampleNode node) {
    Node* found = Find(node);
    if (!found)
        return;
    if (found->children)
        for (const SampleNode child : *found->children)
            Forget(child);
    GetTree().nodes.erase(node);
}

void ForgetChildren(Node& node) {
    if (!node.children)
        return;
    // The list is taken out before the children go, so the node counts as unread and never lists
    // erased ids.
    const std::vector<SampleNode> children = std::move(*node.children);
    node.children.reset();
    for (const SampleNode child : children)
        Forget(child);
}

std::string NameOf(const QFileInfo& file) {
    // Folders keep their full name, while files lose only the last suffix: a folder "Wood.v2"
    // stays as it is, and "Oak.v2.png" becomes "Oak.v2".
    return (file.isDir() ? file.fileName() : file.completeBaseName()).toStdString();
}

void AddFolder(SampleNode parent, const std::string& path, std::vector<SampleNode>& children) {
    const QFileInfo folder(QString::fromStdString(path));
    children.push_back(Add({.kind = Kind::Folder,
                            .parent = parent,
                            .name = folder.fileName().toStdString(),
                            .path = folder.absoluteFilePath().toStdString()}));
}

/// Reads what a node holds, or throws Gryph::Error with the reason.
std::vector<SampleNode> ReadChildren(SampleNode id) {
    // The id must be in the tree, which the caller has checked.
    const Node node = *Find(id);
    std::vector<SampleNode> children;
    switch (node.kind) {
    case Kind::Root:
        if (QFileInfo(QString::fromStdString(GetInstalledSamplesFolder())).isDir())
            AddFolder(id, GetInstalledSamplesFolder(), children);
        // Linked folders that do not exist at the moment are left out without an error.
        for (const std::string& folder : GetSampleMaterialsDirectories())
            if (QFileInfo(QString::fromStdString(folder)).isDir())
                AddFolder(id, folder, children);
        break;
    case Kind::Folder: {
        const QDir folder(QString::fromStdString(node.path));
        // Without this check a vanished folder would look like an empty one.
        if (!folder.exists())
            throw Gryph::Error(QTr("The folder %1 no longer exists.").arg(node.path.c_str()).toStdString());
        // Sorted by name with folders and files mixed; hidden and unreadable entries are left out.
        for (const QFileInfo& entry :
             folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name)) {
            const std::string path = entry.absoluteFilePath().toStdString();
            // Files that match none of these tests get no node.
            if (entry.isDir())
                children.push_back(Add({.kind = Kind::Folder, .parent = id, .name = NameOf(entry), .path = path}));
            else if (Materials::IsSketchFile(path))
                children.push_back(Add({.kind = Kind::SketchFile, .parent = id, .name = NameOf(entry), .path = path}));
            else if (Materials::IsMaterialFile(path) || Materials::IsMaterialImage(path))
                children.push_back(
                    Add({.kind = Kind::MaterialFile, .parent = id, .name = NameOf(entry), .path = path}));
        }
        break;
    }
    case Kind::SketchFile: {
        const std::vector<Materials::MaterialData> materials = Materials::ReadSketchMaterials(node.path);
        // Only the name and the place in the file are kept; the data is read again when someone
        // asks for it.
        for (std::size_t index = 0; index < materials.size(); ++index)
            children.push_back(Add({.kind = Kind::SketchMaterial,
                                    .parent = id,
                                    .name = materials[index].name,
                                    .path = node.path,
                                    .index = index}));
        break;
    }
    // Single materials have nothing below them, so they are answered as loaded with an empty list.
    default: break;
    }
    return children;
}

// Sends the status only when the count leaves or reaches zero: for two overlapping requests it
// goes 0, 1, 2, 1, 0, with one true at the start and one false at the end.
void SetLoading(int change) {
    Tree& tree = GetTree();
    const bool was = tree.loading > 0;
    tree.loading += change;
    if (was != (tree.loading > 0))
        kSampleMaterialsNodeLoadingStatusChanged.Broadcast(tree.loading > 0);
}

/// Answers later, from the event loop, in the order asked.
void Answer(SampleNode id, bool reread) {
    SetLoading(+1);
    PostToGuiThread([id, reread] {
        // Comes first, so that every way out of the task has already balanced the count.
        SetLoading(-1);
        // Looked up now and not when asked, since the node may have been forgotten while the task
        // waited.
        Node* node = Find(id);
        if (!node) {
            kSampleMaterialsNodeLoadFailed.Broadcast({id, Tr("That sample folder is no longer there.")});
            return;
        }
        // Makes the node unread, so the block below goes to the disk; without it, children already
        // read are answered from the tree.
        if (reread)
            ForgetChildren(*node);
        if (!node->children) {
            std::vector<SampleNode> children;
            // A thrown error becomes a result whose text goes to the user in the failure message.
            const Gryph::Result read = Gryph::Attempt([&] { children = ReadChildren(id); });
            if (!read) {
                for (const SampleNode child : children)
                    Forget(child);
                kSampleMaterialsNodeLoadFailed.Broadcast({id, read.GetErrorString()});
                return;
            }
            Find(id)->children = std::move(children);
        }
        kSampleMaterialsNodeLoaded.Broadcast({id, *Find(id)->children});
    });
}

/// The linked folders changed: the top of the tree is read again, and announced.
void RereadRoot() {
    Tree& tree = GetTree();
    // Forgotten at once and not only in the task, so ids below the root stop resolving right away,
    // and a request already waiting reads the new folders too.
    if (Node* root = Find(tree.root))
        ForgetChildren(*root);
    Answer(tree.root, true);
}

// Only the root is made here, and nothing is read from disk. The root gets a new id at each start.
void Initialize() {
    Tree& tree = GetTree();
    tree.root = Add({.kind = Kind::Root, .name = Tr("Samples")});
    tree.announced = false;
    tree.listener.On(kSampleMaterialsLocationsChanged, RereadRoot);
}

void Terminate() {
    Tree& tree = GetTree();
    MessageBroadcaster::UnsubscribeFromAll(&tree.listener);
    // A task that still waits finds no node afterwards and reports a failure.
    tree.nodes.clear();
    tree.root = kNoSampleNode;
}

} // namespace

SampleNode GetRootNode() {
    return GetTree().root;
}

bool IsValidNode(SampleNode node) {
    return Find(node) != nullptr;
}

bool IsContainerNode(SampleNode node) {
    const Node* found = Find(node);
    // Goes by kind alone, so it also holds for a folder that is empty or not read yet.
    return found && (found->kind == Kind::Root || found->kind == Kind::Folder || found->kind == Kind::SketchFile);
}

bool IsVMDFileNode(SampleNode node) {
    const Node* found = Find(node);
    return found && found->kind == Kind::SketchFile;
}

bool IsMaterialServerNode(SampleNode /*node*/) {
    return false;
}

SampleNode GetParentNode(SampleNode node) {
    const Node* found = Find(node);
    return found ? found->parent : kNoSampleNode;
}

std::string GetNodeName(SampleNode node) {
    const Node* found = Find(node);
    return found ? found->name : std::string();
}

std::string GetPathFromNode(SampleNode node) {
    const Node* found = Find(node);
    return found ? found->path : std::string();
}

std::string GetPathFromMaterial(SampleNode node) {
    const Node* found = Find(node);
    return found && (found->kind == Kind::MaterialFile || found->kind == Kind::SketchMaterial) ? found->path
                                                                                               : std::string();
}

SampleNode GetNodeFromPath(const std::string& path) {
    if (path.empty())
        return kNoSampleNode;
    // Both sides are made absolute, so a relative path finds its node as well.
    const QString wanted = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
    // Goes through the ids in ascending order, so the node added first wins if a folder is in the
    // tree twice. Materials inside a sketch file share its path and are skipped, which makes that
    // path lead to the file's own node.
    for (const auto& [id, node] : GetTree().nodes)
        if (node.kind != Kind::SketchMaterial && !node.path.empty() &&
            QFileInfo(QString::fromStdString(node.path)).absoluteFilePath() == wanted)
            return id;
    return kNoSampleNode;
}

void GetChildrenNodes(SampleNode node) {
    Answer(node, false);
}

void Reload(SampleNode node) {
    Answer(node, true);
}

bool GetMaterialData(SampleNode id, Materials::MaterialData& data) {
    const Node* node = Find(id);
    if (!node)
        return false;
    // An error while reading only turns into false; its text is dropped.
    return static_cast<bool>(Gryph::Attempt([&] {
        if (node->kind == Kind::MaterialFile) {
            data = Materials::ReadMaterialFile(node->path);
        } else if (node->kind == Kind::SketchMaterial) {
            std::vector<Materials::MaterialData> materials = Materials::ReadSketchMaterials(node->path);
            // The file may have lost materials since it was listed: index 3 fails once only three
            // are left.
            Gryph::Require(node->index < materials.size(), "The sketch file has changed.");
            data = std::move(materials[node->index]);
        } else {
            throw Gryph::Error("Not a material.");
        }
    }));
}

bool GetMaterialPreview(SampleNode id, std::vector<std::uint8_t>& bytes) {
    Node* node = Find(id);
    if (!node)
        return false;
    if (!node->preview) {
        Materials::MaterialData data;
        std::vector<char> png;
        if (GetMaterialData(id, data))
            data.GetPreviewImage(png);
        // Stored even when empty, so a failure is not tried again for this node; reading the
        // parent again makes new nodes, and with them a new try.
        node->preview.emplace(png.begin(), png.end());
    }
    bytes = *node->preview;
    return !bytes.empty();
}

std::string GetInstalledSamplesFolder() {
    return FileSystem::GetInstalledDataFolder() + kInstalledFolderName;
}

Area GetArea() {
    return {.name = "sampleMaterials", .initialize = Initialize, .terminate = Terminate, .loaded = [] {
                // The exchange gives the old flag and sets it, so the top of the tree is requested
                // only at the first load after initialization.
                if (!std::exchange(GetTree().announced, true))
                    GetChildrenNodes(GetRootNode());
            }};
}

} // namespace SampleMaterials
} // namespace Velmo
