#pragma once

#include "gryph/operations/draft/Draft.h"

/// What the engine's module does for the functions of Engine.h, which load it on first use.
namespace Gryph::Modelling::Engine {

class SolidEngine {
public:
    virtual Draft Combine(const Draft& target, const Draft& tool, bool subtract) const = 0;
    virtual Draft Fillet(const Draft& solid, const EdgeSet& edges, double radius, double facetAngle) const = 0;
    virtual Draft Offset(const Draft& solid, double distance) const = 0;

protected:
    ~SolidEngine() = default;
};

/// The module's library and the function of it that returns its `SolidEngine`.
inline constexpr char kModuleFile[] = "libGryphEngine.so";
inline constexpr char kModuleEntry[] = "GryphSolidEngine";

} // namespace Gryph::Modelling::Engine
