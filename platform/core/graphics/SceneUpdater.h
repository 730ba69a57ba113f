#pragma once

#include "core/graphics/Highlight.h"
#include "core/graphics/ModelScene.h"
#include "core/messages/MessageListener.h"

namespace Velmo::Graphics {

/// The developer's switches for highlights.
struct HighlightOptions {
    bool allChildren = false;
    bool hideFaces = false;

    bool operator==(const HighlightOptions&) const = default;
};

/// Brings a scene up to date with the core: the model, the camera, the style, highlights and guides.
class SceneUpdater : private MessageListener {
public:
    explicit SceneUpdater(GN::Scene& scene);

    /// The model's part of the scene, up to date.
    ModelScene& GetModel();
    /// Whether the model's part has been built, so that catching up costs only what changed since.
    bool HasModel() const { return model.GetRevision() > 0; }
    /// The model's part as it is, without catching up.
    const ModelScene& PeekModel() const { return model; }

    /// Costs next to nothing when nothing has changed.
    void Update(const HighlightOptions& options);

private:
    void UpdateHighlights();
    void UpdateGuides();

    GN::Scene& scene;
    ModelScene model;
    SelectionHighlight selection;
    std::uint64_t modelRevision = 0;
    HighlightOptions highlightOptions;
    bool selectionStale = true;
    bool preselectionStale = true;
    bool remoteStale = true;
    /// How many overlays of others' selections are shown.
    std::size_t remoteShown = 0;
    bool boxesStale = true;
};

} // namespace Velmo::Graphics
