/*
 * Renders one object as text: a headline with its type and ids, then its links and the fields of
 * its data as indented lines of JSON. The Describe overloads turn the record's data into a JSON
 * object whose items become those lines.
 */
#include "gryph/ObjectDataJson.h"
#include "gryph/Objects.h"
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"

namespace Gryph {
namespace {

json Describe(std::monostate) {
    return json::object();
}

/// Large arrays are given by their sizes.
template <ObjectData Data>
json Describe(const Data& data) {
    // A points array is flat, three numbers to a point: 12 numbers are reported as 4 points.
    if constexpr (std::is_same_v<Data, TextureData>)
        return {{"name", data.name}, {"role", data.role}, {"useAlpha", data.useAlpha}, {"bytes", data.bytes.size()}};
    else if constexpr (requires { data.points; })
        return {{"points", data.points.size() / 3}};
    else
        return data;
}

json Describe(const std::shared_ptr<const BoxedData>& boxed) {
    return std::visit([](const auto& data) { return Describe(data); }, boxed->value);
}

} // namespace

Result APIDebugObjectReadOnly(HistoryID history, ObjectID object, std::string& text) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIDebugObjectReadOnly", history, object);
    return Query(history, [&](const History& h) {
        const Record& record = h.Get(object);
        std::string lines = std::string(TypeName(record.type)) + " " + std::to_string(object) + " in history " +
                            std::to_string(history);
        // Null, an empty array and an empty object get no line; false, 0 and an empty string do.
        // Bytes that are not UTF-8 are replaced, where dump would throw by default.
        const auto add = [&](const std::string& label, const json& value) {
            if (!value.empty())
                lines += "\n  " + label + ": " + value.dump(-1, ' ', false, json::error_handler_t::replace);
        };
        add("owners", record.Owners().toVector());
        add("children", record.Children().toVector());
        add("attributes", record.Attributes().toVector());
        const json fields = record.data.Visit([](const auto& data) { return Describe(data); });
        for (const auto& [name, value] : fields.items())
            add(name, value);
        text = lines;
    });
}

} // namespace Gryph
