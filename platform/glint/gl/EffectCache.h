#pragma once

#include "glint/EffectType.h"
#include "glint/gl/Program.h"

#include <map>

namespace GN {

/// The shader programs of one context, each compiled on first use.
class EffectCache {
public:
    /// Makes the variant, a set of EffectVariant bits, the program in use. Overlays that the model hides share theirs
    /// with those that it does not.
    Program& Use(EffectType effect, std::size_t variant);

private:
    std::map<std::pair<EffectType, std::size_t>, Program> programs;
};

} // namespace GN
