#pragma once

#include "glint/passes/DrawList.h"

namespace GN {

/// Draws faces and meshes with their materials.
class SurfacePass {
public:
    SurfacePass(const Frame& frame, const DrawList& list);

    void DrawOpaque() const;
    /// Underlays in their order, then translucent surfaces from far to near. Call it once all behind them is drawn.
    void DrawTranslucent() const;

private:
    /// One side of a surface, or both where they differ in colour only.
    struct Item {
        const Batch* batch;
        std::size_t surface;
        Material material;
        Color backColor;
        GLenum culled;
    };

    void AddSurface(const Batch& batch, std::size_t index);
    void Add(Item item);
    Material LookOf(const Material* painted, const Color& unpainted) const;
    Material BackLookOf(const Batch& batch, const Surface& surface, const Material& front) const;
    void Draw(const std::vector<Item>& items) const;
    void Draw(const Item& item) const;

    const Frame& frame;
    const DrawList& list;
    std::vector<Item> opaque;
    std::vector<Item> underlays;
    std::vector<Item> translucent;
};

} // namespace GN
