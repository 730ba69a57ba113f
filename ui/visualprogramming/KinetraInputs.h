#pragma once

#include "gryph/Json.h"

#include <functional>
#include <string>

class QWidget;

namespace Velmo::KinetraInputs {

/// Reports a node's new value.
using OnChanged = std::function<void(const std::string& id, const json& value)>;

/// The widget that edits an input node of a graph, chosen by its "ConcreteType"; null for a node that has none.
/// A watch node shows its last value, read-only.
QWidget* MakeInput(const json& node, const OnChanged& onChanged);

} // namespace Velmo::KinetraInputs
