#pragma once

#include "core/document/Model.h"
#include "gryph/Groups.h"
#include "gryph/Measures.h"
#include "gryph/Primitives.h"
#include "testing/CoreFixture.h"
#include "testing/Massing.h"

/// A running core, with short ways to build and measure a sketch.
class ModelFixture : public CoreFixture {
protected:
    /// A group's one instance, and its definition.
    struct Group {
        Gryph::ObjectHistoryID instance;
        Gryph::HistoryID history = Gryph::INVALID_ID;
    };

    /// A cube with its lowest corner at (x, 0, 0).
    static Gryph::ObjectID AddCube(double side, double x = 0, Gryph::HistoryID history = Velmo::Model::GetHistoryID()) {
        Gryph::ObjectID body = Gryph::INVALID_ID;
        Gryph::Require(Gryph::APIAddBox(history, {x, 0, 0}, {x + side, side, side}, body));
        return body;
    }

    static Group AddGroup(const Gryph::ObjectIDs& objects, const Gryph::Transf3d& placement = {},
                          Gryph::HistoryID history = Velmo::Model::GetHistoryID()) {
        Gryph::ObjectID id = Gryph::INVALID_ID;
        Gryph::ObjectIDs instances;
        Gryph::Require(Gryph::APICreateGroup(history, objects, id, {placement}, Gryph::INVALID_ID, &instances));
        Group group{{history, instances.front()}};
        Gryph::Require(Gryph::APIGetGroupReferencedHistoryReadOnly(history, id, group.history));
        return group;
    }

    /// Rounded, so that it can be compared exactly.
    static double Volume() { return std::round(Massing::Volume() * 1e4) / 1e4; }

    Gryph::Interval3d Bounds() const {
        Gryph::Interval3d box;
        Gryph::Require(Gryph::APIGetBoxReadOnly(root, Gryph::INVALID_ID, box));
        return box;
    }

    const Gryph::HistoryID root = Velmo::Model::GetHistoryID();
};
