/*
 * Counts the nesting of brackets outside strings first, and parses only text whose depth stays
 * within 200.
 */
#include "core/system/BoundedJson.h"

namespace Velmo {
namespace {

constexpr int kMaximumDepth = 200;

bool IsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size() && depth <= kMaximumDepth; ++i) {
        const char c = text[i];
        // Inside a string a backslash also skips the character after it, so that an escaped quote
        // does not end the string.
        if (c == '"')
            inString = !inString;
        else if (inString)
            i += c == '\\';
        else
            depth += (c == '[' || c == '{') - (c == ']' || c == '}');
    }
    return depth > kMaximumDepth;
}

} // namespace

json ParseBoundedJson(std::string_view text) {
    return IsTooDeep(text) ? json(json::value_t::discarded) : json::parse(text, nullptr, false);
}

} // namespace Velmo
