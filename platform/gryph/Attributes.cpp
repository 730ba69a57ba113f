/*
 * Reads and writes the data that objects carry as attribute records: names, string keys, edge
 * colours and texture maps. Each entry point builds a JournalCall from its arguments and then
 * works in a lambda, which Query runs on a const history and Edit on one that may change. Answers
 * come back through the reference parameters. The setters for properties and edge styles remove
 * the record when given the default, rather than store it.
 */
#include "gryph/Attributes.h"

#include "gryph/display/Tessellation.h"
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/topology/Topology.h"

namespace Gryph {
namespace {

// One flat list for all rings, without marks between them: a square with a triangular hole gives 4
// + 3 = 7 entries. A side without a map gives an empty list.
std::vector<Point2d> CornerUVs(const Polygon& polygon, const std::optional<Transf3d>& map) {
    std::vector<Point2d> uvs;
    if (map)
        for (const Ring& ring : polygon)
            for (const Point3d& corner : ring)
                uvs.push_back(MapToTexture(*map, corner));
    return uvs;
}

} // namespace

Result APIGetObjectPropertiesReadOnly(HistoryID history, ObjectID object, std::string& name, bool& reportAreaByLevel) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetObjectPropertiesReadOnly", history, object);
    return Query(history, [&](const History& h) {
        const auto* properties = FindAttribute<PropertiesData>(h, h.Get(object).id);
        name = properties ? properties->name : "";
        reportAreaByLevel = properties && properties->reportAreaByLevel;
    });
}

Result APISetObjectProperties(HistoryID history, ObjectID object, const std::string& name, bool reportAreaByLevel) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APISetObjectProperties", history, object, name,
                              reportAreaByLevel);
    return Edit(history, [&](History& h) {
        RequireAttributeHolder(h.Get(object));
        // The default pair is not stored, since the getter reports the same empty name and false
        // when there is no record. An empty name with true is still kept.
        if (name.empty() && !reportAreaByLevel)
            RemoveAttributes(h, object, nObjectType::Properties);
        else
            SetAttribute(h, object, PropertiesData{name, reportAreaByLevel});
    });
}

Result APIGetStringAttributeKeyValueReadOnly(HistoryID history, ObjectID attribute, std::string& key,
                                             std::string& value, ObjectIDs* owners) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetStringAttributeKeyValueReadOnly", history,
                              attribute);
    return Query(history, [&](const History& h) {
        const auto& data = h.DataOf<StringAttributeData>(attribute);
        key = data.key;
        value = data.value;
        if (owners)
            *owners = h.Get(attribute).Owners().toVector();
    });
}

Result APIGetEdgeStyleReadOnly(HistoryID history, ObjectID edge, Color& color) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetEdgeStyleReadOnly", history, edge);
    return Query(history, [&](const History& h) {
        // Below serves both arguments the header allows, an edge and the style attribute itself.
        // The check keeps front() off an empty list.
        const ObjectIDs styles = Below(h, edge, nObjectType::EdgeStyle);
        Require(!styles.empty(), "The edge has no style of its own.");
        color = h.DataOf<EdgeStyleData>(styles.front()).color;
    });
}

Result APISetEdgeStyle(HistoryID history, const ObjectIDs& objects, const std::optional<Color>& color) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APISetEdgeStyle", history, objects, color);
    return Edit(history, [&](History& h) {
        for (ObjectID object : objects)
            for (ObjectID edge : Below(h, object, nObjectType::Edge))
                if (color)
                    SetAttribute(h, edge, EdgeStyleData{*color});
                else
                    RemoveAttributes(h, edge, nObjectType::EdgeStyle);
    });
}

Result APISetFaceUVDataAttributes(HistoryID history, const ObjectIDs& faces, const Transf3d& placement, bool back) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APISetFaceUVDataAttributes", history, faces, placement, back);
    return Edit(history, [&](History& h) {
        Require(placement.isInvertible(), "The placement flattens the texture or is not a number.");
        for (ObjectID face : faces) {
            // A map leads from a model point to texture coordinates, so moving the texture by the
            // placement means applying its inverse after the default map. With a placement that
            // scales by 2, a corner that lay at (4, 0) gets (2, 0), and the image looks twice as
            // large.
            const Transf3d map = placement.invert() * DefaultTextureMap(h.DataOf<FaceData>(face).plane.normal);
            // Front and back share one record, so the present one is copied and one side replaced;
            // a fresh one would drop the other side's map.
            const auto* old = FindAttribute<FaceUVData>(h, face);
            FaceUVData data = old ? *old : FaceUVData{};
            (back ? data.back : data.front) = map;
            SetAttribute(h, face, data);
        }
    });
}

Result APIGetFaceUVDataAttributeUVsReadOnly(HistoryID history, ObjectID attribute, std::vector<Point2d>& front,
                                            std::vector<Point2d>& back) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetFaceUVDataAttributeUVsReadOnly", history,
                              attribute);
    return Query(history, [&](const History& h) {
        const auto& data = h.DataOf<FaceUVData>(attribute);
        // Both lists follow the corner order of this polygon, which is also what
        // APIGetFacePolygonReadOnly returns, so entries pair up by index.
        const Polygon polygon = FacePolygon(h, h.Get(attribute).Owners().front());
        front = CornerUVs(polygon, data.front);
        back = CornerUVs(polygon, data.back);
    });
}

} // namespace Gryph
