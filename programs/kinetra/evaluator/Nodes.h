#pragma once

#include "evaluator/Evaluator.h"
#include "gryph/Units.h"

#include <functional>
#include <map>
#include <string>

namespace Kinetra {

/// What a node's body sees: its ports, and the history it builds in.
class NodeContext {
public:
    NodeContext(const json& node, std::function<Value(const std::string& port)> input, Gryph::HistoryID history)
        : node(node), input(std::move(input)), history(history) {}

    const json& node;
    Gryph::HistoryID History() const { return history; }
    /// The port's value; a missing port gives the default. Throws for a value of another kind.
    double Number(const std::string& port, std::optional<double> fallback = std::nullopt) const;
    bool Bool(const std::string& port, bool fallback) const;
    std::string Text(const std::string& port, const std::string& fallback = {}) const;
    Numbers List(const std::string& port) const;
    Geometry Shapes(const std::string& port) const;
    Value Any(const std::string& port) const { return input(port); }

private:
    std::function<Value(const std::string& port)> input;
    Gryph::HistoryID history;
};

using NodeBody = std::function<Value(const NodeContext&)>;

/// The node types, by "ConcreteType".
const std::map<std::string, NodeBody>& NodeTable();

/// Metres to the kernel's feet.
inline constexpr double kFeetPerMetre = 1 / Gryph::kMetersPerFoot;

} // namespace Kinetra
