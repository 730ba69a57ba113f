/*
 * Turns an animation into a list of stops with arrival and departure times, then answers what is
 * shown at a given second. The constructor appends the included scenes in order, each building on
 * the view before it. At finds the stops around a time, and Show blends their camera and sun.
 */
#include "core/scenes/Timeline.h"

#include <QDate>

#include <algorithm>

namespace Velmo::Scenes {
namespace {

constexpr double kFeetPerSecondPerMph = 5280.0 / 3600;

/// The date and the hour each move straight to their goal, so that a change of season brings no nights.
SunLocationData Interpolate(const SunLocationData& from, const SunLocationData& to, double t) {
    const QDate start(from.year, from.month, from.day);
    // Whole days: halfway from 1 to 11 January is the 6th. The hour below does not wrap, so 23 to
    // 1 passes through 12. Fields not blended switch over at the middle.
    const QDate date = start.addDays(qRound(t * double(start.daysTo(QDate(to.year, to.month, to.day)))));
    SunLocationData sun = t < 0.5 ? from : to;
    sun.timeOfDay = std::lerp(from.timeOfDay, to.timeOfDay, t);
    date.getDate(&sun.year, &sun.month, &sun.day);
    return sun;
}

/// Starts from rest, or comes to it, where the animation pauses; elsewhere it keeps its pace.
double Ease(double t, bool fromRest, bool toRest) {
    // Slopes of 1 at both ends reduce the formula to t, a steady pace. From rest to a moving end,
    // t = 0.5 gives 0.375.
    const double startSlope = fromRest ? 0 : 1, endSlope = toRest ? 0 : 1;
    return t * t * (3 - 2 * t) + t * (1 - t) * (startSlope * (1 - t) - endSlope * t);
}

} // namespace

ViewState Timeline::Moment::Show(const ViewState& look) const {
    ViewState view = look;
    view.camera = progress > 0 ? Velmo::Interpolate(from.camera, to.camera, progress) : from.camera;
    view.sun = Interpolate(from.sun, to.sun, progress);
    return view;
}

Timeline::Timeline(const std::string& animation, bool loop) {
    for (const std::string& name : GetSceneNamesFromAnimation(animation))
        if (GetIncludeInAnimation(name))
            Append(name, true);
    if (loop && stops.size() > 1)
        Append(std::string(stops.front().sceneName), false);
}

void Timeline::Append(const std::string& sceneName, bool rest) {
    const Scene& scene = GetSceneList().scenes.at(sceneName);
    // Parts that this scene does not capture carry over from the previous stop, and for the first
    // stop from the present view.
    const ViewState view = scene.Over(stops.empty() ? ViewState::Capture() : stops.back().view);
    double arrival = 0;
    if (!stops.empty()) {
        const double feet = stops.back().view.camera.position.distanceTo(view.camera.position);
        // A camera that hardly moves would arrive at once by speed, so the transition time applies
        // instead.
        const bool bySpeed = scene.useCameraSpeed && feet > Gryph::kTolerance;
        arrival = GetDuration() + (bySpeed ? feet / (scene.cameraSpeed * kFeetPerSecondPerMph) : scene.transitionTime);
    }
    // The closing return to the first scene gets no pause, as the next round begins with one.
    stops.push_back({sceneName, view, arrival, arrival + (rest ? scene.pauseTime : 0)});
}

double Timeline::GetArrival(const std::string& sceneName) const {
    const auto found = std::ranges::find(stops, sceneName, &Stop::sceneName);
    return found == stops.end() ? 0 : found->arrival;
}

Timeline::Moment Timeline::At(double time) const {
    // Needs at least one stop. With default times, three scenes arrive at 0, 3 and 6 and depart at
    // 1, 4 and 7; second 2 is halfway to the next.
    const auto next = std::ranges::upper_bound(stops.begin() + 1, stops.end(), time, {}, &Stop::arrival);
    const Stop& last = *std::prev(next);
    if (next == stops.end() || time <= last.departure)
        return {last.view, last.view, 0, last.sceneName};
    // Here `time` lies after the departure and before the next arrival, so the divisor is above
    // zero.
    const double progress = Ease((time - last.departure) / (next->arrival - last.departure),
                                 GetPauseTime(last.sceneName) > 0, GetPauseTime(next->sceneName) > 0);
    return {last.view, next->view, progress, progress < 0.5 ? last.sceneName : next->sceneName};
}

} // namespace Velmo::Scenes
