/*
 * Times the renderer by orbiting the loaded model through a fixed table of visual styles and
 * keeping the milliseconds of the counted frames. InitializeCore has to succeed first, because
 * updating, drawing and resizing do nothing while there is no renderer. Load then goes to the
 * first test, RunCurrentTest and NextTest alternate until the table ends, and WriteResultsAsCSV
 * puts the gathered times into one file.
 */
#include "core/graphics/RendererTestDriver.h"

#include "core/app/Application.h"
#include "core/cameras/Cameras.h"
#include "core/cameras/Navigation.h"
#include "core/files/Files.h"
#include "core/graphics/Graphics.h"
#include "core/graphics/ViewContext.h"
#include "core/styles/VisualStyles.h"
#include "core/system/SafeFile.h"
#include "glint/SketchRenderer20.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <numeric>

using namespace Velmo;

namespace {

using Flag = SolidRendererFlags;

constexpr int kFramesPerTest = 12;
constexpr char kOutputFolder[] = "/Rendering/Output/";

// The fold needs at least one flag, as an empty pack does not compile with this operator.
constexpr unsigned Flags(auto... flags) {
    return (static_cast<unsigned>(flags) | ...);
}

// Tests run in this order, and a field that is not named keeps its default from VisualStyle. The
// names go into the CSV without quotes, so they must hold no commas.
const std::pair<const char*, VisualStyle> kTests[] = {
    {"Default", {}},
    {"Shadows", {.shadows = true}},
    {"AmbientShadows", {.flags = Flags(Flag::ThinEdges, Flag::AmbientShadows, Flag::Monotone), .shadows = true}},
    {"Sketchy",
     {.flags = Flags(Flag::ThinEdges, Flag::SketchyEdges, Flag::ExtendedEdges), .grid = false, .axes = false}},
    {"HiddenEdges", {.flags = Flags(Flag::HiddenEdges, Flag::Monotone)}},
    {"Environment", {.shadows = true, .fog = true, .northArrow = true, .groundPlane = true}},
};

} // namespace

RendererTestDriver::RendererTestDriver(std::string root) : root(std::move(root)) {}

RendererTestDriver::~RendererTestDriver() = default;

bool RendererTestDriver::InitializeCore(GN::TextureLoader* loader, int width, int height) {
    // Made before the check, so that the renderer has taken the loader even when this returns
    // false. The member stays null then.
    auto made = std::make_shared<GN::SketchRenderer20>(loader);
    if (GN::LoadOpenGLFunctions())
        return false;
    Initialize("");
    Initialize3D(CreateAppContext(width, height), true);
    SetRenderer(renderer = made);
    return true;
}

bool RendererTestDriver::Load(const std::string& path) {
    // Earlier results are kept, so the tests of several models end up in the same CSV.
    currentTest = 0;
    return OpenFile(root + path);
}

void RendererTestDriver::Resize(int width, int height) {
    if (renderer)
        NotifyScreenResize(width, height);
}

void RendererTestDriver::SetFramebuffer(unsigned name, float pixelRatio) {
    framebuffer = name;
    framebufferRatio = pixelRatio;
}

bool RendererTestDriver::Update(float seconds) {
    return renderer && Graphics::GetContext().Update(seconds);
}

void RendererTestDriver::Render() {
    if (!renderer)
        return;
    renderer->Resize(Graphics::GetScreenWidth(), Graphics::GetScreenHeight(), framebuffer, 0, 0, framebufferRatio);
    Graphics::GetContext().Render(renderer.get(), true);
}

void RendererTestDriver::RunCurrentTest() {
    VisualStyles::SetStyle(kTests[currentTest].second);
    const Camera start = Cameras::GetCamera();
    // At 1200 by 800 this is 1.33, and each of the 12 steps below orbits by 0.11.
    const double fullTurn = 2.0 * Graphics::GetScreenHeight() / Graphics::GetScreenWidth();
    // The first frame compiles shaders and uploads the model, and is not counted.
    Update(0);
    Render();
    std::vector<double> frames;
    while (frames.size() < kFramesPerTest) {
        QElapsedTimer clock;
        clock.start();
        Navigation::Orbit(start.target, {fullTurn / kFramesPerTest, 0});
        Update(0);
        Render();
        frames.push_back(clock.nsecsElapsed() * 1e-6);
    }
    results.emplace_back(CurrentScene(), std::move(frames));
    Cameras::SetCamera(start);
}

std::string RendererTestDriver::CurrentScene() const {
    return kTests[currentTest].first;
}

bool RendererTestDriver::NextTest() {
    // Checked before the step, so that currentTest stays a valid index: after the last of the six
    // tests it remains 5.
    if (currentTest + 1 == std::size(kTests))
        return false;
    ++currentTest;
    return true;
}

std::string RendererTestDriver::OutputPath(const std::string& fileName) const {
    // The dot makes the folder relative to the root, as a path that begins with a slash would be
    // absolute.
    QDir(QString::fromStdString(root)).mkpath(QString(".") + kOutputFolder);
    return root + kOutputFolder + fileName;
}

bool RendererTestDriver::WriteResultsAsCSV() const {
    QString text = "Test,Frames,Mean ms,Fastest ms,Slowest ms\n";
    for (const auto& [name, frames] : results) {
        const auto [fastest, slowest] = std::ranges::minmax(frames);
        text += QString::fromStdString(name) + ',' + QString::number(frames.size());
        for (const double time : {std::reduce(frames.begin(), frames.end()) / frames.size(), fastest, slowest})
            text += ',' + QString::number(time, 'f', 2);
        text += '\n';
    }
    // With no results the path is not asked for, so no folder is made either.
    return !results.empty() && FileSystem::WriteFileSafely(OutputPath("Results.csv"), text.toStdString());
}
