#pragma once

// Edits of bodies, meshes, images and instances as wholes. All throw `Error`, and need a transaction.

#include "gryph/model/History.h"

namespace Gryph {

/// Objects of any type, sorted by how an edit treats them.
struct SortedObjects {
    /// Bodies, meshes, images and instances; a group counts as its instances.
    ObjectIDs elements;
    /// Faces, edges and vertices, except those of bodies that are among the elements. A lump or shell counts as its
    /// faces, a loop or coedge as its edges.
    ObjectIDs parts;
    ObjectIDs others;
};

SortedObjects SortObjects(const History& history, const ObjectIDs& objects);
/// Whether the objects are elements, ascending and each once: the elements that `SortObjects` would list
/// them as, without a copy of a selection of 100,000 boxes.
bool AreSortedElements(const History& history, const ObjectIDs& objects);

/// The elements that the objects are, own or belong to, each once. Throws for other objects.
ObjectIDs ElementsOf(const History& history, const ObjectIDs& objects);

/// A mesh, image or instance with its data transformed, and without id or links.
Record TransformedRecord(const Record& element, const Transf3d& transform);

void TransformElement(History& history, ObjectID element, const Transf3d& transform);
/// Each element as `TransformElement` would, in the order given, having settled the bodies' moves together.
void TransformElements(History& history, std::span<const ObjectID> elements, const Transf3d& transform);

/// A body and all that it owns, ascending; empty if anything outside the body owns a part of it too.
ObjectIDs BodyRecords(const History& history, ObjectID body);
/// How many edits to make room for before the batch of `size` elements from `first` of `count` writes `edits`, for
/// an edit of many elements in batches: the first batch stands for all, so that the log grows once rather than with
/// every batch, and leaves room for what the edit writes after them, such as the name of a new group, for which the
/// whole log would otherwise be moved.
inline std::size_t ExpectedEdits(std::size_t edits, std::size_t first, std::size_t size, std::size_t count) {
    constexpr std::size_t kAfter = 4096;
    return first == 0 ? edits / size * count + edits % size + kAfter : edits;
}

/// Like `History::Remove`; a group goes with its last instance.
void RemoveObject(History& history, ObjectID object);

/// A group without instances, which the caller must add. Throws if it would contain itself.
ObjectID AddGroup(History& history, HistoryID definition);

/// Whether more instances should go into another group. A delta holds a changed group's whole list of instances, so
/// these are kept short.
bool IsGroupFull(const Record& group);

} // namespace Gryph
