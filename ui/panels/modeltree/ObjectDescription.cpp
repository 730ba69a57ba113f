/*
 * Builds the one-line text of a kernel object by appending parts in a fixed order: type name,
 * bounding box, data of its type, counts of sub-objects and, for a body, its properties.
 * DescribeObject drives this, and DescribeData picks the branch for the object's type, often a
 * helper of its own. The Text overloads turn values into strings, while Field and Parameter add
 * labels and separators. A part with nothing to say is an empty string, and the others bring their
 * own leading separator, so they can be joined without checks.
 */
#include "ui/panels/modeltree/ObjectDescription.h"

#include "gryph/Attributes.h"
#include "gryph/Measures.h"
#include "gryph/model/Model.h"
#include "gryph/topology/Topology.h"
#include "lingvel/I18N.h"

#include <QLocale>
#include <QStringList>

#include <map>

using namespace Gryph;

namespace {

/// Up to this many sub-objects can be counted at a glance.
constexpr int kMaxUncounted = 4;

// CountChildren passes over a type that has no entry here, however many such children there are.
// The words are stored untranslated and go through QTr at the time of use.
const std::map<nObjectType, const char*> kPlurals = {
    {nObjectType::Lump, TrNoop("Lumps")},        {nObjectType::Shell, TrNoop("Shells")},
    {nObjectType::Face, TrNoop("Faces")},        {nObjectType::Loop, TrNoop("Loops")},
    {nObjectType::Coedge, TrNoop("Coedges")},    {nObjectType::Edge, TrNoop("Edges")},
    {nObjectType::Vertex, TrNoop("Vertices")},   {nObjectType::Texture, TrNoop("Textures")},
    {nObjectType::Instance, TrNoop("Instances")}};

// Lets Field and Parameter, which call Text on whatever they are given, also take a string that is
// already formatted.
QString Text(const QString& text) {
    return text;
}

// The bytes are read as UTF-8, as fromStdString does.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Gives at most six significant digits, the default of QString::number: 1234567 becomes
// 1.23457e+06.
QString Text(double value) {
    // Adding zero turns -0 into 0.
    return QString::number(value + 0.0);
}

// A bool is integral too and prints as 1 or 0. As an exact match this template is preferred to the
// double overload, so counts keep all their digits.
QString Text(std::integral auto value) {
    return QString::number(static_cast<qulonglong>(value));
}

QString Text(const Vector3d& v) {
    return QString("(%1, %2, %3)").arg(Text(v.x), Text(v.y), Text(v.z));
}

QString Text(const Point3d& point) {
    return Text(point.asVector());
}

QString Text(const Color& color) {
    return QString("%1, %2, %3, %4").arg(Text(color.r), Text(color.g), Text(color.b), Text(color.a));
}

// Writes the matrix row by row; the identity reads "Transf((1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1,
// 0), (0, 0, 0, 1))".
QString Text(const Transf3d& t) {
    QStringList rows;
    for (int row = 0; row < 4; ++row)
        rows << QString("(%1, %2, %3, %4)").arg(Text(t(row, 0)), Text(t(row, 1)), Text(t(row, 2)), Text(t(row, 3)));
    return "Transf(" + rows.join(", ") + ")";
}

/// "Radius: 2", after a separator.
QString Field(const char* separator, const QString& label, const auto& value) {
    return separator + label + ": " + Text(value);
}

/// The parameters of curves and surfaces stand far apart, each before its label.
QString Parameter(const auto& value, const QString& label = {}) {
    // A value of 2 labelled "Radius" gives "   2 Radius"; without a label nothing follows the
    // value, not even a space.
    return "   " + Text(value) + (label.isEmpty() ? "" : " " + label);
}

QString SmoothMark(bool smooth) {
    return smooth ? ", " + QTr("Smooth") : QString();
}

// Empty if the object has no such attribute, or one with neither a name nor the flag set. The
// separator comes from the caller because the text follows a comma for an instance but a plain
// space for a body.
QString DescribeProperties(const History& history, ObjectID object, const char* separator) {
    QString text;
    const auto* properties = FindAttribute<PropertiesData>(history, object);
    if (properties && !properties->name.empty())
        text += Field(separator, Tr("Name"), properties->name);
    if (properties && properties->reportAreaByLevel)
        text += separator + QTr("Report Area By Level");
    return text;
}

// Counts the children by type and mentions a type from the fifth child on: five faces add " - 5
// Faces", four add nothing. The map keeps the types in enum order, so the text does not depend on
// the order of the children. The test for an entry in kPlurals must come before at(), which throws
// for a missing key.
QString CountChildren(const History& history, const Record& object) {
    std::map<nObjectType, int> counts;
    for (const ObjectID child : object.Children())
        ++counts[history.TypeOf(child)];
    QString text;
    for (const auto& [type, count] : counts)
        if (count > kMaxUncounted && kPlurals.contains(type))
            text += " - " + Text(count) + " " + QTr(kPlurals.at(type));
    return text;
}

// The material is looked up in the model's root history, not in the history that holds the
// attribute. If it is not found there, the row shows just the attribute's type.
QString Describe(const MaterialAttributeData& attribute, const History& history) {
    if (!history.GetModel().Root().Find(attribute.material))
        return {};
    return " " + (attribute.back ? QTr("Back Material") : QTr("Material")) + " " + Text(attribute.material);
}

// The color is written in every case, the name and identifier if they are not empty. The scale
// appears if `textured` is set, which DescribeData does for a material that has children.
QString Describe(const MaterialData& material, bool textured) {
    QString text;
    if (!material.name.empty())
        text += Field(" ", Tr("Name"), material.name);
    if (!material.identifier.empty())
        text += Field(" ", Tr("Identifier"), material.identifier);
    text += Field(" ", Tr("Color"), QString("(%1)").arg(Text(material.color)));
    if (textured)
        text += Field(", ", Tr("Scale"), material.scale.x) + ", " + Text(material.scale.y);
    return text;
}

// The byte count is grouped in the English way whatever the user's language, so 1234567 reads
// "1,234,567". The number of owners is left out when it is zero.
QString Describe(const TextureData& texture, std::size_t owners) {
    const QString size = QLocale(QLocale::English).toString(qulonglong{texture.bytes.size()});
    return Field(" ", Tr("Name"), texture.name) + Field(", ", Tr("Use Bitmap Alpha"), texture.useAlpha) +
           Field(", ", Tr("Number of chars"), size) + (owners > 0 ? Field(", ", Tr("Number of owners"), owners) : "");
}

// Without control points the text ends after the count 0, and the closed flag and the tangents are
// left out.
QString CountControlPoints(const SplineData& spline) {
    QString text = Parameter(spline.controlPoints.size(), Tr("Number ControlPoints"));
    if (!spline.controlPoints.empty())
        text += Parameter(spline.closed, Tr("Closed")) + Parameter(spline.startTangent) + Parameter(spline.endTangent);
    return text;
}

QString DescribeCurveOrSurface(const Record& object) {
    // The third parameter is the circle's normal, the cross product of its axes: (1, 0, 0) and (0,
    // 1, 0) give (0, 0, 1).
    if (const auto* circle = object.TryAs<CircleData>())
        return Parameter(circle->radius, Tr("Radius")) + Parameter(circle->center) +
               Parameter(circle->xAxis.cross(circle->yAxis)) + Parameter(circle->xAxis);
    if (const auto* spline = object.TryAs<SplineData>())
        return CountControlPoints(*spline) + Parameter(object.Owners().size(), Tr("Number SplineSiblings"));
    if (const auto* cylinder = object.TryAs<CylinderData>())
        return Parameter(cylinder->radius, Tr("Radius")) + Parameter(cylinder->center) + Parameter(cylinder->axis);
    if (const auto* sphere = object.TryAs<SphereData>())
        return Parameter(sphere->radius, Tr("Radius")) + Parameter(sphere->center);
    if (const auto* extrusion = object.TryAs<ExtrusionData>())
        return Parameter(extrusion->base) + Parameter(extrusion->direction) + CountControlPoints(extrusion->profile);
    // Whatever reaches this line is taken to be a blend, so a type newly accepted by
    // IsCurveOrSurface needs its own branch above.
    const auto& blend = object.As<BlendData>();
    return Parameter(blend.radius, Tr("Radius")) + Parameter(blend.path.size(), Tr("Number  path points"));
}

QString DescribeMesh(const Record& object) {
    // Coordinates lie in flat arrays, so the lengths are divided to get counts: 12 numbers are 4
    // points. Triangles and normals also go by threes and uvs by twos, while colors, indices and
    // line counts are taken as they are.
    const auto points = [](const auto& mesh) { return Field(" # ", Tr("points"), mesh.points.size() / 3); };
    if (const auto* mesh = object.TryAs<MeshData>())
        return points(*mesh) + Field(", # ", Tr("triangles"), mesh->triangles.size() / 3) +
               Field(", # ", Tr("normals"), mesh->normals.size() / 3) + Field(", # ", Tr("uvs"), mesh->uvs.size() / 2) +
               Field(", # ", Tr("colors"), mesh->colors.size());
    if (const auto* lines = object.TryAs<LineMeshData>())
        return points(*lines) + Field(", #", Tr("indices"), lines->indices.size()) +
               Field(", # ", Tr("counts"), lines->counts.size());
    // The last case, as with blends above: a further mesh type has to be handled before it.
    return points(object.As<PointMeshData>());
}

QString Describe(const FamilyInformationData& family) {
    // Spells the flag out, since Text would print a bool as 1 or 0.
    const auto word = [](bool flag) { return QString(flag ? "true" : "false"); };
    return Field(" ", "bIsGeneratedFromARF", word(family.bIsGeneratedFromARF)) +
           Field(", ", "bIsGeneratedFromBuiltinARF", word(family.bIsGeneratedFromBuiltinARF)) +
           Field(", ", "familyCategory", family.familyCategory) +
           Field(", ", "familyReference", family.familyReference) + Field(", ", "familyType", family.familyType) +
           Field(", ", "familyExtraData", family.familyExtraData);
}

QString DescribeUVs(const History& history, ObjectID attribute) {
    std::vector<Point2d> front, back;
    Gryph::ReadOrDefault(APIGetFaceUVDataAttributeUVsReadOnly(history.Id(), attribute, front, back));
    return Field(" # ", Tr("front uvs"), front.size()) + ", # " + QTr("back uvs ") + Text(back.size());
}

/// What comes between the box and the count of sub-objects.
QString DescribeData(const History& history, const Record& object,
                     const std::function<QString(const QString&)>& shorten) {
    // The two groups of types come first, as their helpers tell the members apart themselves. The
    // tests after them each look for one type, and the first match returns.
    if (IsCurveOrSurface(object.type))
        return DescribeCurveOrSurface(object);
    if (IsMesh(object.type))
        return DescribeMesh(object);
    if (const auto* face = object.TryAs<FaceData>())
        return ", " + QTr("Plane") + "(" + Text(face->plane.normal) + ", " + Text(face->plane.distance) + ")";
    if (const auto* coedge = object.TryAs<CoedgeData>())
        return ", " + (coedge->forward ? QTr("Forward") : QTr("Reversed"));
    if (const auto* edge = object.TryAs<EdgeData>())
        return SmoothMark(edge->smooth);
    if (const auto vertex = object.TryAs<VertexData>())
        return " - " + Text(vertex->point) + SmoothMark(vertex->smooth);
    if (const auto* attribute = object.TryAs<MaterialAttributeData>())
        return Describe(*attribute, history);
    if (const auto* material = object.TryAs<MaterialData>())
        return Describe(*material, !object.Children().empty());
    if (const auto* texture = object.TryAs<TextureData>())
        return Describe(*texture, object.Owners().size());
    if (const auto* level = object.TryAs<LevelData>())
        return Field(" ", Tr("Name"), level->name) + Field(", ", Tr("Elevation"), level->elevation);
    if (const auto* group = object.TryAs<GroupData>())
        return Field(" ", Tr("History"), group->history);
    // An instance's properties are written here, ahead of its transform; those of a body are
    // appended at the very end by DescribeObject.
    if (const auto* instance = object.TryAs<InstanceData>())
        return DescribeProperties(history, object.id, ", ") + ", " + Text(instance->transform);
    if (const auto* layer = object.TryAs<LayerData>())
        return Field(" ", Tr("Name"), layer->name) + Field(", ", Tr("Displayed"), layer->displayed);
    if (const auto* family = object.TryAs<FamilyInformationData>())
        return Describe(*family);
    if (const auto* style = object.TryAs<EdgeStyleData>())
        return Field(" ", Tr("Color"), style->color);
    if (const auto* entry = object.TryAs<StringAttributeData>())
        return Field(" ", Tr("Key"), entry->key) + Field(", ", Tr("Value"), shorten(Text(entry->value)));
    // The uvs are read through the kernel's API by object id, not from the record. A type that no
    // branch knows adds nothing.
    return object.type == nObjectType::FaceUV ? DescribeUVs(history, object.id) : QString();
}

} // namespace

QString DescribeObject(const History& history, const Record& object,
                       const std::function<QString(const QString&)>& shorten) {
    // TypeName can give null, in which case the line starts without a type.
    const char* name = TypeName(object.type);
    QString text = name ? QTr(name) : QString();
    Interval3d box;
    // No box is requested for coedges, vertices and attributes, so theirs stays as constructed. A
    // null box is left out of the text below.
    if (object.type != nObjectType::Coedge && object.type != nObjectType::Vertex && !IsAttribute(object.type))
        Gryph::ReadOrDefault(APIGetBoxReadOnly(history.Id(), object.id, box));
    if (!box.isNull())
        text += " - " + QTr("Box") + "(" + Text(box.min) + ", " + Text(box.max) + ")";
    text += DescribeData(history, object, shorten) + CountChildren(history, object);
    if (object.type == nObjectType::Body)
        text += DescribeProperties(history, object.id, " ");
    return text;
}
