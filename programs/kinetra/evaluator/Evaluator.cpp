/*
 * Evaluates a node graph and writes the results of its bake nodes to SAT files. Evaluate starts
 * with an empty model, has a Run compute the nodes, then turns watched values into text and saves
 * baked bodies. Run works by recursion: Of computes a node, the node's body asks for its ports,
 * and Port follows a link back into Of. Results are kept by id, so later requests for a node reuse
 * its first result and the bodies it made. A fault anywhere in the run ends it and is reported in
 * the Outcome.
 */
#include "evaluator/Evaluator.h"

#include "core/kinetra/KinetraFile.h"
#include "core/kinetra/KinetraKeys.h"
#include "evaluator/Nodes.h"
#include "gryph/Gryph.h"
#include "gryph/Objects.h"
#include "gryph/model/Model.h"
#include "gryph/sat/Sat.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Kinetra {

namespace {

using Velmo::KinetraKeys::kKeys;

/// Evaluates each node once, on demand, and finds cycles on the way.
class Run {
public:
    // The map points into the graph's document, so the graph has to stay alive and unchanged while
    // the Run is in use. If two nodes share an id, the later one is found.
    Run(const Velmo::KinetraFile& graph, Gryph::HistoryID history) : graph(graph), history(history) {
        for (const json& node : graph.GetDocument()[kKeys.nodes])
            nodes[node[kKeys.node.id].get<std::string>()] = &node;
    }

    Value Of(const std::string& id) {
        // A node that feeds two others is computed for the first and found here for the second, so
        // sharing a node is not mistaken for a cycle.
        if (const auto done = values.find(id); done != values.end())
            return done->second;
        const auto found = nodes.find(id);
        if (found == nodes.end())
            throw std::runtime_error("a link leads to the unknown node \"" + id + "\"");
        // An id stays in `running` while its inputs are computed. If a takes its input from b and
        // b from a, then Of("a") calls Of("b"), which calls Of("a") again; the insert fails and
        // the cycle is reported instead of recursing without end.
        if (!running.insert(id).second)
            throw std::runtime_error("the graph has a cycle through \"" + id + "\"");
        const json& node = *found->second;
        const std::string type = node[kKeys.node.concreteType].get<std::string>();
        Value value;
        if (type == Velmo::KinetraKeys::kSelectionNodeType)
            value = Selection(id);
        else {
            const auto body = NodeTable().find(type);
            if (body == NodeTable().end())
                throw std::runtime_error(id + ": unknown node type \"" + type + "\"");
            // The body gets a callback instead of finished inputs, so linked nodes are computed
            // when a port is asked for.
            value = body->second(NodeContext(
                node, [&](const std::string& port) { return Port(node, port); }, history));
        }
        running.erase(id);
        return values[id] = value;
    }

private:
    Value Port(const json& node, const std::string& port) {
        const json inputs = node.value(Velmo::KinetraKeys::kNodeInputs, json::object());
        const auto it = inputs.find(port);
        // A port that is absent or null gives an empty Value and is no error.
        if (it == inputs.end() || it->is_null())
            return {};
        if (it->is_object() && it->contains(Velmo::KinetraKeys::kLink))
            return Of(it->at(Velmo::KinetraKeys::kLink).get<std::string>());
        if (it->is_boolean())
            return it->get<bool>();
        // Whole numbers become doubles as well, so a node does not have to tell 2 from 2.0.
        if (it->is_number())
            return it->get<double>();
        if (it->is_string())
            return it->get<std::string>();
        if (it->is_array()) {
            // An empty list gives empty Numbers, while a single entry of another kind fails the
            // whole evaluation.
            Numbers numbers;
            for (const json& number : *it)
                numbers.push_back(number.is_number() ? number.get<double>()
                                                     : throw std::runtime_error("a list holds what is no number"));
            return numbers;
        }
        throw std::runtime_error("the port \"" + port + "\" holds a value of no known kind");
    }

