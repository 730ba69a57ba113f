#pragma once

#include "gryph/ObjectData.h"
#include "gryph/Result.h"

namespace Gryph {

/// An empty name and false for an object that has none.
Result APIGetObjectPropertiesReadOnly(HistoryID history, ObjectID object, std::string& name, bool& reportAreaByLevel);
Result APISetObjectProperties(HistoryID history, ObjectID object, const std::string& name, bool reportAreaByLevel);

/// `owners` gets the object that carries the attribute; none, if it is on the history.
Result APIGetStringAttributeKeyValueReadOnly(HistoryID history, ObjectID attribute, std::string& key,
                                             std::string& value, ObjectIDs* owners = nullptr);

/// The colour of an edge, or of an edge style attribute. Fails if it has none of its own.
Result APIGetEdgeStyleReadOnly(HistoryID history, ObjectID edge, Color& color);
/// Colours the edges of the objects; no colour removes their style.
Result APISetEdgeStyle(HistoryID history, const ObjectIDs& objects, const std::optional<Color>& color);

/// Places the textures of faces: `placement` scales, turns and shifts the texture, in the xy plane and in feet, from
/// where it lies by default. Deleting the attribute restores the default.
Result APISetFaceUVDataAttributes(HistoryID history, const ObjectIDs& faces, const Transf3d& placement,
                                  bool back = false);
/// The texture coordinates, in feet, at the corners of the attribute's face; empty for a side that was not placed.
Result APIGetFaceUVDataAttributeUVsReadOnly(HistoryID history, ObjectID attribute, std::vector<Point2d>& front,
                                            std::vector<Point2d>& back);

} // namespace Gryph
