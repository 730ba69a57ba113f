#pragma once

#include "gryph/model/Model.h"
#include "gryph/topology/BodyShape.h"

namespace Gryph {

/// Whether two materials, layers or levels serve the same purpose, wherever they stand in their lists, so that a copy
/// into another model takes the one for the other.
bool AreAlike(const History& history, const Record& record, const History& otherHistory, const Record& other);

/// Copies objects between histories of one model or of two, inside a transaction on the target. Into another model it
/// brings, once each, the definitions, materials, layers and levels that the objects use.
class Copier {
public:
    /// A move keeps the string attributes that a copy leaves behind.
    enum class Purpose { Copy, Move };

    Copier(const Model& source, Model& target, Purpose purpose = Purpose::Copy);

    /// Copies elements, and the faces and edges of each body as a new body. Returns the new elements.
    ObjectIDs CopyObjects(const History& from, const ObjectIDs& objects, History& to, const Transf3d& transform);
    ObjectID CopyElement(const History& from, ObjectID element, History& to, const Transf3d& transform);
    /// Copies an element and removes it from `from`, reading a body once for both. Returns it as `to` has it: within
    /// one model, a body that the move leaves where it was keeps its records and id, which `to` takes over.
    ObjectID MoveElement(History& from, ObjectID element, History& to, const Transf3d& transform);
    /// MoveElement of each, in order, reading which records make up the bodies on several threads first.
    ObjectIDs MoveElements(History& from, const ObjectIDs& elements, History& to, const Transf3d& transform);
    /// The history's levels, elements and attributes.
    void CopyContent(const History& from, History& to);
    /// A new definition with that content.
    History& CopyDefinition(const History& from);
    /// The family information, axes and strings, in place of any that the target has.
    void CopyHistoryAttributes(const History& from, History& to);
    /// The counterpart of a material, layer or level of the source's root; `INVALID_ID` for anything else.
    ObjectID CopyResource(ObjectID resource);
    /// Definitions of the source that the target already has, by source history: their instances place these rather
    /// than copies, where they can. Only for another model.
    void UseDefinitions(const std::map<HistoryID, HistoryID>& known);
    /// Each source definition that was used or copied, and its counterpart in the target.
    const std::map<HistoryID, HistoryID>& Definitions() const { return definitions; }

private:
    /// A body to copy record by record: each record that the copy keeps, what it keeps of it and the id of its copy.
    struct BodyCopy {
        struct Part {
            const Record* original;
            const Record* kept; ///< The original, or its attribute as a copy has it.
            ObjectID id;
        };
        std::vector<Part> parts;
        std::vector<RecordPtr> translated; ///< Holds the attributes that the copy has otherwise.
        /// The copies' ids by their originals' distance from the first, where the originals lie close together;
        /// otherwise by original, ascending.
        ObjectID first = INVALID_ID;
        std::vector<ObjectID> byOffset;
        std::vector<std::pair<ObjectID, ObjectID>> ids;
        std::vector<RecordPtr> made; ///< The copies, in the order of `parts`.

        ObjectID CopyOf(ObjectID original) const;
    };

    /// MoveElement, where `parts` are the body's `BodyRecords` if they are known and not empty.
    ObjectID MoveElement(History& from, ObjectID element, History& to, const Transf3d& transform, ObjectIDs parts);
    ObjectID CopyShape(BodyShape shape, History& to, const Transf3d& transform);
    /// Copies a body record by record, which costs much less than building it again from its shape. `parts` are
    /// those of `BodyRecords`.
    ObjectID CopyBodyRecords(const History& from, ObjectID body, const ObjectIDs& parts, History& to,
                             const Transf3d& transform);
    /// The steps of CopyBodyRecords. Only the second may run on several threads, with nothing writing to either model,
    /// and the first too for a body without attributes whose copies' ids, which follow each other from `firstCopy`,
    /// have been given (`Model::NewIds`).
    BodyCopy PlanBodyCopy(const History& from, const ObjectIDs& parts, ObjectID firstCopy = INVALID_ID);
    static void MakeBodyCopy(BodyCopy& plan, const History& to);
    static ObjectID StoreBodyCopy(BodyCopy& plan, ObjectID body, History& to, const Transf3d& transform);
    /// Moves stored copies of bodies into place, in the order given.
    static void TransformBodies(History& to, std::span<const ObjectID> copies, const Transf3d& transform);
    ObjectID GroupFor(const History& from, const Record& group, History& to);
    /// Adds `data` to the target with copies of the original's textures and attributes.
    ObjectID CopyRecord(const History& from, const Record& original, Record data, History& to,
                        ObjectID owner = INVALID_ID);
    void CopyAttributes(const History& from, const Record& original, History& to, ObjectID copy);
    /// The attribute as a copy has it; null if it has none.
    RecordPtr Translate(const RecordPtr& attribute);
    ObjectID FindEqualResource(const Record& resource) const;

    const Model& source;
    Model& target;
    Purpose purpose;
    std::map<ObjectID, ObjectID> resources;
    std::map<HistoryID, HistoryID> definitions;
    std::map<HistoryID, HistoryID> knownDefinitions;
    /// By target history and source group.
    std::map<std::pair<HistoryID, ObjectID>, ObjectID> groups;
};

} // namespace Gryph
