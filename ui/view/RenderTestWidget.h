#pragma once

#include <QEvent>
#include <QOpenGLWidget>

#include <memory>
#include <string>

class RendererTestDriver;

/// The window of the renderer's performance test. It takes the driver through its tests, saves a picture of each, and
/// then closes. Post it kInitializeEvent and kStartEvent once it is shown.
class RenderTestWidget : public QOpenGLWidget {
public:
    static constexpr auto kInitializeEvent = static_cast<QEvent::Type>(1000);
    static constexpr auto kStartEvent = static_cast<QEvent::Type>(1001);
    static constexpr auto kStepEvent = static_cast<QEvent::Type>(1002);

    explicit RenderTestWidget(const std::string& testsDirectory, QWidget* parent = nullptr);
    ~RenderTestWidget() override;

    /// Whether anything went wrong. The reason has been logged.
    bool HasFailed() const { return failed; }

    const std::unique_ptr<RendererTestDriver> driver;

protected:
    bool event(QEvent* event) override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    void Start();
    void RunTestStep();
    void Fail(const std::string& reason);

    /// The script that makes the scene when the work folder lacks it.
    const std::string sceneScript;
    bool failed = false;
};
