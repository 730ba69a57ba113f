/*
 * Translates between the model, which measures in feet, and an XML tree of levels, nested groups
 * and triangle meshes in a unit that the file states. WriteKvlx lets KvlxWriter walk the histories
 * from the root; ReadKvlx checks the outer element, then has KvlxReader build an ImportedModel
 * from the rest. Both directions handle the levels before the contents, because groups and meshes
 * refer to a level by its place in that list. Recursion alternates between the contents of a
 * history and the groups in it.
 */
#include "core/files/Kvlx.h"

#include "core/files/ExportWalk.h"
#include "core/files/ImportedModel.h"
#include "core/system/Numbers.h"
#include "gryph/Units.h"
#include "gryph/Validity.h"
#include "gryph/display/Tessellation.h"
#include "gryph/model/Elements.h"
#include "gryph/model/Placements.h"
#include "gryph/topology/Topology.h"
#include "lingvel/I18N.h"

#include <tinyxml2.h>

#include <cmath>
#include <set>
#include <sstream>

namespace Velmo::Files {
namespace {

using namespace Gryph;
using tinyxml2::XMLElement;

using Gryph::kMetersPerFoot;
// Written to the file and compared for equality on reading, so raising it makes ReadKvlx refuse
// files written before.
constexpr int kVersion = 1;
/// Deeper nesting than any model needs, and shallow enough that a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 64;

template <typename Number>
std::string Join(const std::vector<Number>& numbers) {
    std::string text;
    for (const Number number : numbers) {
        if (!text.empty())
            text += ' ';
        // Adding 0.0 turns a negative zero into a plain zero and changes no other value.
        if constexpr (std::is_floating_point_v<Number>)
            text += Numbers::Format(number + 0.0);
        else
            text += std::to_string(number);
    }
    return text;
}

// Good for one call of Write, which fills levelIndices before the first element looks a level up.
// It keeps references to the request and the root history, so both must outlive it.
class KvlxWriter {
public:
    explicit KvlxWriter(const WriteRequest& request) : request(request), root(request.model.Root()) {}

    void Write(XMLElement& kvlx) {
        auto* levels = kvlx.InsertNewChildElement("levels");
        for (const ObjectID level : root.AllOfType(nObjectType::Level)) {
            const auto& data = root.DataOf<LevelData>(level);
            auto* element = levels->InsertNewChildElement("level");
            element->SetAttribute("name", data.name.c_str());
            element->SetAttribute("elevation", Numbers::Format(data.elevation * request.unitsPerFoot).c_str());
            // The right side is evaluated before the subscript inserts the key, so the first level
            // gets 0 and the second 1, in the order of their elements.
            levelIndices[level] = static_cast<int>(levelIndices.size());
        }
        WriteContents(*kvlx.InsertNewChildElement("model"), root, {&root});
    }

private:
    // The path holds the histories that are open above the current element. It comes by value, so
    // a nested call changes only its own copy.
    void WriteContents(XMLElement& parent, const History& history, std::set<const History*> path) {
        for (const ObjectID id : history.Elements()) {
            const Record& element = history.Get(id);
            if (element.type == nObjectType::Instance) {
                const History* definition = DefinitionOf(history, id);
                // A definition that is already on the path would contain itself and recurse
                // without end, so such an instance is left out.
                if (!definition || !path.insert(definition).second)
                    continue;
                WriteGroup(parent, history, element, *definition, path);
                // Taken off the path again, so that a second instance of the same definition
                // beside this one is also written in full.
                path.erase(definition);
            } else if (element.type == nObjectType::Body || IsMesh(element.type)) {
                WriteMesh(parent, history, element);
            }
        }
    }

    void WriteGroup(XMLElement& parent, const History& history, const Record& instance, const History& definition,
                    const std::set<const History*>& path) {
        auto* group = parent.InsertNewChildElement("group");
        // INVALID_ID asks for the attribute of the definition itself rather than of one of its
        // elements. ReadGroup stores it in the same place.
        const auto* family = FindAttribute<FamilyInformationData>(definition, INVALID_ID);
        group->SetAttribute("name", family ? family->name.c_str() : "");
        group->SetAttribute("category", family ? family->familyCategory.c_str() : "");
        const auto& placement = instance.As<InstanceData>().transform.values;
        std::vector<double> values(placement.begin(), placement.end());
        // These entries end the first three rows of four and hold the translation, the only
        // lengths among the values. At 12 units to the foot, an offset of 2.5 feet is written as
        // 30.
        for (const int offset : {3, 7, 11})
            values[offset] *= request.unitsPerFoot;
        group->SetAttribute("transform", Join(values).c_str());
        WriteLevels(*group, history, instance);
        WriteContents(*group, definition, path);
    }

