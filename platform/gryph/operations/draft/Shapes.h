#pragma once

#include "gryph/operations/draft/Draft.h"

#include <functional>

/// The attributes and flags that make facets count as curves and curved surfaces.
namespace Gryph::Modelling {

/// The curve or surface attribute of an edge or face, or null.
RecordPtr ShapeOf(const Origin& origin);
/// Replaces it; null takes it away.
void SetShape(Origin& origin, const RecordPtr& shape);

/// An attribute that keeps its id, with other data.
template <class Data>
RecordPtr WithData(const Record& old, Data data) {
    Record record = old;
    record.Set(std::move(data));
    return AllocateRecord(std::move(record));
}

/// An attribute without its id and owners.
Record CopyOf(const Record& attribute);

/// The material attributes alone, for a new face that is to look like an old one.
Origin PaintOf(const Origin& origin);
bool HaveSamePaint(const Origin& one, const Origin& other);

/// Makes ids and the ids of shared attributes fall away, so that the draft is stored as a copy.
void ForgetIds(Draft& draft);

/// Brings curves and surfaces up to date after vertices have moved from where `before` has them. A circle, cylinder or
/// sphere gets the size that they have now; one that they no longer fit is dropped. What has moved as a whole under
/// `transform` takes its attributes along.
void RefitShapes(Draft& draft, const std::vector<DraftVertex>& before, const Transf3d* transform = nullptr);

/// Gives a circle to the active edges along which a cylinder ends at a face square to its axis.
void MarkRims(Draft& draft);

/// Marks the edges smooth that the rule names, where their two faces meet at a shallow angle.
void SmoothShallowEdges(Draft& draft, const std::function<bool(EdgeKey, const DraftFace&, const DraftFace&)>& rule);

} // namespace Gryph::Modelling