    /// The geometry that Velmo handed over for the node.
    Value Selection(const std::string& id) {
        const std::string path = graph.GetSelectionSATFileName(id);
        // Without a file the selection is an empty Geometry and not an error, so the graph can
        // still be evaluated.
        if (!std::filesystem::exists(path))
            return Geometry{};
        // The load does not say which bodies it made, so they are found by comparing the model
        // before and after it. With 1 and 2 present before and 1, 2 and 3 after, the selection is
        // 3; bodies of nodes computed earlier stay out.
        Gryph::ObjectIDs before, after;
        Gryph::Require(Gryph::APIGetAllNonOwnedReadOnly(history, before));
        if (const Gryph::Result result = Gryph::APILoadSatFile(history, path, Gryph::kSatAsBodies, 6, 6); !result)
            throw std::runtime_error(id + ": the selection cannot be read: " + result.GetErrorString());
        Gryph::Require(Gryph::APIGetAllNonOwnedReadOnly(history, after));
        Geometry geometry;
        for (const Gryph::ObjectID object : after)
            if (std::ranges::find(before, object) == before.end())
                geometry.bodies.push_back(object);
        return geometry;
    }

    const Velmo::KinetraFile& graph;
    Gryph::HistoryID history;
    std::map<std::string, const json*> nodes;
    std::map<std::string, Value> values;
    std::set<std::string> running;
};

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The flush makes errors that show only when the buffer is written count as a failure.
    return out && (out << text) && out.flush();
}

} // namespace

std::string ToText(const Value& value) {
    struct Printer {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(double number) const {
            std::ostringstream text;
            // The stream's default format keeps six significant digits and drops trailing zeros:
            // 2.0 becomes 2, 3.14159265 becomes 3.14159, and 1000000 becomes 1e+06.
            text << number;
            return text.str();
        }
        std::string operator()(bool flag) const { return flag ? "True" : "False"; }
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(const Numbers& numbers) const {
            std::string text;
            for (const double number : numbers)
                text += (text.empty() ? "" : ", ") + (*this)(number);
            return "[" + text + "]";
        }
        std::string operator()(const Geometry& geometry) const {
            return std::to_string(geometry.bodies.size()) + (geometry.bodies.size() == 1 ? " solid" : " solids");
        }
    };
    return std::visit(Printer(), value);
}

std::vector<std::string> NodeTypes() {
    // Run computes selections itself and does not look them up in the node table, so their type is
    // added by hand.
    std::vector<std::string> types{Velmo::KinetraKeys::kSelectionNodeType};
    for (const auto& [type, body] : NodeTable())
        types.push_back(type);
    return types;
}

// After a fault the outcome still holds the watches and files completed before it, so a caller has
// to look at `error` as well.
Outcome Evaluate(const Velmo::KinetraFile& graph) {
    Outcome outcome;
    // Each evaluation builds in a model of its own, so nothing of an earlier one is left over.
    Gryph::ReplaceCurrentModel(std::make_unique<Gryph::Model>());
    const Gryph::HistoryID history = Gryph::Model::kRootHistory;
    const json values = graph.GetInputValues();
    try {
        Run run(graph, history);
        // Computes nodes that nothing links to as well, so a fault in any of them is found before
        // a bake file is touched. The loops below then reuse the stored values.
        for (const json& node : graph.GetDocument()[kKeys.nodes])
            run.Of(node[kKeys.node.id].get<std::string>());
        for (const Velmo::KinetraNodeRecord& watch : graph.GetWatchNodes())
            outcome.watches[std::get<0>(watch)] = ToText(run.Of(std::get<0>(watch)));
        for (const Velmo::KinetraNodeRecord& bake : graph.GetBakeNodes()) {
            const Value value = run.Of(std::get<0>(bake));
            const Geometry* geometry = std::get_if<Geometry>(&value);
            const std::string path = graph.GetBakeNodeSATFileName(bake);
            std::error_code error;
            // The old files go first, so a bake node that no longer yields a body leaves no
            // outdated result behind. The error code is ignored because a file that is not there
            // is the normal case on a first run.
            std::filesystem::remove(path, error);
            std::filesystem::remove(graph.GetBakeNodeStampFileName(bake), error);
            if (!geometry || geometry->bodies.empty())
                continue;
            if (const Gryph::Result result = Gryph::APISaveToFileReadOnly(history, geometry->bodies, path); !result)
                throw std::runtime_error(std::get<0>(bake) + ": " + result.GetErrorString());
            // The stamp records the input values behind the SAT file. It is written after the file
            // is saved, so a failed save leaves no stamp.
            if (!WriteText(graph.GetBakeNodeStampFileName(bake), values.dump()))
                throw std::runtime_error("cannot write " + graph.GetBakeNodeStampFileName(bake));
            outcome.written.push_back(path);
        }
    } catch (const std::exception& fault) {
        outcome.error = fault.what();
    }
    return outcome;
}

} // namespace Kinetra
