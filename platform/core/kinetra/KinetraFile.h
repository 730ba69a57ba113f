#pragma once

#include "gryph/Ids.h"
#include "gryph/Json.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace Velmo {

/// A node of a graph: id, name, whether it is an input, whether it is an output, and whether it is connected.
using KinetraNodeRecord = std::tuple<std::string, std::string, bool, bool, bool>;
using KinetraNodeRecords = std::vector<KinetraNodeRecord>;

/// One Kinetra graph, a ".ktg" JSON document, bound to the history that holds its group's geometry.
///
/// Nodes are a list under "Nodes"; a node's "Inputs" maps each port to a value or to {"Node": id}, a link to the
/// output of another node. SendToVelmo nodes bake their geometry into Velmo, SelectFromVelmo nodes read geometry
/// that the user picked in Velmo. Numbers of lengths are metres.
class KinetraFile {
public:
    /// With a Kinetra group's history, the graph that the group keeps.
    explicit KinetraFile(Gryph::HistoryID history = Gryph::INVALID_ID);
    KinetraFile(KinetraFile&&) = default;
    KinetraFile& operator=(KinetraFile&&) = default;

    /// False, changing nothing, when the file holds no usable graph.
    bool LoadKTGFile(const std::string& path);
    /// False, changing nothing, for text that is no usable graph.
    bool LoadKTGText(const std::string& text);
    /// False when the file could not be written; afterwards `GetKTGFileName` gives the path.
    bool WriteKTGFile(const std::string& path);
    /// Reads the graph that the group of the history keeps.
    bool SetKTGFromHistory(Gryph::HistoryID history);
    std::string GetKTGFileName() const { return fileName; }

    Gryph::HistoryID GetHistory() const { return history; }
    bool HasHistory() const { return history != Gryph::INVALID_ID; }
    void SetHistory(Gryph::HistoryID id) { history = id; }

    std::string GetGUID() const;
    std::string GetRunType() const;
    std::string GetDescription() const;
    /// The graph as text.
    operator std::string() const;
    /// The graph no longer refers to a file of its own once it lives in the model.
    void ConvertToEmbeded();
    const json& GetDocument() const { return document; }

    /// The node's object, or null.
    json GetNode(const std::string& id) const;
    /// False for an unknown node, or a value of the wrong kind. A selection node takes its selection: a list of paths,
    /// or that list's JSON text.
    bool SetNodeValue(const std::string& id, const json& value);
    void UpdateWatchNodeValue(const std::string& id, const std::string& text);
    /// Input nodes that the graph shows as its inputs, in graph order.
    KinetraNodeRecords GetIsSetAsInputInputNodes() const;
    KinetraNodeRecords GetWatchNodes() const;
    /// Node id -> "InputValue" of every input shown as such; what a run's result depends on.
    json GetInputValues() const;
    bool HasVelmoLengthStringNode() const { return hasVelmoLengthStringNode; }
    void SetHasVelmoLengthStringNode(bool has) { hasVelmoLengthStringNode = has; }

    bool HasBakeToVelmoNode() const { return !GetBakeNodes().empty(); }
    KinetraNodeRecords GetBakeNodes() const;
    void AddBakeNode(const std::string& id, const std::string& name, bool isInput, bool isOutput);
    void RemoveBakeNode(const std::string& id);
    /// The text is a JSON object; text that is none is ignored.
    void SetBakeNodeOptions(const std::string& id, const std::string& text);
    json GetBakeNodeOptions(const std::string& id) const;
    /// In a cache folder of the graph's own, named after the node.
    std::string GetBakeNodeSATFileName(const KinetraNodeRecord& node) const;
    /// Where a bake node's file says which input values made it.
    std::string GetBakeNodeStampFileName(const KinetraNodeRecord& node) const;
    bool AnyBakeNodeSATFilesExist() const;
    /// Whether every bake node has its file, made from the current input values.
    bool BakeNodesSATFilesNewer() const;
    void RemoveBakeNodesSATFiles() const;

    bool HasVelmoSelectionNodes(bool withSelection) const { return !GetSelectionNodes(withSelection).empty(); }
    /// With `withSelection`, only those that have one.
    KinetraNodeRecords GetSelectionNodes(bool withSelection) const;
    /// An empty id when there is none.
    KinetraNodeRecord GetSelectionNode(const std::string& id) const;
    /// Those whose selection names objects that the history no longer has.
    KinetraNodeRecords DeadSelectionNodes(Gryph::HistoryID history) const;
    /// The selection is JSON text: a list of group-instance paths in the kernel's JSON form, each a list of
    /// {"history", "object"} from the outermost.
    void SetSelection(const std::string& id, const std::string& text);
    std::string GetSelection(const std::string& id) const;
    void ClearSelectionNodesSelection();
    /// Where a selection node's geometry is handed to Kinetra: beside the graph's file.
    std::string GetSelectionSATFileName(const std::string& id) const;

    /// The group object made for the graph.
    Gryph::ObjectID groupId = Gryph::INVALID_ID;
    /// The graph is a file of the user's, not only the copy kept in the model.
    bool linkedToFile = false;
    /// Geometry is exchanged without unit scaling.
    bool noScaling = false;

private:
    json* FindNode(const std::string& id);
    KinetraNodeRecords NodesOfType(const std::string& type) const;
    std::string CacheFolder() const;

    Gryph::HistoryID history;
    json document;
    std::string fileName;
    bool hasVelmoLengthStringNode = false;
};

/// A name reduced to one safe path component: no separators, no dots alone, never empty.
std::string SafePathComponent(const std::string& name);

} // namespace Velmo
