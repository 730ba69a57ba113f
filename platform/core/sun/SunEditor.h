#pragma once

#include "core/messages/MessageListener.h"
#include "core/tools/DragHandle.h"

namespace Velmo {

struct Area;

/// While it is switched on, draws a dome of the sun's paths around the model, on which the sun can be dragged.
class SunEditor final : public DragHandle, private MessageListener {
public:
    SunEditor();

    bool Grab(const PointerEvent& event) override;
    void Drag(const PointerEvent& event) override;
    void Release() override;

private:
    void FitToModel();
    void Draw() const;
    Gryph::Point3d OnDome(const Gryph::Vector3d& direction) const { return centre + direction * radius; }

    Gryph::Point3d centre;
    double radius = 0;
};

Area GetSunEditorArea();

} // namespace Velmo
