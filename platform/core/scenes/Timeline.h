#pragma once

#include "core/scenes/SceneList.h"

namespace Velmo::Scenes {

/// What an animation shows at each moment: it rests at each included scene, and travels from one to the next.
class Timeline {
public:
    /// A moment between two stops; at a stop they are the same.
    struct Moment {
        const ViewState& from;
        const ViewState& to;
        /// From 0 to 1.
        double progress;
        /// The nearer of the two.
        const std::string& sceneName;

        /// The camera and sun on their way, in the style and with the layers of `look`.
        ViewState Show(const ViewState& look) const;
        const ViewState& Nearer() const { return progress < 0.5 ? from : to; }
    };

    /// What no scene captures stays as in the present view. With `loop` it ends by travelling back to the first scene.
    Timeline(const std::string& animation, bool loop);

    bool IsEmpty() const { return stops.empty(); }
    /// Seconds, as are all times here.
    double GetDuration() const { return stops.back().departure; }
    /// When the scene is reached; 0 if it never is.
    double GetArrival(const std::string& sceneName) const;
    Moment At(double time) const;

private:
    struct Stop {
        std::string sceneName;
        ViewState view;
        double arrival;
        double departure;
    };

    void Append(const std::string& sceneName, bool rest);

    std::vector<Stop> stops;
};

} // namespace Velmo::Scenes
