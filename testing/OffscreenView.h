#pragma once

#include "core/app/Application.h"
#include "core/graphics/Graphics.h"
#include "glint/AppContext.h"
#include "glint/RenderTarget.h"
#include "glint/SketchRenderer20.h"
#include "glint/TextureLoader.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>

/// A running core whose 3D view is drawn off screen. It needs a display for its OpenGL context.
class OffscreenView {
public:
    OffscreenView(int width, int height) {
        surface.create();
        gl.create();
        gl.makeCurrent(&surface);
        Velmo::Initialize("");
        context.SetScreenSize(width, height);
        Velmo::Initialize3D(context, true);
    }
    ~OffscreenView() { Velmo::Terminate(); }

    QImage Picture() { return GN::RenderToImage(context, renderer); }

    QOffscreenSurface surface;
    QOpenGLContext gl;
    GN::AppContext context;
    GN::SketchRenderer20 renderer{GN::TextureLoader::Create()};
};
