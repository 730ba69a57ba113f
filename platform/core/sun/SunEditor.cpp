/*
 * Draws a dome of sun paths as an overlay and lets the pointer drag the sun across it. Sun and
 * model messages refit the dome and redraw it, so Drag does no drawing: it sets the date and time,
 * and the broadcast that follows brings the picture up to date. Grab, Drag and Draw all rely on
 * the centre and radius that FitToModel set last.
 */
#include "core/sun/SunEditor.h"

#include "core/app/Area.h"
#include "core/cameras/Cameras.h"
#include "core/document/Model.h"
#include "core/graphics/Overlay.h"
#include "core/sun/SunPosition.h"
#include "core/tools/ToolManager.h"
#include "gryph/picking/Picking.h"
#include "lingvel/I18N.h"

#include <QDateTime>
#include <QLocale>

#include <numbers>

namespace Velmo {
namespace {

using namespace SunAndLocation;
using Gryph::Point3d;
using Gryph::Vector3d;

constexpr char kOverlay[] = "SunEditor";
constexpr double kSmallestRadius = 20; // feet
constexpr float kSunSize = 22;         // pixels
constexpr Gryph::Color kSunColor{255, 190, 30};
constexpr Graphics::LineStyle kGridLine{{205, 150, 60, 170}, 1};
constexpr Graphics::LineStyle kTodayLine{{240, 140, 0}, 2.5f};
constexpr Graphics::LineStyle kHorizonLine{{90, 100, 115}, 1.5f};

std::shared_ptr<SunEditor> editor;

/// The 21st of each month from the December solstice to the June one; the other months repeat these.
std::vector<SunPath> MonthlyPaths(SunLocationData when) {
    std::vector<SunPath> paths;
    when.day = 21;
    // Draw joins neighbouring entries with hour lines, so the order matters: December comes first,
    // though all seven dates lie in the same year.
    for (const int month : {12, 1, 2, 3, 4, 5, 6}) {
        when.month = month;
        paths.emplace_back(when);
    }
    return paths;
}

std::string DescribeTime(const SunLocationData& when) {
    const QLocale locale;
    // As the Sun + Shadows flyout shows the time: a sun at 23:59:40 is still on its day.
    const QTime time = QTime(0, 0).addSecs(60 * GetMinuteOfDay(when.timeOfDay));
    // Built in UTC, so that no clock change in the computer's own time zone can shift the hour
    // shown.
    return locale.toString(QDateTime(QDate(when.year, when.month, when.day), time, Qt::UTC), "d MMM, HH:mm")
        .toStdString();
}

} // namespace

SunEditor::SunEditor() {
    OnAny({&kSunDirectionChanged, &kModelChanged}, [this] {
        if (!GetSunEditorEnabled())
            return Graphics::RemoveOverlay(kOverlay);
        // The dome must be fitted first, as every point that Draw places depends on the centre and
        // radius.
        FitToModel();
        Draw();
    });
}

void SunEditor::FitToModel() {
    const Gryph::Interval3d box = Gryph::IndexedBounds(Model::GetHistoryID());
    // The centre sits under the middle of the model at height 0, which keeps the horizon on the
    // ground plane. For a model 60 by 80 feet and 120 high, the top corner is 130 away and the
    // radius becomes 156. Small or empty models get 20.
    centre = box.isNull() ? Point3d{} : Point3d{box.mid().x, box.mid().y, 0};
    radius = kSmallestRadius;
    if (!box.isNull())
        radius = std::max(radius, 1.2 * centre.distanceTo(box.max));
}

void SunEditor::Draw() const {
    Graphics::Overlay overlay;
    const auto addAboveGround = [&](Vector3d from, Vector3d to, const Graphics::LineStyle& style) {
        if (from.z < to.z)
            std::swap(from, to);
        // A segment that crosses the horizon is cut at height 0: from 0.3 down to -0.1, it keeps
        // 0.3 / 0.4, or three quarters, of its length. One that lies wholly below is dropped.
        if (from.z > 0)
            overlay.AddLine(OnDome(from), OnDome(to.z < 0 ? from + (to - from) * (from.z / (from.z - to.z)) : to),
                            style);
    };
    const auto addDay = [&](const SunPath& path, const Graphics::LineStyle& style) {
        constexpr double kStep = 0.25;
        for (double hours = 0; hours < 24; hours += kStep)
            addAboveGround(path.DirectionAt(hours), path.DirectionAt(hours + kStep), style);
    };

    const SunLocationData now = GetLocationDateTime();
    const std::vector<SunPath> months = MonthlyPaths(now);
    for (size_t month = 0; month < months.size(); ++month) {
        addDay(months[month], kGridLine);
        // Joins the same clock hour on adjacent monthly paths. The first path has no predecessor,
        // hence month > 0.
        for (int hour = 0; month > 0 && hour < 24; ++hour)
            addAboveGround(months[month - 1].DirectionAt(hour), months[month].DirectionAt(hour), kGridLine);
    }
    addDay(SunPath(now), kTodayLine);

    constexpr int kHorizonPoints = 96;
    std::vector<Point3d> horizon;
    for (int i = 0; i < kHorizonPoints; ++i) {
        // Bearings run clockwise from north, with x east and y north. The compass letters below
        // take every 24th of the 96 points, so the count must stay a multiple of four.
        const double bearing = 2 * std::numbers::pi * i / kHorizonPoints;
        horizon.push_back(OnDome({std::sin(bearing), std::cos(bearing), 0}));
    }
    overlay.AddPolyline(horizon, kHorizonLine, true);
    // The letters lie on the horizon, which the model hides as it does the paths: only the sun shows through it.
    const std::array compass{Tr("N"), Tr("E"), Tr("S"), Tr("W")};
    for (size_t i = 0; i < compass.size(); ++i)
        overlay.AddLabel(horizon[i * kHorizonPoints / compass.size()], compass[i], {.space = Graphics::Space::World});

    const Point3d sun = OnDome(GetSunDirection());
    overlay.AddLine(centre, sun, {kTodayLine.color, 1, true});
    overlay.AddMarker(sun, {.color = kSunColor, .size = kSunSize});
    overlay.AddLabel(sun, DescribeTime(now), {.anchor = {0.5, 1}, .offset = {0, -kSunSize}});
    Graphics::SetOverlay(kOverlay, std::move(overlay));
}

bool SunEditor::Grab(const PointerEvent& event) {
    const Point3d sun = OnDome(GetSunDirection());
    // A point behind the camera can still project to a screen position, so being in front is
    // checked before the distance in pixels.
    return GetSunEditorEnabled() && Cameras::IsInFront(sun) &&
           Cameras::PixelDistance(Cameras::WorldToScreen(sun), event.position) <= kSunSize;
}

void SunEditor::Drag(const PointerEvent& event) {
    // The pointer's ray meets the dome twice; the sun stays on the side where it is. Outside, it follows the rim.
    const Gryph::Line3d ray = Cameras::GetPickRay(event.position);
    const Vector3d closest = ray.project(centre) - centre;
    // Half the length of the ray inside the dome: with radius 50 and the ray passing 30 from the
    // centre, it is 40. A ray that misses gives 0, which leaves the target at its point closest to
    // the centre.
    const double halfChord = std::sqrt(std::max(radius * radius - closest.lengthSquared(), 0.0));
    // The sign is positive while the sun is on the far side, as seen along the ray, and picks the
    // second crossing; otherwise the first.
    const Vector3d target = closest + ray.direction * std::copysign(halfChord, GetSunDirection().dot(ray.direction));
    SetLocationDateTime(NearestSunTime(GetLocationDateTime(), target));
}

void SunEditor::Release() {
    UpdateShadows();
}

Area GetSunEditorArea() {
    // The constructor subscribes to the messages, and registering the editor as a drag handle
    // brings it the pointer events.
    return {.name = "sunEditor",
            .initialize =
                [] {
                    editor = std::make_shared<SunEditor>();
                    ToolManager::Instance().AddDragHandle(editor);
                },
            .terminate = [] { editor.reset(); }};
}

} // namespace Velmo
