#pragma once

#include "core/scenes/Scenes.h"

namespace Velmo {

/// Scenes::IsPresenting() changed.
extern const Message<> kScenesAnimationStartStop;

/// A recording starts; it has this many frames.
using kScenesRecordStartType = Message<std::uint64_t>;
extern const kScenesRecordStartType kScenesRecordStart;
/// The view shows the frame with this index. A blended frame comes as weighted parts, and then once more as
/// Scenes::kWholeFrame.
using kScenesRecordFrameType = Message<std::pair<std::uint64_t, double>>;
extern const kScenesRecordFrameType kScenesRecordFrame;
/// Sent exactly once for each start, however the recording ends.
extern const Message<> kScenesRecordEnd;

namespace Scenes {

/// The weight of a frame that is no part of a blend.
inline constexpr double kWholeFrame = -1;
/// How many frames of a recording with `averageFrames` make one frame of the video.
inline constexpr int kAveragedFrames = 3;

bool IsPresenting();

/// Stops what plays and, if `start`, plays the animation from the scene, or from its beginning. Playback follows the
/// timer. A recording makes one pass, a frame at each turn of the event loop. False if there is nothing to play.
bool StartStopAnimation(bool start, const std::string& animationName, const std::string& sceneName, bool record,
                        int framesPerSecond, bool averageFrames, bool blendSceneTransitions);
void StopAnimation();

Area GetPlaybackArea();

} // namespace Scenes
} // namespace Velmo
