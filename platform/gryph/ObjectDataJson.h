#pragma once

// In JSON, an object's data is an object with its fields' names. When reading, each may be left out.

#include "gryph/Result.h"
#include "gryph/model/Fields.h"

namespace Gryph {

template <class T>
void to_json(json& j, const SharedArray<T>& array) {
    j = array.get();
}

template <class T>
void from_json(const json& j, SharedArray<T>& array) {
    array = j.get<std::vector<T>>();
}

template <ObjectData Data>
void to_json(json& j, const Data& data) {
    j = json::object();
    ForEachField(data, [&](const char* name, const auto& value) {
        if constexpr (requires { value.has_value(); })
            j[name] = value ? json(*value) : json();
        else
            j[name] = value;
    });
}

template <ObjectData Data>
void from_json(const json& j, Data& data) {
    Require(j.is_object(), "Expected an object.");
    ForEachField(data, [&](const char* name, auto& value) {
        if (j.contains(name))
            j.at(name).get_to(value);
    });
}

} // namespace Gryph
