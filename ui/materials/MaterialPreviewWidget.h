#pragma once

#include "core/materials/MaterialPreview.h"

#include <QOpenGLWidget>
#include <QPoint>

/// The turning ball of the material editor: it forwards time, size, drags and the wheel to the core's preview, and
/// frames it in a colour that lights up under the pointer.
class MaterialPreviewWidget : public QOpenGLWidget {
public:
    explicit MaterialPreviewWidget(QWidget* parent);
    ~MaterialPreviewWidget() override;

    /// The owner keeps `info` alive; `mapsChanged` when its images are new.
    void SetMaterialInfo(Velmo::MaterialPreviewInfo* info, bool mapsChanged);

    /// Until the owner sets it, nothing reaches the preview but time.
    bool active = false;

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    int timerId = -1;
    bool hovered = false;
    Velmo::MaterialPreview* preview;
    bool dragging = false;
    QPoint pressPosition;
};
