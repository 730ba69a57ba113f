#pragma once

#include <string>
#include <vector>

/// Ardel's broker: the program of Ardel's engine that reads Ardel's own ".ard" projects and translates one of their
/// views into a KVLX file. Each step starts the broker with a list of arguments (no shell) and waits for it to end.
namespace Velmo::Ardel {

/// One view of a project, as the broker lists them.
struct ArdelView {
    int id = 0;
    std::string name;
};

/// How a step of the broker went: it started and ended with 0, or the reason why not.
struct StepResult {
    std::string failure;

    explicit operator bool() const { return failure.empty(); }
};

class Broker {
public:
    /// The settings "Ardel/BrokerProgram" and "Ardel/BrokerFolder" (the engine's folder), or their defaults.
    static Broker FromSettings();
    Broker(std::string program, std::string folder);

    const std::string& GetProgram() const { return program; }

    // Each works when the broker started and ended with 0; otherwise its failure says which step failed, and why.
    StepResult Init(long long processId) const;
    StepResult Open(const std::string& project) const;
    /// Writes the project's views to `viewsFile`.
    StepResult ListViews(const std::string& project, const std::string& viewsFile) const;
    StepResult Translate(const std::string& project, const std::string& output, int viewId) const;

private:
    StepResult Run(const std::vector<std::string>& arguments) const;

    std::string program;
    std::string folder;
};

/// The views of a list that the broker wrote: every "IdWithName" under the root with a whole number as its "Id" and a
/// "Name" that is not empty, in the file's order. Empty when the file cannot be read or lists none.
std::vector<ArdelView> ReadViews(const std::string& path);

} // namespace Velmo::Ardel
