#pragma once

#include <string>

namespace Gryph {
class ScriptInstance;
}

/// The script reference, docs/script-reference.md, as Markdown: every function that the instance has registered,
/// by namespace, and the methods of the object `Velmo`. A test keeps the file current.
std::string DescribeScriptFunctions(const Gryph::ScriptInstance& instance);
