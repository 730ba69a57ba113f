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

class Broker {
public:
    /// The settings "Ardel/BrokerProgram" and "Ardel/BrokerFolder" (the engine's folder), or their defaults.
    static Broker FromSettings();
    Broker(std::string program, std::string folder);

    const std::string& GetProgram() const { return program; }

    // Each is true when the broker started and ended with 0.
    bool Init(long long processId) const;
    bool Open(const std::string& project) const;
    /// Writes the project's views to `viewsFile`.
    bool ListViews(const std::string& project, const std::string& viewsFile) const;
    bool Translate(const std::string& project, const std::string& output, int viewId) const;

private:
    bool Run(const std::vector<std::string>& arguments) const;

    std::string program;
    std::string folder;
};

/// The views of a list that the broker wrote: every "IdWithName" under the root with a whole number as its "Id" and a
/// "Name" that is not empty, in the file's order. Empty when the file cannot be read or lists none.
std::vector<ArdelView> ReadViews(const std::string& path);

} // namespace Velmo::Ardel