    void WriteMesh(XMLElement& parent, const History& history, const Record& element) {
        const Tessellation geometry = Tessellate(history, element.id, TessellationDetail::ShapeOnly);
        // ReadMesh refuses an empty triangle list, so an element without triangles gets no mesh
        // element.
        if (geometry.indices.empty())
            return;
        std::vector<double> points;
        for (const Point3d& point : geometry.points)
            points.insert(points.end(), {point.x * request.unitsPerFoot, point.y * request.unitsPerFoot,
                                         point.z * request.unitsPerFoot});
        auto* mesh = parent.InsertNewChildElement("mesh");
        mesh->SetAttribute("name", ExportedName(history, element).c_str());
        WriteLevels(*mesh, history, element);
        mesh->SetAttribute("points", Join(points).c_str());
        // Three numbers make a triangle, and each counts whole points from 0: a 2 means the
        // coordinates 6, 7 and 8 of the list above.
        mesh->SetAttribute("triangles", Join(geometry.indices).c_str());
    }

    void WriteLevels(XMLElement& element, const History& history, const Record& object) {
        const auto* assigned = FindAttribute<LevelAttributeData>(history, object.id);
        if (!assigned)
            return;
        std::vector<int> indices;
        for (const ObjectID level : assigned->levels)
            if (const auto found = levelIndices.find(level); found != levelIndices.end())
                indices.push_back(found->second);
        // If none of the assigned levels is listed in the file, the attribute is omitted, and
        // AssignLevels then adds no record.
        if (!indices.empty())
            element.SetAttribute("levels", Join(indices).c_str());
    }

    const WriteRequest& request;
    const History& root;
    std::map<ObjectID, int> levelIndices;
};

// Reads numbers parted by blanks, in the classic locale, so that the decimal point does not depend
// on the global one. A missing attribute arrives as null and gives an empty list, so callers that
// need values check the count.
template <typename Number>
std::vector<Number> Split(const char* text) {
    std::vector<Number> numbers;
    std::istringstream in(text ? text : "");
    in.imbue(std::locale::classic());
    for (Number number; in >> number;) {
        if constexpr (std::is_floating_point_v<Number>)
            if (!std::isfinite(number))
                break;
        numbers.push_back(number);
    }
    // Text that is no number stops the loop before the end: "1 2 x" leaves the x unread and is
    // refused, while trailing blanks pass.
    if (!in.eof())
        throw Error(Tr("A list of numbers in the file is damaged."));
    return numbers;
}

// ReadLevels must run before ReadContents, since it fills the list into which the level numbers of
// groups and meshes point.
class KvlxReader {
public:
    KvlxReader(ImportedModel& model, double feetPerUnit) : model(model), feetPerUnit(feetPerUnit) {}

    void ReadLevels(const XMLElement* levels) {
        std::set<std::string> names;
        std::set<double> elevations;
        for (const XMLElement* level = levels ? levels->FirstChildElement("level") : nullptr; level;
             level = level->NextSiblingElement("level")) {
            const std::string name = level->Attribute("name") ? level->Attribute("name") : "";
            const auto elevation = Split<double>(level->Attribute("elevation"));
            // The order of the tests matters: elevation[0] is read only once the list is known to
            // hold one number. A repeated name or elevation makes insert answer false.
            if (name.empty() || elevation.size() != 1 || !names.insert(name).second ||
                !elevations.insert(elevation[0]).second)
                throw Error(Tr("A level of the file has no name or elevation of its own."));
            levelIds.push_back(model.Root().Add(MakeRecord(LevelData{name, elevation[0] * feetPerUnit})));
        }
    }

    void ReadContents(const XMLElement& parent, History& history, int depth) {
        // The model element has depth 0 and each group adds one, so contents at depth 64 are still
        // read and those at 65 refused.
        if (depth > kMaxDepth)
            throw Error(Tr("The groups of the file nest too deeply."));
        for (const XMLElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (std::string_view(child->Name()) == "mesh")
                ReadMesh(*child, history);
            else if (std::string_view(child->Name()) == "group")
                ReadGroup(*child, history, depth);
        }
    }

private:
    void ReadMesh(const XMLElement& element, History& history) {
        std::vector<double> points = Split<double>(element.Attribute("points"));
        const std::vector<std::uint32_t> triangles = Split<std::uint32_t>(element.Attribute("triangles"));
        // Twelve coordinates are four points, so corners may run from 0 to 3. Without this test a
        // triangle could point past the end of its mesh's list.
        if (points.size() % 3 != 0 || triangles.size() % 3 != 0 || triangles.empty() ||
            std::ranges::any_of(triangles, [&](std::uint32_t corner) { return corner >= points.size() / 3; }))
            throw Error(Tr("A mesh of the file names a point that it does not have."));
        for (double& value : points)
            value *= feetPerUnit;
        Record mesh = MakeRecord(MeshData{std::move(points), triangles});
        CheckData(mesh);
        const ObjectID id = history.Add(std::move(mesh));
        // The name and the levels are attached by the mesh's id, so the mesh has to be in the
        // history first.
        if (const char* name = element.Attribute("name"); name && *name)
            history.Add(MakeRecord(PropertiesData{name}), id);
        AssignLevels(element, history, id);
    }

