#pragma once

#include <memory>
#include <string>
#include <vector>

namespace GN {
class SketchRenderer20;
class TextureLoader;
} // namespace GN

/// Times the renderer: each test orbits a model once in one visual style. What draws needs a current OpenGL context.
class RendererTestDriver {
public:
    /// `root` is the tests directory.
    explicit RendererTestDriver(std::string root);
    ~RendererTestDriver();

    /// Starts the core and a renderer, which takes ownership of the loader. False without a usable context.
    bool InitializeCore(GN::TextureLoader* loader, int width, int height);
    /// Opens the model at this path under the root, and goes to the first test.
    bool Load(const std::string& path);

    void Resize(int width, int height);
    /// Where frames go, and its pixels for each logical one.
    void SetFramebuffer(unsigned name, float pixelRatio);
    /// True when the picture has changed.
    bool Update(float seconds);
    void Render();

    /// Leaves the style and the camera as the test's picture should show them.
    void RunCurrentTest();
    std::string CurrentScene() const;
    /// False when no test is left.
    bool NextTest();

    const std::string& TestRoot() const { return root; }
    /// The path of a file in the output folder, which is made if it is missing.
    std::string OutputPath(const std::string& fileName) const;
    /// Writes Results.csv there: a line for each test that has run.
    bool WriteResultsAsCSV() const;

private:
    /// The name of a test, and the milliseconds of each of its frames.
    using Result = std::pair<std::string, std::vector<double>>;

    std::string root;
    std::shared_ptr<GN::SketchRenderer20> renderer;
    unsigned framebuffer = 0;
    float framebufferRatio = 1;
    std::size_t currentTest = 0;
    std::vector<Result> results;
};
