/*
 * Holds one graph as a JSON document, checks it on the way in, and answers questions about its
 * nodes by scanning that document afresh. Text from a file or from a history passes through
 * LoadKTGText, edits go through FindNode, and the node lists are copies built on request. The file
 * path, or the graph's id and history while there is no path, also decides where baked geometry is
 * cached. A stamp beside each baked file records the input values, and comparing it with
 * GetInputValues tells whether the bake still fits.
 */
#include "core/kinetra/KinetraFile.h"

#include "core/kinetra/Kinetra.h"
#include "core/kinetra/KinetraKeys.h"
#include "core/system/FileSystem.h"
#include "gryph/GroupInstancePath.h"
#include "gryph/Objects.h"

#include <QCryptographicHash>
#include <QUuid>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Velmo {

using namespace KinetraKeys;

namespace {

const auto& kNode = kKeys.node;

// Watch, bake and selection nodes are not input types; SetNodeValue handles selections before it
// asks here.
bool IsInputType(const std::string& type) {
    const auto& t = kNode.types;
    return type == t.number || type == t.numberSlider || type == t.integerSlider || type == t.boolean ||
           type == t.string || type == t.lengthString;
}

// A missing member, one of another type and an empty string all give an empty result. So does a
// null value in place of the object, which lets callers pass on what GetNode returns for an
// unknown id.
std::string StringMember(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON true counts; the number 1 or the text "true" gives false.
bool BoolMember(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

/// A graph is an object whose nodes each have a string id, unique, and a string type.
bool IsUsableGraph(const json& document) {
    if (!document.is_object())
        return false;
    const auto nodes = document.find(kKeys.nodes);
    if (nodes == document.end() || !nodes->is_array())
        return false;
    // Ids must be unique because nodes are looked up by id and the first match is taken.
    std::set<std::string> ids;
    for (const json& node : *nodes) {
        if (!node.is_object() || StringMember(node, kNode.id).empty() || StringMember(node, kNode.concreteType).empty())
            return false;
        if (!ids.insert(StringMember(node, kNode.id)).second)
            return false;
    }
    return true;
}

/// Whether any input port of a node links to the node.
bool IsLinked(const json& document, const std::string& id) {
    // The node list must exist, since subscripting a const document does not add a missing key.
    // Callers check for it first.
    for (const json& node : document[kKeys.nodes]) {
        const auto inputs = node.find(kNodeInputs);
        if (inputs == node.end() || !inputs->is_object())
            continue;
        for (const json& value : *inputs)
            if (value.is_object() && StringMember(value, kLink) == id)
                return true;
    }
    return false;
}

// A port counts as linked once it holds an object with a link key; a plain value does not. Whether
// the linked node exists is not tested.
bool HasLinkedInput(const json& node) {
    const auto inputs = node.find(kNodeInputs);
    if (inputs == node.end() || !inputs->is_object())
        return false;
    for (const json& value : *inputs)
        if (value.is_object() && value.contains(kLink))
            return true;
    return false;
}

// Without a view for the node the result is an empty object, from which BoolMember reads every
// flag as false.
json FindNodeView(const json& document, const std::string& id) {
    const auto view = document.find(kKeys.view);
    if (view == document.end() || !view->is_object())
        return json::object();
    const auto views = view->find(kKeys.viewKeys.nodeViews);
    if (views == view->end() || !views->is_array())
        return json::object();
    for (const json& nodeView : *views)
        if (nodeView.is_object() && StringMember(nodeView, kKeys.viewKeys.nodeView.id) == id)
            return nodeView;
    return json::object();
}

// An empty file gives empty text, not nullopt; LoadKTGText then refuses it because it is not JSON.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string SafePathComponent(const std::string& name) {
    std::string safe;
    // For example, "a/b:c" becomes "a_b_c". The cast keeps UTF-8 bytes intact where char is
    // signed, as they would otherwise be negative and count as control characters.
    for (const char c : name)
        safe += c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32 ? '_' : c;
    // An empty name has no character other than a dot either, so it becomes "_", and ".." becomes
    // "_..".
    if (safe.find_first_not_of('.') == std::string::npos)
        safe = "_" + safe;
    return safe.substr(0, 200);
}

KinetraFile::KinetraFile(Gryph::HistoryID history) : history(history), document(json::object()) {
    // The history is bound even if it keeps no usable graph; the document then stays an empty
    // object, which is why the node queries check for the node list.
    if (Kinetra::IsKinetraHistory(history))
        SetKTGFromHistory(history);
}

bool KinetraFile::LoadKTGText(const std::string& text) {
    // Parsing into a local value, with exceptions off, keeps the current document until the new
    // one has passed the checks.
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !IsUsableGraph(parsed))
        return false;
    // CacheFolder relies on an id while the graph has no path, so a graph without one gets a new
    // id, in memory only until it is stored.
    if (StringMember(parsed, kUuid).empty())
        parsed[kUuid] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    document = std::move(parsed);
    return true;
}

bool KinetraFile::LoadKTGFile(const std::string& path) {
    const std::optional<std::string> text = ReadFile(path);
    if (!text || !LoadKTGText(*text))
        return false;
    // Set only after a successful load, as the path also moves the cache folder and the place of
    // the selection files.
    fileName = path;
    return true;
}

bool KinetraFile::WriteKTGFile(const std::string& path) {
    // The text goes to a neighbouring file first, so a failed write leaves an existing graph file
    // as it was. The inner block closes the stream before the rename, which Windows needs.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !(out << document.dump(2)) || !out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    fileName = path;
    return true;
}

bool KinetraFile::SetKTGFromHistory(Gryph::HistoryID id) {
    const std::optional<std::string> text = Kinetra::GetKinetraFile(id);
    if (!text || !LoadKTGText(*text))
        return false;
    // The object is bound to the new history only once its graph has loaded; on failure both the
    // old history and the old document stay.
    history = id;
    return true;
}

std::string KinetraFile::GetGUID() const {
    return StringMember(document, kUuid);
}

std::string KinetraFile::GetRunType() const {
    const std::string type = StringMember(document, kRunType);
    return type.empty() ? "Automatic" : type;
}

std::string KinetraFile::GetDescription() const {
    return StringMember(document, kKeys.description);
}

KinetraFile::operator std::string() const {
    return document.dump(2);
}

void KinetraFile::ConvertToEmbeded() {
    // Only the flag changes. The path is kept and still names the cache folder.
    linkedToFile = false;
}

json* KinetraFile::FindNode(const std::string& id) {
    // Without this check the subscript below would add an empty node list to the document. The
    // pointer returned leads into the document and must not be used after nodes are added or
    // removed or another graph is loaded.
    if (!document.contains(kKeys.nodes))
        return nullptr;
    for (json& node : document[kKeys.nodes])
        if (StringMember(node, kNode.id) == id)
            return &node;
    return nullptr;
}

json KinetraFile::GetNode(const std::string& id) const {
    // The cast is sound because FindNode changes nothing itself. The caller gets a copy, so edits
    // to it do not reach the graph.
    return const_cast<KinetraFile*>(this)->FindNode(id) ? *const_cast<KinetraFile*>(this)->FindNode(id) : json();
}

bool KinetraFile::SetNodeValue(const std::string& id, const json& value) {
    json* node = FindNode(id);
    if (node && StringMember(*node, kNode.concreteType) == kSelectionNodeType) {
        // A selection is a list of paths, or its text; an empty text picks nothing.
        const json paths = value.is_string() && !value.get<std::string>().empty()
                               ? json::parse(value.get<std::string>(), nullptr, false)
                               : value;
        // Text that does not parse and JSON other than a list are refused, while the empty text
        // passes as a cleared selection.
        if (value != "" && !paths.is_array())
            return false;
        SetSelection(id, value.is_string() ? value.get<std::string>() : paths.dump());
        return true;
    }
    if (!node || !IsInputType(StringMember(*node, kNode.concreteType)))
        return false;
    const std::string type = StringMember(*node, kNode.concreteType);
    const auto& t = kNode.types;
    // The kind must match the node's type, but slider limits are not tested. An integer slider
    // takes 3 and 3.0, both stored as 3, and refuses 3.5; a number node refuses true.
    const bool fits =
        type == t.boolean                            ? value.is_boolean()
        : type == t.string || type == t.lengthString ? value.is_string()
        : type == t.integerSlider
            ? value.is_number_integer() || (value.is_number() && value.get<double>() == std::floor(value.get<double>()))
            : value.is_number();
    if (!fits)
        return false;
    (*node)[kNode.value] = type == t.integerSlider ? json(static_cast<long long>(value.get<double>())) : value;
    return true;
}

void KinetraFile::UpdateWatchNodeValue(const std::string& id, const std::string& text) {
    if (json* node = FindNode(id); node && StringMember(*node, kNode.concreteType) == kNode.types.watch)
        (*node)[kNode.watchValue] = text;
}

KinetraNodeRecords KinetraFile::NodesOfType(const std::string& type) const {
    KinetraNodeRecords records;
    if (!document.contains(kKeys.nodes))
        return records;
    for (const json& node : document[kKeys.nodes]) {
        if (StringMember(node, kNode.concreteType) != type)
            continue;
        const std::string id = StringMember(node, kNode.id);
        const json view = FindNodeView(document, id);
        // A bake node receives geometry, so it is connected when one of its own ports is linked.
        // Other nodes are connected when some node reads from them.
        const bool connected = type == kBakeNodeType ? HasLinkedInput(node) : IsLinked(document, id);
        records.emplace_back(id, StringMember(node, kNode.name), BoolMember(view, kKeys.viewKeys.nodeView.isInput),
                             BoolMember(view, kKeys.viewKeys.nodeView.isOutput), connected);
    }
    return records;
}

KinetraNodeRecords KinetraFile::GetIsSetAsInputInputNodes() const {
    KinetraNodeRecords records;
    if (!document.contains(kKeys.nodes))
        return records;
    // A single pass over all the input types keeps the records in graph order, which joining lists
    // from NodesOfType would not.
    for (const json& node : document[kKeys.nodes]) {
        const std::string id = StringMember(node, kNode.id);
        const json view = FindNodeView(document, id);
        if (!IsInputType(StringMember(node, kNode.concreteType)) || !BoolMember(view, kKeys.viewKeys.nodeView.isInput))
            continue;
        records.emplace_back(id, StringMember(node, kNode.name), true,
                             BoolMember(view, kKeys.viewKeys.nodeView.isOutput), IsLinked(document, id));
    }
    return records;
}

KinetraNodeRecords KinetraFile::GetWatchNodes() const {
    return NodesOfType(kNode.types.watch);
}

json KinetraFile::GetInputValues() const {
    json values = json::object();
    // An input without a stored value is listed as null, so it still has an entry.
    for (const KinetraNodeRecord& record : GetIsSetAsInputInputNodes())
        values[std::get<0>(record)] = GetNode(std::get<0>(record)).value(kNode.value, json());
    // Selections belong to the values as well, so picking other geometry makes earlier bakes out
    // of date.
    for (const KinetraNodeRecord& record : GetSelectionNodes(true))
        values[std::get<0>(record)] = GetSelection(std::get<0>(record));
    return values;
}

KinetraNodeRecords KinetraFile::GetBakeNodes() const {
    return NodesOfType(kBakeNodeType);
}

void KinetraFile::AddBakeNode(const std::string& id, const std::string& name, bool isInput, bool isOutput) {
    // Ignoring an id already in use, by a node of whatever type, keeps ids unique.
    if (id.empty() || FindNode(id))
        return;
    // The subscripts here create a missing node list or view, and the braced pairs become one JSON
    // object.
    document[kKeys.nodes].push_back({{kNode.id, id}, {kNode.concreteType, kBakeNodeType}, {kNode.name, name}});
    json& views = document[kKeys.view][kKeys.viewKeys.nodeViews];
    views.push_back({{kKeys.viewKeys.nodeView.id, id},
                     {kKeys.viewKeys.nodeView.isInput, isInput},
                     {kKeys.viewKeys.nodeView.isOutput, isOutput}});
}

void KinetraFile::RemoveBakeNode(const std::string& id) {
    json& nodes = document[kKeys.nodes];
    for (auto it = nodes.begin(); it != nodes.end(); ++it)
        if (StringMember(*it, kNode.id) == id && StringMember(*it, kNode.concreteType) == kBakeNodeType) {
            // Erasing invalidates the iterator, so the loop must end here; unique ids mean there
            // is no second match.
            nodes.erase(it);
            return;
        }
}

void KinetraFile::SetBakeNodeOptions(const std::string& id, const std::string& text) {
    json options = json::parse(text, nullptr, false);
    json* node = FindNode(id);
    // Text that fails to parse is no object either, so one test covers both. The new options
    // replace the old ones as a whole.
    if (node && options.is_object())
        (*node)[kBakeOptions] = std::move(options);
}

json KinetraFile::GetBakeNodeOptions(const std::string& id) const {
    const json node = GetNode(id);
    return node.is_object() && node.contains(kBakeOptions) ? node[kBakeOptions] : json::object();
}

std::string KinetraFile::CacheFolder() const {
    // The graph's own path, or its id while it has none, names the folder, so two graphs never share files.
    const std::string key = fileName.empty() ? GetGUID() + "-" + std::to_string(history) : fileName;
    // The hash turns a path of any length into a short folder name without separators.
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha1).toHex();
    const std::string folder = FileSystem::PathJoin({FileSystem::GetUserCacheFolder(), "kinetra", hash.toStdString()});
    FileSystem::CreateDirectories(folder);
    return folder;
}

