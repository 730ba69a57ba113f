#pragma once

#include "gryph/GroupInstancePath.h"

namespace Gryph::Tools {

/// Something that works on objects which the user picks for it.
class IModificationTool {
public:
    virtual ~IModificationTool() = default;

    /// Picking is about to begin.
    virtual void Activate() {}
    /// Hands over picked objects. False when they do not fit, which leaves the user picking.
    virtual bool SetObjectsToModify(const GroupInstancePaths& objects) = 0;
    /// Takes back the objects handed over last.
    virtual void RemoveObjectsToModify() = 0;
};

} // namespace Gryph::Tools
