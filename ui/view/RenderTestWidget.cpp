#include "ui/view/RenderTestWidget.h"

#include "core/files/Files.h"
#include "core/graphics/RendererTestDriver.h"
#include "core/scripting/ConsoleLog.h"
#include "core/system/FileSystem.h"
#include "glint/TextureLoader.h"
#include "ui/scripting/ScriptEngineHost.h"
#include "ui/scripting/ScriptingStartup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr QSize kSize(1024, 768);
constexpr float kTimeStep = 1 / 60.0f;
constexpr char kScene[] = "/Rendering/Courtyard_Velmo.vmd";
constexpr char kSceneScript[] = "/Rendering/Courtyard.js";

/// Where the scene is made and the pictures go: the tests folder when it can be written, else the user's own data
/// folder, since an installed program's folders are not the user's.
std::string FindWorkFolder(const std::string& testsDirectory) {
    const QFileInfo folder(QString::fromStdString(testsDirectory));
    if (!testsDirectory.empty() && folder.isDir() && folder.isWritable())
        return testsDirectory;
    return Velmo::FileSystem::GetUserDataFolder() + "Renderer Test";
}

/// The tests folder's script of the scene, else the one that ships with the program.
std::string FindSceneScript(const std::string& testsDirectory) {
    const std::string own = testsDirectory + kSceneScript;
    if (!testsDirectory.empty() && QFileInfo::exists(QString::fromStdString(own)))
        return own;
    return Velmo::FileSystem::GetInstalledDataFolder() + (kSceneScript + 1); // The folder ends in "/".
}

/// The scene's file is made by its script when it is first needed.
void MakeSceneIfMissing(const std::string& script, std::string root) {
    if (QFileInfo::exists(QString::fromStdString(root + kScene)) || !QFileInfo::exists(QString::fromStdString(script)))
        return;
    InitializeScripting(root, true);
    EvaluateScriptFile(script);
    if (!ReportUncaughtScriptException(script) && QDir().mkpath(QString::fromStdString(root + "/Rendering")))
        Velmo::SaveFile(root + kScene);
    TerminateScripting();
}

} // namespace

RenderTestWidget::RenderTestWidget(const std::string& testsDirectory, QWidget* parent)
    : QOpenGLWidget(parent), driver(std::make_unique<RendererTestDriver>(FindWorkFolder(testsDirectory))),
      sceneScript(FindSceneScript(testsDirectory)) {
    setFixedSize(kSize);
}

RenderTestWidget::~RenderTestWidget() {
    // The driver's renderer frees its resources in this context.
    makeCurrent();
}

bool RenderTestWidget::event(QEvent* event) {
    if (event->type() == kInitializeEvent) {
        makeCurrent();
        if (!driver->InitializeCore(GN::TextureLoader::Create(), kSize.width(), kSize.height()))
            Fail("OpenGL 3.3 could not be started.");
    } else if (event->type() == kStartEvent) {
        Start();
    } else if (event->type() == kStepEvent) {
        RunTestStep();
    } else {
        return QOpenGLWidget::event(event);
    }
    return true;
}

void RenderTestWidget::Start() {
    if (!failed) {
        MakeSceneIfMissing(sceneScript, driver->TestRoot());
        if (!driver->Load(kScene))
            Fail("The scene " + driver->TestRoot() + kScene + " could not be loaded.");
    }
    if (failed)
        close();
    else
        QCoreApplication::postEvent(this, new QEvent(kStepEvent));
}

void RenderTestWidget::RunTestStep() {
    makeCurrent();
    driver->SetFramebuffer(defaultFramebufferObject(), devicePixelRatioF());
    driver->RunCurrentTest();
    const std::string file = driver->OutputPath(driver->CurrentScene() + ".png");
    if (!grabFramebuffer().convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(file)))
        Fail("The picture " + file + " could not be saved.");
    update();
    if (driver->NextTest())
        QCoreApplication::postEvent(this, new QEvent(kStepEvent));
    else
        close();
}

void RenderTestWidget::resizeGL(int width, int height) {
    driver->Resize(width, height);
}

void RenderTestWidget::paintGL() {
    // The widget is cleared before every paint, so the frame is drawn whether it has changed or not.
    driver->SetFramebuffer(defaultFramebufferObject(), devicePixelRatioF());
    driver->Update(kTimeStep);
    driver->Render();
}

void RenderTestWidget::Fail(const std::string& reason) {
    LogToConsoles(reason);
    failed = true;
}
