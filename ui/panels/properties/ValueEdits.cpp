/*
 * Turns a text typed into the properties panel into a change of the model and answers whether it
 * was taken. The radius handlers hand EditRadius a read-only query and an edit function of the
 * kernel; the face area and volume handlers get a growth ratio from GrowthRatio and scale by its
 * root. Both ways end in ApplyEdit, which records one undo state for a successful edit. The
 * project areas skip all that and go to a setter given as a function pointer.
 */
#include "ui/panels/properties/ValueEdits.h"

#include "core/notifications/UI.h"
#include "core/properties/ProjectProperties.h"
#include "core/selection/Selection.h"
#include "core/undo/UndoManagement.h"
#include "core/units/StringConversion.h"
#include "gryph/Geometry.h"
#include "gryph/Measures.h"
#include "gryph/Objects.h"
#include "gryph/operations/Operations.h"
#include "lingvel/I18N.h"

#include <algorithm>
#include <cmath>

namespace Velmo::Panels {

namespace {

using namespace Gryph;
using namespace StringConversion;

// Compared strictly, so exactly 1e-6 still counts as nothing. It also keeps GrowthRatio from
// dividing by zero or nearly zero.
constexpr double kSmallestValue = 1e-6;

// Only a text that fails to parse is notified. An empty text, or a parsed 0 or -3, ends in nullopt
// without a message, and the callers then answer false.
std::optional<double> PositiveValue(const std::string& text, std::pair<bool, double> parsed,
                                    const std::string& refusal) {
    if (!text.empty() && !parsed.first)
        UI::ShowError(refusal);
    return parsed.first && parsed.second > kSmallestValue ? std::optional(parsed.second) : std::nullopt;
}

// The state is opened before the edit runs and applied only if it succeeds. A failed edit is shown
// with the kernel's own error, translated, and the caller gets false.
bool ApplyEdit(const std::string& stateName, const std::function<Result()>& edit) {
    UndoManagement::StateManager state;
    const Result result = edit();
    if (result)
        state.Apply(stateName);
    else
        UI::ShowError(Tr(result.GetErrorString()));
    return result.IsGood();
}

/// Gives every circle, cylinder or sphere of the selection the radius, and keeps each one's centre and axes.
bool EditRadius(const std::string& text, decltype(APIIsFaceOnSphereReadOnly)* query,
                decltype(APIEditSphereFaces)* edit) {
    const auto radius =
        PositiveValue(text, StringToLinearValue(text, false), Tr("The input radius has an invalid format."));
    if (!radius)
        return false;

    // The kernel changes every shape that the objects of one call lie on, and moves only the first, to the centre and
    // axes given, which are its own. A call takes the objects of a history that are shown at one scale.
    struct Batch {
        HistoryID history;
        double scale;
        Point3d center;
        UnitVector3d axis, xAxis;
        ObjectIDs objects;
    };
    std::vector<Batch> batches;
    for (const GroupInstancePath& path : Selection::GetSelections()) {
        const ObjectHistoryID object = path.GetFinalObjectHistoryID();
        // The radius was typed as it is to be in the world.
        const double scale = path.GetFinalHistoryTransform().axis(0).length();
        auto batch = std::ranges::find_if(batches, [&](const Batch& known) {
            return known.history == object.history && std::abs(known.scale - scale) <= kTolerance * known.scale;
        });
        if (batch == batches.end()) {
            Batch first{object.history, scale};
            double oldRadius = 0;
            ObjectIDs siblings;
            // Starts false, so an object that the query does not report on such a shape opens no
            // batch.
            bool onShape = false;
            ReadOrDefault(query(object.history, object.object, oldRadius, first.center, first.axis, first.xAxis,
                                siblings, onShape));
            if (!onShape)
                continue;
            // Inserting may move the vector's storage, so the iterator is taken anew from insert
            // before the object is added through it.
            batch = batches.insert(batches.end(), std::move(first));
        }
        batch->objects.push_back(object.object);
    }
    // Nothing selected lies on such a shape: no message, and no undo state is opened.
    if (batches.empty())
        return false;
    // All batches share one undo state, and the first failure ends the loop. Each history stores
    // its radius unscaled: 3 typed for a group shown at scale 2 is passed on as 1.5.
    return ApplyEdit(Tr("Edit Radius"), [&] {
        for (const Batch& batch : batches)
            if (Result result =
                    edit(batch.history, batch.objects, *radius / batch.scale, batch.center, batch.axis, batch.xAxis);
                !result)
                return result;
        return Result();
    });
}

/// By how much a measure of the one selected object is to grow. Nothing if there is no edit to make.
std::optional<double> GrowthRatio(std::optional<double> wanted, std::optional<double> current,
                                  const std::string& refusal) {
    if (!wanted || Selection::GetSelections().size() != 1)
        return std::nullopt;
    if (!current || *current < 0)
        UI::ShowError(refusal);
    // A missing measure counts as 0 here, so `*current` is read only when there is a value. From
    // 1000 to 8000 the ratio is 8.
    return current.value_or(0) > kSmallestValue ? std::optional(*wanted / *current) : std::nullopt;
}

bool EditProjectArea(const std::string& text, bool (*set)(double), const std::string& refusal) {
    const auto [parsed, area] = StringToAreaValue(text);
    // The setter is asked only about a number that parsed; its own refusal gives the same message
    // as a bad text.
    const bool taken = parsed && set(area);
    if (!taken)
        UI::ShowError(refusal);
    return taken;
}

} // namespace

bool OnCircleRadiusEdited(const std::string& text) {
    // APIEditCircleEdges takes one argument more than the edit function that EditRadius expects,
    // so a lambda without captures, which converts to a plain function pointer, supplies it.
    return EditRadius(
        text, APIIsEdgeOnCircleReadOnly,
        [](HistoryID history, const ObjectIDs& edges, double radius, const Point3d& center, const UnitVector3d& normal,
           const UnitVector3d& xAxis) { return APIEditCircleEdges(history, edges, radius, center, normal, xAxis, 0); });
}

bool OnCylinderRadiusEdited(const std::string& text) {
    return EditRadius(text, APIIsFaceOnCylinderReadOnly, APIEditCylinderFaces);
}

bool OnSphereRadiusEdited(const std::string& text) {
    return EditRadius(text, APIIsFaceOnSphereReadOnly, APIEditSphereFaces);
}

// Area grows with the square of length, so the face is scaled by the root: four times the area
// needs a factor of 2.
bool OnFaceAreaEdited(const std::string& text, std::optional<double> current) {
    const auto ratio =
        GrowthRatio(PositiveValue(text, StringToAreaValue(text), Tr("The input area has an invalid format.")), current,
                    Tr("Invalid face area. Must be greater than or equal to zero."));
    const ObjectHistoryID face = Selection::GetFirstSelectedObject().GetFinalObjectHistoryID();
    return ratio &&
           ApplyEdit(Tr("Edit Area"), [&] { return APIScaleFace(face.history, face.object, std::sqrt(*ratio)); });
}

// Volume grows with the cube of length: a ratio of 8 scales the object by 2 about the middle of
// its box. If the box can't be read, the answer is false without a message.
bool OnVolumeEdited(const std::string& text, std::optional<double> current) {
    const auto ratio =
        GrowthRatio(PositiveValue(text, StringToVolumeValue(text), Tr("The input volume has an invalid format.")),
                    current, Tr("Invalid input volume. Must be greater than or equal to zero."));
    const ObjectHistoryID object = Selection::GetFirstSelectedObject().GetFinalObjectHistoryID();
    Interval3d box;
    if (!ratio || !APIGetBoxReadOnly(object.history, object.object, box))
        return false;
    // The volume that the object already has is taken without an edit.
    const Transf3d scaling = Transf3d::scaling(box.mid(), std::cbrt(*ratio));
    return scaling.isIdentity() ||
           ApplyEdit(Tr("Edit Volume"), [&] { return APITransformObjects(object.history, {object.object}, scaling); });
}

bool OnTargetAreaEdited(const std::string& text) {
    return EditProjectArea(text, SetProjectTargetArea,
                           Tr("Invalid Target Area. Must be greater than or equal to zero."));
}

bool OnSiteAreaEdited(const std::string& text) {
    return EditProjectArea(text, SetProjectSiteArea, Tr("Invalid Site Area. Must be greater than or equal to zero."));
}

} // namespace Velmo::Panels