std::string KinetraFile::GetBakeNodeSATFileName(const KinetraNodeRecord& node) const {
    // Node "n1" gets "n1.sat", and its stamp is "n1.sat.values".
    return FileSystem::PathJoin({CacheFolder(), SafePathComponent(std::get<0>(node)) + ".sat"});
}

std::string KinetraFile::GetBakeNodeStampFileName(const KinetraNodeRecord& node) const {
    return GetBakeNodeSATFileName(node) + ".values";
}

bool KinetraFile::AnyBakeNodeSATFilesExist() const {
    // Stamps are not read here, so files baked from older values count too.
    for (const KinetraNodeRecord& node : GetBakeNodes())
        if (FileSystem::FileExists(GetBakeNodeSATFileName(node)))
            return true;
    return false;
}

bool KinetraFile::BakeNodesSATFilesNewer() const {
    const KinetraNodeRecords nodes = GetBakeNodes();
    if (nodes.empty())
        return false;
    // No file times are compared, despite the name. A stamp of {"a": 2} fits while input a is 2
    // and stops fitting when it becomes 3; spacing and key order do not matter.
    const json values = GetInputValues();
    for (const KinetraNodeRecord& node : nodes) {
        const std::optional<std::string> stamp = ReadFile(GetBakeNodeStampFileName(node));
        if (!stamp || !FileSystem::FileExists(GetBakeNodeSATFileName(node)) ||
            json::parse(*stamp, nullptr, false) != values)
            return false;
    }
    return true;
}

