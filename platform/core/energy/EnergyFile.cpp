#include "core/energy/EnergyAnalysis.h"

#include "core/app/Area.h"
#include "core/files/FileFormat.h"
#include "core/files/Vmd.h"
#include "core/notifications/UI.h"
#include "core/properties/FamilyInformation.h"
#include "core/system/FileSystem.h"
#include "core/units/UnitType.h"
#include "gryph/Groups.h"
#include "gryph/Measures.h"
#include "gryph/Utils.h"
#include "gryph/model/Transaction.h"
#include "gryph/storage/Serialization.h"
#include "lingvel/I18N.h"

namespace Velmo {
namespace {

using Gryph::HistoryID;
using Gryph::ObjectID;

/// Whether the service should see the element: a visible closed solid, or an instance of a Mass group.
bool IsAnalysed(HistoryID history, ObjectID element) {
    if (Gryph::Utils::IsObjectHidden(history, element))
        return false;
    if (HistoryID definition{}; Gryph::APIGetGroupReferencedHistoryReadOnly(history, element, definition))
        return GetArdelFamilyInformation(definition).familyCategory == kMassCategory;
    Gryph::Measurement measurement;
    return Gryph::APIMeasureReadOnly(history, element, measurement) && measurement.closed;
}

/// A copy of the open model with only what is analysed. The copy keeps all ids, which the areas' entries may name.
std::unique_ptr<Gryph::Model> CopyAnalysed() {
    const Gryph::Model& model = Gryph::CurrentModel();
    std::vector<std::pair<HistoryID, ObjectID>> dropped;
    for (const HistoryID history : model.HistoryIds())
        for (const ObjectID element : model.Get(history).Elements())
            if (!IsAnalysed(history, element))
                dropped.emplace_back(history, element);

    std::unique_ptr<Gryph::Model> copy;
    Gryph::Require(Gryph::ReadModel(Gryph::WriteModel(model, false), copy));
    Gryph::Transaction transaction(*copy);
    for (const auto& [history, element] : dropped)
        copy->Get(history).Remove(element);
    // A group record without instances is broken.
    for (const HistoryID id : copy->HistoryIds()) {
        Gryph::History& history = copy->Get(id);
        for (const ObjectID group : history.AllOfType(Gryph::nObjectType::Group))
            if (history.Get(group).Children().empty())
                history.Remove(group);
    }
    transaction.Commit();
    return copy;
}

} // namespace

bool SaveFileForEnergyAnalysis(const std::string& path) {
    const Gryph::Result result = Gryph::Attempt([&] {
        ForEachArea(&Area::dropPreview);
        const std::unique_ptr<Gryph::Model> copy = CopyAnalysed();
        Files::WriteVmd({path, *copy, SaveOptions::VisibleOnly, OneFootToCurrentUnitType()});
    });
    if (!result)
        UI::ShowError(QTr("Unable to save %1.").arg(FileSystem::GetFileName(path).c_str()).toStdString() + "\n" +
                      result.GetErrorString());
    return result.IsGood();
}

} // namespace Velmo
