#include "core/clipboard/Clipboard.h"

#include "core/notifications/UI.h"
#include "core/selection/Selection.h"
#include "core/tools/EditContext.h"
#include "core/tools/Picker.h"
#include "core/tools/PlaceTool.h"
#include "core/tools/ToolManager.h"
#include "gryph/Objects.h"
#include "gryph/storage/Serialization.h"
#include "gryph/storage/Transfer.h"
#include "lingvel/I18N.h"

#include <QByteArray>
#include <QUuid>

#include <functional>
#include <optional>
#include <string_view>

namespace Velmo {
namespace {

using Gryph::HistoryID;
using Gryph::ObjectIDs;
using Gryph::Result;
using Definitions = std::map<HistoryID, HistoryID>;

/// The text is {"format": "Velmo clipboard", "version": 1, "model": <the binary form of a model, in base 64>,
/// "sketch": <the sketch copied from>, "definitions": [[<history in the model>, <history in that sketch>], ...]}.
constexpr const char* kFormat = "Velmo clipboard";
constexpr int kVersion = 1;

/// The copied objects, as they lay in the world.
std::shared_ptr<const Gryph::Model> content;

/// Where the clipboard's group definitions already are: in the sketch they were copied from, or in one that a paste
/// brought them to. Its groups are placed again there, so that a pasted copy shares its definition as any copy does.
struct Placed {
    std::string sketch;
    Definitions definitions;
};
Placed placed;

/// Tells a text again without keeping it: the text of 100,000 boxes is some 120 MB.
struct Fingerprint {
    std::size_t size = 0;
    std::size_t hash = 0;

    static Fingerprint Of(std::string_view text) { return {text.size(), std::hash<std::string_view>()(text)}; }
    bool operator==(const Fingerprint&) const = default;
};
/// The text that `content` came from, or that was written from it last.
std::optional<Fingerprint> taken;

/// Names the open sketch, anew whenever another replaces it.
const std::string& CurrentSketch() {
    static std::string sketch = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    static const Gryph::ModelObserver observer([](const std::vector<Gryph::ModelChangeData>& changes) {
        for (const Gryph::ModelChangeData& change : changes)
            if (change.kind == Gryph::ChangeKind::ModelReplaced)
                sketch = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    });
    return sketch;
}

Definitions ReadDefinitions(const json& pairs) {
    Definitions definitions;
    if (!pairs.is_array())
        return definitions;
    for (const json& pair : pairs)
        if (pair.is_array() && pair.size() == 2 && pair[0].is_number_unsigned() && pair[1].is_number_unsigned())
            definitions.emplace(pair[0].get<HistoryID>(), pair[1].get<HistoryID>());
    return definitions;
}

Insertion InsertContent() {
    return [model = content](HistoryID history, const Gryph::Transf3d& placement, ObjectIDs& inserted) {
        if (placed.sketch != CurrentSketch())
            placed = {CurrentSketch(), {}};
        Definitions definitions = placed.definitions;
        const Result result = Gryph::APIMergeModel(history, {model}, placement, definitions, inserted);
        if (result && model == content)
            placed.definitions = std::move(definitions);
        return result;
    };
}

} // namespace

bool Clipboard::CopySelection() {
    if (!Selection::HasSelections())
        return false;
    std::unique_ptr<Gryph::Model> copied;
    Definitions copiedFrom;
    if (const Result result =
            Gryph::ExtractObjects(Gryph::CurrentModel(), Selection::GetSelections(), copied, &copiedFrom);
        !result) {
        UI::ShowError(Tr(result.GetErrorString()));
        return false;
    }
    Definitions placedAt;
    for (const auto& [source, copy] : copiedFrom)
        placedAt.emplace(copy, source);
    content = std::move(copied);
    taken.reset();
    placed = {CurrentSketch(), std::move(placedAt)};
    return true;
}

std::string Clipboard::WriteJSONString() {
    if (!content)
        return {};
    json definitions = json::array();
    for (const auto& [copy, source] : placed.definitions)
        definitions.push_back({copy, source});
    const QByteArray bytes = QByteArray::fromStdString(Gryph::WriteModel(*content, false)).toBase64();
    // Base 64 needs no escaping, and the model is most of the text, so it is put between the members as it is. The
    // members are in the order in which the library writes an object's keys.
    std::string text =
        "{\"definitions\":" + definitions.dump() + ",\"format\":" + json(kFormat).dump() + ",\"model\":\"";
    text.append(bytes.constData(), bytes.size());
    text += "\",\"sketch\":" + json(placed.sketch).dump() + ",\"version\":" + json(kVersion).dump() + "}";
    // A paste of this text takes the model as it is, rather than reading it back.
    taken = Fingerprint::Of(text);
    return text;
}

bool Clipboard::GetJSONStringForClipboard(std::string& text) {
    text = CopySelection() ? WriteJSONString() : std::string();
    return !text.empty();
}

bool Clipboard::SetJSONStringFromClipboard(const std::string& text) {
    // The same text again, as each paste reads the system's clipboard, keeps what earlier pastes placed.
    if (content && taken == Fingerprint::Of(text))
        return true;
    json parsed = json::parse(text, nullptr, false);
    if (!parsed.is_object() || parsed["format"] != kFormat || parsed["version"] != kVersion ||
        !parsed["model"].is_string())
        return false;
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(parsed["model"]));
    std::unique_ptr<Gryph::Model> model;
    if (!Gryph::ReadModel(bytes.toStdString(), model) || model->Root().Elements().empty())
        return false;
    taken = Fingerprint::Of(text);
    content = std::move(model);
    const json sketch = parsed["sketch"];
    placed = {sketch.is_string() ? sketch.get<std::string>() : std::string(), ReadDefinitions(parsed["definitions"])};
    return true;
}

void Edit::Paste() {
    if (!content)
        return;
    Ghost ghost(content->Root());
    const Gryph::Point3d grip = ghost.GetBounds().isNull() ? Gryph::Point3d{} : ghost.GetBounds().min;
    ToolManager::Instance().SetNewActiveTool(
        MakeInsertTool(ToolType::Paste, Tr("Paste"), std::move(ghost), grip, InsertContent()));
}

void Edit::PasteInPlace() {
    const EditContext context = EditContext::Current();
    ObjectIDs pasted;
    if (content &&
        RunOperation(Tr("Paste In Place"), [&] { return InsertContent()(context.history, context.toLocal, pasted); }))
        context.Select(pasted);
}

void Edit::Delete() {
    // A panel may have selected objects inside other groups too.
    std::map<Gryph::HistoryID, std::set<Gryph::ObjectID>> doomed;
    for (const Gryph::GroupInstancePath& path : Selection::Selected())
        doomed[path.GetFinalHistoryID()].insert(path.GetFinalObjectID());
    RunOperation(Tr("Delete"), [&] {
        for (const auto& [history, objects] : doomed)
            Require(Gryph::APIDeleteObjects(history, {objects.begin(), objects.end()}));
        return Result();
    });
}

void Edit::SelectAll() {
    EditContext::Current().Select(Picker::GetPickableElements());
}

} // namespace Velmo