void KinetraFile::RemoveBakeNodesSATFiles() const {
    std::error_code error;
    // Only nodes still in the graph are covered, so this has to run before a bake node is removed
    // if its files are to go too. With the error code, a file that is not there raises nothing.
    for (const KinetraNodeRecord& node : GetBakeNodes()) {
        std::filesystem::remove(GetBakeNodeSATFileName(node), error);
        std::filesystem::remove(GetBakeNodeStampFileName(node), error);
    }
}

KinetraNodeRecords KinetraFile::GetSelectionNodes(bool withSelection) const {
    KinetraNodeRecords records = NodesOfType(kSelectionNodeType);
    // Having a selection means having text that is not empty, so the text "[]" counts as one.
    if (withSelection)
        std::erase_if(records, [&](const KinetraNodeRecord& r) { return GetSelection(std::get<0>(r)).empty(); });
    return records;
}

KinetraNodeRecord KinetraFile::GetSelectionNode(const std::string& id) const {
    for (const KinetraNodeRecord& record : GetSelectionNodes(false))
        if (std::get<0>(record) == id)
            return record;
    return {};
}

KinetraNodeRecords KinetraFile::DeadSelectionNodes(Gryph::HistoryID in) const {
    KinetraNodeRecords dead;
    for (const KinetraNodeRecord& record : GetSelectionNodes(true)) {
        Gryph::GroupInstancePaths paths;
        // Both the parsing and the conversion to paths can throw; either failure leaves no paths,
        // which makes the node dead.
        try {
            paths = json::parse(GetSelection(std::get<0>(record))).get<Gryph::GroupInstancePaths>();
        } catch (const std::exception&) {
            paths.clear();
        }
        // One lost object is enough: with three paths of which two are live, the node is dead. An
        // empty list is dead as well, since all_of alone would accept it.
        const bool alive = !paths.empty() && std::ranges::all_of(paths, [in](const Gryph::GroupInstancePath& path) {
            bool live = false;
            return path.IsValid() && Gryph::APIIsObjectLiveReadOnly(in, path.GetFinalObjectID(), live).IsGood() && live;
        });
        if (!alive)
            dead.push_back(record);
    }
    return dead;
}

void KinetraFile::SetSelection(const std::string& id, const std::string& text) {
    // The text is stored unchecked; SetNodeValue is the way in that tests it.
    if (json* node = FindNode(id); node && StringMember(*node, kNode.concreteType) == kSelectionNodeType)
        (*node)[kSelection] = text;
}

std::string KinetraFile::GetSelection(const std::string& id) const {
    return StringMember(GetNode(id), kSelection);
}

void KinetraFile::ClearSelectionNodesSelection() {
    // The records are copies, so changing the nodes does not disturb the loop. Removing the member
    // also takes the node out of GetInputValues.
    for (const KinetraNodeRecord& record : GetSelectionNodes(false))
        if (json* node = FindNode(std::get<0>(record)))
            node->erase(kSelection);
}

std::string KinetraFile::GetSelectionSATFileName(const std::string& id) const {
    // For "/work/a.ktg" and node "n1" this gives "/work/n1_selection.sat". Without a path the
    // folder is empty and the result is a bare file name.
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    return (folder / (SafePathComponent(id) + "_selection.sat")).string();
}

} // namespace Velmo
