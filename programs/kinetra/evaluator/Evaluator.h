#pragma once

#include "gryph/Ids.h"
#include "gryph/Json.h"

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Velmo {
class KinetraFile;
}

namespace Kinetra {

/// Solids in the evaluation's own history.
struct Geometry {
    Gryph::ObjectIDs bodies;
};
using Numbers = std::vector<double>;
using Value = std::variant<std::monostate, double, bool, std::string, Numbers, Geometry>;

/// What one evaluation gave.
struct Outcome {
    /// Empty when the graph ran; else why not, for the user.
    std::string error;
    /// Watch node id -> the value it shows.
    std::map<std::string, std::string> watches;
    /// The SAT files written, one a bake node that received geometry.
    std::vector<std::string> written;
};

/// Evaluates a graph on the kernel, each node once, in the order of their links; lengths are metres. Each bake node
/// writes its geometry to the SAT file that the graph names for it, with the input values it was made from.
Outcome Evaluate(const Velmo::KinetraFile& graph);

/// The node types that the evaluator knows, for the sandbox's help.
std::vector<std::string> NodeTypes();

/// The text that a watch node shows for a value.
std::string ToText(const Value& value);

} // namespace Kinetra
