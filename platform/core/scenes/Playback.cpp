/*
 * Shows an animation's timeline in the view, either by the time that passes or as a recording,
 * frame by frame. StartStopAnimation puts a presentation into the shared pointer; Advance moves it
 * on at each tick, unless it is a recording, which RecordNextFrame moves on by queueing itself in
 * the event loop. StopAnimation empties the pointer before it tells the listeners.
 */
#include "core/scenes/Playback.h"

#include "core/app/Area.h"
#include "core/cameras/Cameras.h"
#include "core/notifications/UI.h"
#include "core/scenes/Timeline.h"
#include "lingvel/I18N.h"

#include <QTimer>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kScenesAnimationStartStop);
VELMO_DEFINE_MESSAGE(kScenesRecordStart);
VELMO_DEFINE_MESSAGE(kScenesRecordFrame);
VELMO_DEFINE_MESSAGE(kScenesRecordEnd);

namespace Scenes {
namespace {

struct Recording {
    double framesPerSecond;
    std::uint64_t frameCount;
    bool blend;
    std::uint64_t nextFrame = 0;
};

struct Presentation {
    Timeline timeline;
    bool loop;
    double time;
    std::string shownScene;
    std::optional<Recording> recording;
};

/// Any listener may stop it, so whoever broadcasts holds a share and checks afterwards that it is still the one.
std::shared_ptr<Presentation> current;

void Show(const ViewState& view) {
    view.Apply(true);
    Cameras::SetCamera(view.camera);
}

void Advance(float seconds) {
    // This share keeps the presentation alive while the broadcast below runs, even if a listener
    // stops it.
    const auto playing = current;
    if (!playing || playing->recording)
        return;
    const double duration = playing->timeline.GetDuration();
    // An animation without length can't wrap, as fmod by zero gives NaN. With a duration of 10, a
    // step of 1 from 9.5 leads to 0.5.
    const bool wraps = playing->loop && duration > 0;
    playing->time = wraps ? std::fmod(playing->time + seconds, duration) : playing->time + seconds;

    const Timeline::Moment moment = playing->timeline.At(playing->time);
    Show(moment.Show(moment.Nearer()));
    // The name starts out empty, so the first scene is announced too, and after that only a change
    // is.
    if (std::exchange(playing->shownScene, moment.sceneName) != moment.sceneName)
        kSceneActivated.Broadcast(moment.sceneName);
    if (playing == current && !wraps && playing->time >= duration)
        StopAnimation();
}

void RecordNextFrame(const std::shared_ptr<Presentation>& playing) {
    if (playing != current)
        return;
    Recording& recording = *playing->recording;
    if (recording.nextFrame == recording.frameCount)
        return StopAnimation();

    const std::uint64_t frame = recording.nextFrame++;
    // The last frame is put at the very end: of 300 frames at 30 per second, number 299 would
    // otherwise show 9.97 seconds instead of 10.
    const bool isLast = recording.nextFrame == recording.frameCount;
    const Timeline& timeline = playing->timeline;
    const Timeline::Moment moment =
        timeline.At(isLast ? timeline.GetDuration() : double(frame) / recording.framesPerSecond);
    // Checks before each part, since a listener to the part before may have stopped the recording.
    const auto send = [&](const ViewState& look, double weight) {
        if (playing != current)
            return;
        Show(moment.Show(look));
        kScenesRecordFrame.Broadcast({frame, weight});
    };
    // At a progress of 0.25 the parts weigh 0.75 and 0.25; both carry the same frame index as the
    // whole frame after them.
    if (recording.blend &&
        (moment.from.style != moment.to.style || moment.from.visibleLayers != moment.to.visibleLayers)) {
        send(moment.from, 1 - moment.progress);
        send(moment.to, moment.progress);
    }
    send(moment.Nearer(), kWholeFrame);
    QTimer::singleShot(0, [playing] { RecordNextFrame(playing); });
}

} // namespace

bool IsPresenting() {
    return current != nullptr;
}

bool StartStopAnimation(bool start, const std::string& animationName, const std::string& sceneName, bool record,
                        int framesPerSecond, bool averageFrames, bool blendSceneTransitions) {
    StopAnimation();
    if (!start)
        return true;
    const bool loop = !record && GetAnimationLoop(animationName);
    const Timeline timeline(animationName, loop);
    if (timeline.IsEmpty() || framesPerSecond < 1) {
        UI::ShowError(Tr("The animation has no scenes to play."));
        return false;
    }

    const auto playing = std::make_shared<Presentation>(timeline, loop, timeline.GetArrival(sceneName));
    // Set before the broadcasts, so that listeners already find IsPresenting() true.
    current = playing;
    if (record) {
        const int parts = averageFrames ? kAveragedFrames : 1;
        const auto frames = std::max<std::uint64_t>(std::llround(timeline.GetDuration() * framesPerSecond), 1);
        // Averaging multiplies rate and count alike, which keeps the duration: 10 seconds at 30
        // per second become 900 frames at 90.
        playing->recording = Recording{double(framesPerSecond) * parts, frames * parts, blendSceneTransitions};
        kScenesRecordStart.Broadcast(frames * parts);
        QTimer::singleShot(0, [playing] { RecordNextFrame(playing); });
    }
    kScenesAnimationStartStop.Broadcast();
    return true;
}

void StopAnimation() {
    // Emptied first, so a listener that calls this again returns at once and the end is not sent
    // twice.
    const auto stopped = std::exchange(current, nullptr);
    if (!stopped)
        return;
    if (stopped->recording)
        kScenesRecordEnd.Broadcast();
    kScenesAnimationStartStop.Broadcast();
}

Area GetPlaybackArea() {
    return {.name = "playback", .terminate = StopAnimation, .closing = StopAnimation, .tick = Advance};
}

} // namespace Scenes
} // namespace Velmo