    void ReadGroup(const XMLElement& element, History& history, int depth) {
        const std::vector<double> values = Split<double>(element.Attribute("transform"));
        Transf3d transform;
        // A missing transform gives an empty list and is caught here too.
        if (values.size() != transform.values.size())
            throw Error(Tr("A group of the file has no placement."));
        std::ranges::copy(values, transform.values.begin());
        for (const int offset : {3, 7, 11})
            transform.values[offset] *= feetPerUnit;
        // Refuses a matrix that squashes space flat, such as one with a scale of 0.
        if (!transform.isInvertible())
            throw Error(Tr("A group of the file has no placement."));

        History& definition = history.GetModel().CreateHistory();
        FamilyInformationData family;
        family.name = element.Attribute("name") ? element.Attribute("name") : "";
        family.familyCategory = element.Attribute("category") ? element.Attribute("category") : "";
        SetAttribute(definition, INVALID_ID, family);
        // The instance goes into the surrounding history, while the children read below go into
        // the definition.
        const ObjectID instance = history.Add(MakeRecord(InstanceData{transform}), AddGroup(history, definition.Id()));
        AssignLevels(element, history, instance);
        ReadContents(element, definition, depth + 1);
    }

    void AssignLevels(const XMLElement& element, History& history, ObjectID object) {
        if (!element.Attribute("levels"))
            return;
        ObjectIDs assigned;
        for (const int index : Split<int>(element.Attribute("levels"))) {
            // With three levels in the file, the valid numbers are 0 to 2.
            if (index < 0 || index >= std::ssize(levelIds))
                throw Error(Tr("The file names a level that it does not have."));
            assigned.push_back(levelIds[index]);
        }
        history.Add(MakeRecord(LevelAttributeData{assigned}), object);
    }

    ImportedModel& model;
    const double feetPerUnit;
    ObjectIDs levelIds;
};

} // namespace

void WriteKvlx(const WriteRequest& request) {
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration());
    XMLElement* kvlx = document.NewElement("kvlx");
    document.InsertEndChild(kvlx);
    kvlx->SetAttribute("version", kVersion);
    // At 304.8 units to the foot, 0.3048 metres to the foot give 0.001, a millimetre for each
    // unit. ReadKvlx divides by the same constant to get feet for each unit.
    kvlx->SetAttribute("metresPerUnit", Numbers::Format(kMetersPerFoot / request.unitsPerFoot).c_str());
    KvlxWriter(request).Write(*kvlx);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    WriteBytes(request.path, [&](std::ostream& out) { out << printer.CStr(); });
}

Document::Content ReadKvlx(const ReadRequest& request) {
    const std::string bytes = ReadBytes(request.path);
    tinyxml2::XMLDocument document;
    if (document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS)
        throw Error(Tr("The file is no well-formed XML. The fault is on line ") +
                    std::to_string(document.ErrorLineNum()) + ".");
    const XMLElement* kvlx = document.FirstChildElement("kvlx");
    if (!kvlx || !kvlx->FirstChildElement("model"))
        throw Error(Tr("This is no KVLX file."));
    // IntAttribute and DoubleAttribute answer 0 for a missing or unreadable attribute, which fails
    // this test and the one for the unit.
    if (kvlx->IntAttribute("version") != kVersion)
        throw Error(Tr("The KVLX file is of another version."));
    const double metresPerUnit = kvlx->DoubleAttribute("metresPerUnit");
    if (!std::isfinite(metresPerUnit) || metresPerUnit <= 0)
        throw Error(Tr("The file's unit is damaged."));

    ImportedModel model;
    KvlxReader reader(model, metresPerUnit / kMetersPerFoot);
    // Without a levels element this passes null, which reads as no levels.
    reader.ReadLevels(kvlx->FirstChildElement("levels"));
    reader.ReadContents(*kvlx->FirstChildElement("model"), model.Root(), 0);
    return model.Finish();
}

} // namespace Velmo::Files
