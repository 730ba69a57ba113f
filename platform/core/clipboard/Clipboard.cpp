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

namespace Velmo {
namespace {

using Gryph::ObjectIDs;
using Gryph::Result;

/// The text is {"format": "Velmo clipboard", "version": 1, "model": <the binary form of a model, in base 64>}.
constexpr const char* kFormat = "Velmo clipboard";
constexpr int kVersion = 1;

/// The copied objects, as they lay in the world.
std::shared_ptr<const Gryph::Model> content;

Insertion InsertContent() {
    return [model = content](Gryph::HistoryID history, const Gryph::Transf3d& placement, ObjectIDs& inserted) {
        return Gryph::MergeModel(*model, history, {.transform = placement}, inserted);
    };
}

} // namespace

bool Clipboard::GetJSONStringForClipboard(std::string& text) {
    text.clear();
    if (!Selection::HasSelections())
        return false;
    std::unique_ptr<Gryph::Model> copied;
    if (const Result result = Gryph::ExtractObjects(Gryph::CurrentModel(), Selection::GetSelections(), copied);
        !result) {
        UI::ShowError(Tr(result.GetErrorString()));
        return false;
    }
    const QByteArray bytes = QByteArray::fromStdString(Gryph::WriteModel(*copied, false));
    text = json{{"format", kFormat}, {"version", kVersion}, {"model", bytes.toBase64().toStdString()}}.dump();
    return true;
}

bool Clipboard::SetJSONStringFromClipboard(const std::string& text) {
    json parsed = json::parse(text, nullptr, false);
    if (!parsed.is_object() || parsed["format"] != kFormat || parsed["version"] != kVersion ||
        !parsed["model"].is_string())
        return false;
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(parsed["model"]));
    std::unique_ptr<Gryph::Model> model;
    if (!Gryph::ReadModel(bytes.toStdString(), model) || model->Root().Elements().empty())
        return false;
    content = std::move(model);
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
    for (const Gryph::GroupInstancePath& path : Selection::GetSelections())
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
