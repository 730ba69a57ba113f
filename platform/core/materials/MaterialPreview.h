#pragma once

#include "core/materials/MaterialBall.h"
#include "glint/Color.h"
#include "gryph/Json.h"

#include <string>
#include <vector>

namespace Velmo {

/// What the material editor shows on its turning ball.
struct MaterialPreviewInfo {
    /// Takes the fields from a material of the online library (docs/material-library.md); those it lacks keep their
    /// values. False, with the record partly filled, for a material that is not in that form.
    bool read(const json& material);

    std::string family;
    std::string name;
    std::string identifier;
    std::vector<char> texture, bump, cutout;
    double red = 1, green = 1, blue = 1, alpha = 1;
    double directReflection = 0, obliqueReflection = 0, gloss = 0;
    /// The size of one tile, in feet.
    double width = 12, height = 12;
};

/// The turning ball of the material editor: it spins by itself, follows drags and zooms, and draws each frame in
/// software into a picture with a frame around it.
class MaterialPreview {
public:
    /// Advances the spin; a drag holds it.
    void update(double seconds);
    /// The frame at the current size, in device pixels.
    const QImage& render();
    void resize(int width, int height);
    /// `mapsChanged` says that the images in `info` are new and must be decoded again.
    void setMaterialInfo(const MaterialPreviewInfo* info, bool mapsChanged);
    void dragStart();
    /// Offsets from where the drag started, as fractions of the view.
    void drag(double dx, double dy);
    void dragEnd();
    /// Positive zooms in.
    void zoom(float steps);
    void setBorderColor(const GN::Color& color);

private:
    Materials::MaterialBall ball;
    QImage frame;
    int width = 0, height = 0;
    double turn = 0.5, turnAtDragStart = 0, scale = 1;
    bool dragging = false;
    bool stale = true;
    GN::Color border{70 / 255.0f, 118 / 255.0f, 169 / 255.0f, 1};
};

} // namespace Velmo
