/*
 * Drives a Velmo::MaterialPreview from Qt events and draws the image it renders into an OpenGL
 * widget. A timer advances the preview and forces a repaint on each tick, so what the mouse
 * handlers and SetMaterialInfo change shows up with a later tick and they request no repaint
 * themselves. Until active is set, paintGL stops after clearing the background.
 */
#include "ui/materials/MaterialPreviewWidget.h"

#include "lingvel/I18N.h"

#include <QEvent>
#include <QMouseEvent>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QWheelEvent>

namespace {

constexpr int kFrameMilliseconds = 33;
const GN::Color kHoveredBorder{195 / 255.0f, 232 / 255.0f, 244 / 255.0f, 1};
const GN::Color kBorder{70 / 255.0f, 118 / 255.0f, 169 / 255.0f, 1};

} // namespace

MaterialPreviewWidget::MaterialPreviewWidget(QWidget* parent)
    : QOpenGLWidget(parent), preview(new Velmo::MaterialPreview()) {
    timerId = startTimer(kFrameMilliseconds, Qt::PreciseTimer);
    setToolTip(QTr("Click and drag to spin the object, scroll to zoom."));
}

MaterialPreviewWidget::~MaterialPreviewWidget() {
    killTimer(timerId);
    delete preview;
}

void MaterialPreviewWidget::SetMaterialInfo(Velmo::MaterialPreviewInfo* info, bool mapsChanged) {
    preview->setMaterialInfo(info, mapsChanged);
}

bool MaterialPreviewWidget::event(QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        // Returning true here bypasses the base class, so enterEvent and leaveEvent are not called
        // for this widget.
        hovered = event->type() == QEvent::Enter;
        update();
        return true;
    }
    return QOpenGLWidget::event(event);
}

void MaterialPreviewWidget::timerEvent(QTimerEvent*) {
    // The step is fixed and matches kFrameMilliseconds, so change both together; late ticks slow
    // the motion instead of making it jump.
    preview->update(static_cast<double>(0.033f));
    repaint();
}

void MaterialPreviewWidget::mousePressEvent(QMouseEvent* event) {
    pressPosition = event->pos();
    dragging = true;
    preview->dragStart();
}

void MaterialPreviewWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging || width() == 0 || height() == 0)
        return;
    // The offset is measured from the press, not from the last move, as a fraction of the widget:
    // 50 pixels right in a width of 200 gives 0.25.
    preview->drag(static_cast<double>(event->pos().x() - pressPosition.x()) / width(),
                  static_cast<double>(event->pos().y() - pressPosition.y()) / height());
}

void MaterialPreviewWidget::mouseReleaseEvent(QMouseEvent*) {
    preview->dragEnd();
    dragging = false;
}

void MaterialPreviewWidget::wheelEvent(QWheelEvent* event) {
    // An ordinary wheel notch reports 120, which becomes a zoom step of about 0.33, negative when
    // scrolling back.
    preview->zoom(static_cast<float>(event->angleDelta().y() / 360.0));
}

void MaterialPreviewWidget::initializeGL() {
    QOpenGLFunctions* gl = context()->functions();
    gl->glClearColor(0.0f, 0.2f, 0.4f, 1.0f);
}

void MaterialPreviewWidget::resizeGL(int w, int h) {
    if (active)
        preview->resize(static_cast<int>(w * devicePixelRatioF()), static_cast<int>(h * devicePixelRatioF()));
}

void MaterialPreviewWidget::paintGL() {
    QOpenGLFunctions* gl = context()->functions();
    gl->glClear(GL_COLOR_BUFFER_BIT);
    if (!active || width() == 0 || height() == 0)
        return;
    // The first resize may have come before the owner made the widget active.
    preview->resize(static_cast<int>(width() * devicePixelRatioF()), static_cast<int>(height() * devicePixelRatioF()));
    preview->setBorderColor(hovered ? kHoveredBorder : kBorder);
    const QImage& frame = preview->render();
    QPainter painter(this);
    painter.drawImage(rect(), frame);
}
