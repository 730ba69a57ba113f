/*
 * Turns the chosen objects about a center, or spreads copies of them around it. The base class
 * supplies the points, the axis and the angle, and this code makes one step transform from them.
 * The preview and the edit both pass that step to the subject, so they match. Whether the subject
 * carries array settings decides between turning and copying.
 */
#include "core/tools/AngleTool.h"
#include "core/tools/Subject.h"
#include "lingvel/I18N.h"

#include <numbers>

using namespace Gryph;

namespace Velmo {
namespace {

/// Turns objects, or copies them into a ring, about the normal of the face or the work plane at the first click.
class RotateTool final : public OneShot<AngleTool> {
public:
    explicit RotateTool(Subject subject) : subject(std::move(subject)) {}

    ToolType GetType() const override { return subject.GetArray() ? ToolType::RadialArray : ToolType::Rotate; }
    std::string GetUndoName() const override { return subject.GetArray() ? Tr("Array") : Tr("Rotate"); }
    std::string GetPrompt() const override {
        if (points.empty())
            return Tr("Click the center of the rotation. Inside a face, it turns in that face's plane.");
        if (!IsTurning())
            return Tr("Click a reference point, or type an angle.");
        if (const std::optional<ArraySettings>& array = subject.GetArray())
            return array->total ? Tr("Click where the last copy should turn to, or type the total angle.")
                                : Tr("Click where the first copy should turn to, or type the angle between copies.");
        return Tr("Click where it should turn to, or type an angle.");
    }
    Result Apply() override {
        // The absolute value lets a turn in either direction through.
        return std::abs(angle) > kTolerance ? subject.Apply(GetStep())
                                            : Result::Bad(TrNoop("The angle must not be zero."));
    }

private:
    /// The first click settles the plane, even on a corner.
    void Survey(Surroundings&) override {}

    Transf3d GetStep() const {
        const std::optional<ArraySettings>& array = subject.GetArray();
        // Without a total, the angle is already the one between neighbours, or the whole turn when
        // nothing is copied.
        if (!array || !array->total)
            return Transf3d::rotation(GetAxis(), angle);
        // Round a full circle, the last copy would land on the original.
        const bool isFullCircle = std::abs(angle) > 2 * std::numbers::pi - kTolerance;
        // A total of 90 degrees with 3 copies gives steps of 30, with the last copy at 90. A full
        // circle with 3 copies is split into 4, which puts them at 90, 180 and 270. The sign of
        // the angle is kept.
        return Transf3d::rotation(GetAxis(), angle / (array->copies + (isFullCircle ? 1 : 0)));
    }

    void Draw(Graphics::Overlay& overlay) const override {
        if (IsTurning())
            subject.Draw(overlay, GetStep());
        AngleTool::Draw(overlay);
    }

    Subject subject;
};

} // namespace

ToolPtr MakeRotateTool() {
    return WithSelection(ToolType::Rotate, Subject::AskFor(TrNoop("Select the objects to rotate.")),
                         [](const ObjectIDs& objects) { return std::make_shared<RotateTool>(Subject(objects)); });
}

ToolPtr MakeRadialArrayTool(const ArraySettings& settings) {
    return WithSelection(
        ToolType::RadialArray, Subject::AskFor(TrNoop("Select the objects to copy.")),
        [=](const ObjectIDs& objects) { return std::make_shared<RotateTool>(Subject(objects, settings)); });
}

} // namespace Velmo
