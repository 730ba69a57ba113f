/*
 * Saves sketches, opens or imports them again, and compares what comes back with what was put in,
 * by volume, bounds, objects, names and undo steps. Most tests build a model out of cubes with
 * known volumes, write it to a temporary path, and read it back through the same calls that a
 * user's command would reach. Files that must be turned away go through one shared check, which
 * tries both opening and importing and then looks at the messages and the volume. Further tests
 * work on the ZIP layer below, where entries are packed on several threads while they are still
 * being written. The model, the selection and the current unit are global state, so the order of
 * calls within a test matters: opening a file replaces the model that the lines before it built.
 */
#include "core/files/Files.h"

#include "core/files/ZipArchive.h"
#include "core/groupedit/GroupEdit.h"
#include "core/layers/Layers.h"
#include "core/levels/Levels.h"
#include "core/sections/SectionPlanes.h"
#include "core/selection/Selection.h"
#include "core/system/FileSystem.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Images.h"
#include "gryph/Materials.h"
#include "gryph/Units.h"
#include "gryph/model/Model.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Operations.h"
#include "gryph/sat/tests/SatSamples.h"
#include "gryph/storage/Codec.h"
#include "gryph/storage/Serialization.h"
#include "testing/ModelFixture.h"

#include <QBuffer>
#include <QImage>
#include <gmock/gmock.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <regex>
#include <set>

using namespace Velmo;
using Gryph::nObjectType;
using Gryph::Transf3d;
using testing::HasSubstr;
using json = nlohmann::json;

// The base fixture supplies the cubes, groups, volume, bounds and recorded notifications. What is
// added here writes files, builds a picture and checks refusals.
class FilesTest : public ModelFixture {
protected:
    // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before the path is returned. Binary mode keeps line ends and zero bytes as given, which the
    // damaged files rely on.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(TempPath(name), std::ios::binary) << bytes;
        return TempPath(name);
    }

    // Looks in the root history alone. Objects inside a group's definition are not counted, so a
    // mesh that an import moved into a group is missing from the result.
    static Gryph::ObjectIDs All(nObjectType type) { return Gryph::CurrentModel().Root().AllOfType(type); }

    // The picture is the same on every call, so a test can save one call's result and compare what
    // it reads back with another's.
    static std::vector<char> MakePng() {
        QImage image(30, 15, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer;
        image.save(&buffer, "PNG");
        return {buffer.data().begin(), buffer.data().end()};
    }

    /// Neither opening nor importing the file may change the sketch.
    void ExpectRefused(const std::string& path, const std::string& reason) {
        // Adds the path to failures reported from here on, since many files pass through this one
        // check.
        SCOPED_TRACE(path);
        const double volume = Volume();
        // The log starts after the volume is measured, so it holds just the messages that the two
        // refused calls send.
        MessageLog log;
        notifications.clear();
        EXPECT_FALSE(OpenFile(path));
        EXPECT_FALSE(ImportFile(path));
        // Exactly two notifications, one from opening and one from importing. An attempt that
        // reported nothing, or reported twice, would fail here even if the reason were right.
        EXPECT_THAT(notifications, testing::ElementsAre(HasSubstr(reason), HasSubstr(reason)));
        EXPECT_THAT(log.names, testing::IsEmpty());
        // Compared exactly: a refused file must leave the model untouched, not merely close to
        // what it was.
        EXPECT_EQ(Volume(), volume);
    }

    // Set anew for each test. The base fixture is constructed first, so its TempPath can be used
    // in this initializer.
    const std::string sketch = TempPath("sketch.vmd");
};

TEST_F(FilesTest, ASketchComesBackWithItsIdsUnitAndThumbnail) {
    const Gryph::ObjectID cube = AddCube(2);
    Model::SetObjectName(root, cube, "Küche");
    Model::SetUnitTypeCurrent(UnitType::MetricCentimeter);
    // The picture is handed over as a function to call, not as bytes. With false as the last
    // argument the sketch still counts as modified afterwards, which the next line checks.
    ASSERT_TRUE(SaveFile(sketch, SaveOptions::All, &MakePng, false));
    EXPECT_TRUE(Model::IsModified());
    // A new sketch goes back to feet and inches, so the centimetres found after opening must have
    // come from the file.
    NewFile(true);
    EXPECT_EQ(Model::GetUnitTypeCurrent(), UnitType::ImperialFeetInches);

    // Started after NewFile, so that the counts below cover the opening alone.
    MessageLog log;
    ASSERT_TRUE(OpenFile(sketch));
    EXPECT_EQ(Model::GetObjectName(root, cube), "Küche");
    EXPECT_EQ(Model::GetUnitTypeCurrent(), UnitType::MetricCentimeter);
    EXPECT_FALSE(Model::IsModified());
    EXPECT_FALSE(UndoManagement::CanUndo());
    EXPECT_EQ(GetCurrentFileName(), sketch);
    EXPECT_EQ(LoadPreviewImage(sketch), MakePng());
    EXPECT_EQ(log.Count(kModelChanged), 2);
    EXPECT_EQ(log.Count(kLoadComplete), 1);
    EXPECT_EQ(log.names.back(), "kOpenFileComplete");
}

TEST_F(FilesTest, SavedWithHistoryUndoAndRedoWorkAfterReopening) {
    // Evaluated from the inside out: a cube of 2 is grouped, then a cube of 3 is added to that
    // group's history. The volumes are 8 + 27 = 35.
    AddCube(3, 10, AddGroup({AddCube(2)}).history);
    UndoManagement::SetStateName(UndoManagement::GetCurrentState(root), "Grouped");
    // Takes back the cube of 3, so the file is saved with a step still waiting to be redone. The
    // root's current state is the one just named.
    UndoManagement::Undo();
    ASSERT_TRUE(SaveFile(sketch, SaveOptions::AllWithHistory));
    ASSERT_TRUE(OpenFile(sketch));
    EXPECT_EQ(UndoManagement::GetStateData(UndoManagement::GetCurrentState(root)).name, "Grouped");
    EXPECT_TRUE(UndoManagement::Redo());
    EXPECT_EQ(Volume(), 35);
    // Undoes until no step is left. A volume of 0 then shows that the steps from before the save
    // came back too, down to the empty sketch.
    while (UndoManagement::Undo()) {
    }
    EXPECT_EQ(Volume(), 0);
}

TEST_F(FilesTest, EachScopeWritesItsPartInEachFormat) {
    // The group is shifted by 100, which makes its own coordinates and the world's easy to tell
    // apart in the bounds below.
    const Group group = AddGroup({}, Transf3d::translation({100, 0, 0}));
    const Gryph::ObjectID selected = AddCube(1, 0, group.history);
    const Gryph::ObjectID hidden = AddCube(2, 5, group.history);
    AddCube(3, -10);
    Layers::AddLayer(root, "Hidden", false);
    ASSERT_TRUE(Layers::AssignLayerToObjects("Hidden", {{group.instance, {group.history, hidden}}}));
    GroupEdit::SetInContextEditingPath({group.instance});
    // Nothing is selected yet, so there is nothing that this scope could write and the save has to
    // fail.
    EXPECT_FALSE(SaveFile(sketch, SaveOptions::SelectedOnly));
    Selection::SetSelections({GroupEdit::GetPathInContext(selected)});

    // Volume and right edge for each scope. All holds cubes of 1, 2 and 3, so 1 + 8 + 27 = 36, and
    // reaches 100 + 5 + 2 = 107. Without the hidden cube it is 28 and 100 + 1 = 101. The selected
    // cube alone has volume 1 and ends at 1 in its group's coordinates, or at 101 in the world's.
    const std::tuple<SaveOptions, double, double> scopes[] = {{SaveOptions::All, 36, 107},
                                                              {SaveOptions::VisibleOnly, 28, 101},
                                                              {SaveOptions::SelectedOnly, 1, 1},
                                                              {SaveOptions::SelectedInWorld, 1, 101}};
    // All files are written before the first is opened, because opening one replaces the model,
    // the layers and the selection that the scopes depend on.
    std::map<std::string, std::pair<double, double>> expected;
    for (const auto& [scope, volume, right] : scopes)
        for (const char* extension : {".vmd", ".vmdf", ".gryph", ".OBJ", ".stl", ".sat", ".kmx", ".tbw", ".kvlx"}) {
            // The scope's number goes into the name, so that the four scopes of one format don't
            // overwrite each other.
            const std::string path = TempPath(std::to_string(static_cast<int>(scope)) + extension);
            ASSERT_TRUE(SaveFile(path, scope)) << notifications.back();
            expected[path] = {volume, right};
        }
    for (const auto& [path, values] : expected) {
        ASSERT_TRUE(OpenFile(path)) << notifications.back();
        // KMX holds single precision, as glTF does.
        EXPECT_EQ(std::pair(Volume(), std::round(Bounds().max.x * 1e4) / 1e4), values) << path;
    }
}

TEST_F(FilesTest, ExportsLeaveSectionPlanesOutAndTheSketchKeepsThem) {
    AddCube(2, 0);
    // Filled in by the call below and compared at the end with the instance that the reopened
    // sketch holds.
    Gryph::ObjectID plane = Gryph::INVALID_ID;
    ASSERT_TRUE(SectionPlanes::Add(Transf3d::translation({1, 1, 1}), 50, plane));
    ASSERT_TRUE(SaveFile(sketch));
    for (const char* extension : {".obj", ".stl", ".kmx", ".kvlx"}) {
        SCOPED_TRACE(extension);
        const std::string path = TempPath(std::string("cut") + extension);
        // The round before left its own export open, so the sketch with the plane has to be loaded
        // again for each format.
        ASSERT_TRUE(OpenFile(sketch));
        ASSERT_TRUE(SaveFile(path)) << notifications.back();
        // In OBJ a line element starts with the letter l, so a plane's outline would show up as
        // such a line.
        EXPECT_THAT(*FileSystem::ReadFile(path), testing::Not(HasSubstr("\nl ")));
        ASSERT_TRUE(OpenFile(path)) << notifications.back();
        EXPECT_FLOAT_EQ(Bounds().max.x, 2); // KMX holds single precision
        EXPECT_THAT(All(nObjectType::LineMesh), testing::IsEmpty());
    }
    // Formats with a tree of nodes have no empty node where the plane was either.
    for (const char* extension : {".dae", ".kmx"}) {
        SCOPED_TRACE(extension);
        const std::string path = TempPath(std::string("tree") + extension);
        // Reloaded for the same reason as above: the last file opened was an export without the
        // plane.
        ASSERT_TRUE(OpenFile(sketch));
        ASSERT_TRUE(SaveFile(path)) << notifications.back();
        // An unnamed instance is written with its group's name.
        EXPECT_THAT(*FileSystem::ReadFile(path), testing::Not(HasSubstr("Section Plane")));
    }
    ASSERT_TRUE(OpenFile(sketch));
    // The plane is the root's sole instance and still has the id it was given before the save.
    EXPECT_EQ(All(nObjectType::Instance), Gryph::ObjectIDs{plane});
}

TEST_F(FilesTest, ObjKeepsMaterialsTheSketchsUnitAndOutwardFacesUnderAMirror) {
    Model::SetUnitTypeCurrent(UnitType::ImperialInches);
    // Scaling x by -1 turns the cube's faces inside out unless the exporter reverses the order of
    // their corners.
    const Group mirrored = AddGroup({}, Transf3d::scaling({}, Gryph::Vector3d{-1, 1, 1}));
    AddCube(2, 0, mirrored.history);
    Gryph::ObjectID brick = 0;
    // The line break in the name and the space in the file's name would split a line of a text
    // format if they were written as they stand. The texture's name leads out of the folder, yet
    // its bytes must still be found again.
    ASSERT_TRUE(Gryph::APICreateMaterial(root, {"Red\nbrick", {200, 10, 20, 128}}, {{MakePng(), "../x.png"}}, brick));
    ASSERT_TRUE(Gryph::APISetObjectsMaterial(root, {mirrored.instance.object}, brick));
    const std::string path = TempPath("my house.obj");
    ASSERT_TRUE(SaveFile(path));
    // The cube of 2 ft spans x from -2 to 0 once mirrored, and the unit is inches, so its far
    // corner is at -24, 24, 24.
    EXPECT_THAT(*FileSystem::ReadFile(path), HasSubstr("\nv -24 24 24\n"));

    ASSERT_TRUE(OpenFile(path));
    // Volume 8 means the file's inches were turned back into feet. Read as feet, the cube would
    // have 24 x 24 x 24 = 13824.
    EXPECT_EQ(Volume(), 8);
    const Gryph::History& history = Gryph::CurrentModel().Root();
    ASSERT_EQ(All(nObjectType::Texture).size(), 1u);
    EXPECT_EQ(history.DataOf<Gryph::TextureData>(All(nObjectType::Texture)[0]).bytes.get(), MakePng());
    EXPECT_EQ(history.DataOf<Gryph::MaterialData>(All(nObjectType::Material)[0]).color,
              (Gryph::Color{200, 10, 20, 128}));

    const auto& mesh = history.DataOf<Gryph::MeshData>(All(nObjectType::Mesh)[0]);
    // Each entry of triangles is the number of a point, and each point takes three doubles. Corner
    // 2 with point number 5, for example, starts at the double with index 15.
    const auto corner = [&](int i) {
        const double* point = mesh.points.data() + 3 * mesh.triangles[i];
        return Gryph::Point3d{point[0], point[1], point[2]};
    };
    // The cross product of two edges is the first triangle's normal, and the last factor leads
    // from the centre of the box to that triangle. A cube is convex, so a positive product means
    // that the face looks outward.
    EXPECT_GT((corner(1) - corner(0)).cross(corner(2) - corner(0)).dot(corner(0) - Bounds().mid()), 0);
}

TEST_F(FilesTest, ObjFacesMayBeConcaveAndCountFromTheEnd) {
    // The face is an L, a 2 x 2 square without a 1 x 1 corner, and -6 names the first of the six
    // points read. A line ends in a backslash and goes on in the next. The material library is a
    // device that never runs out of bytes, so reading it to its end would hang.
    ASSERT_TRUE(OpenFile(Write("l.obj", "v 2 1 0\r\nv 1 1 0\nv 1 2 0\nv 0 2 0\nv 0 0 0\nv 2 0 0 # last\n"
                                        "mtllib /dev/zero\nf -6 -5 -4 \\\n -3 -2 -1\nl 1 3\np 2")));
    Gryph::Measurement measurement;
    EXPECT_TRUE(Gryph::APIMeasureReadOnly(root, All(nObjectType::Mesh).at(0), measurement));
    // 4 - 1 = 3. A plain fan of triangles from the first corner would cover 0.5 + 0.5 + 2 + 1 = 4,
    // as its first triangle lies in the notch.
    EXPECT_DOUBLE_EQ(measurement.area, 3);
    // One face, one line and one point in the file, and three elements in the root.
    EXPECT_EQ(Gryph::CurrentModel().Root().Elements().size(), 3u);
}

TEST_F(FilesTest, AnImportIsOneStepAsAMergeAGroupOrAnImage) {
    AddCube(1);
    AddCube(2, 5);
    SaveFile(sketch);
    // The imports below start from an empty sketch, so that the volumes and steps are theirs
    // alone.
    NewFile(true);

    ASSERT_TRUE(ImportFile(sketch));
    // A merge leaves the objects it brought in selected, here the two cubes.
    EXPECT_EQ(Selection::GetSelections().size(), 2u);
    const Gryph::HistoryID group = ImportToGroup("VMD", sketch);
    EXPECT_EQ(Model::GetGroupHistoryName(group), "sketch");
    // The cubes of 1 and 2 have 1 + 8 = 9 together, and they are now in the model twice, once
    // merged and once in the group.
    EXPECT_EQ(Volume(), 18);
    const auto png = MakePng();
    ASSERT_TRUE(ImportFile(Write("plan.png", {png.begin(), png.end()})));
    EXPECT_EQ(All(nObjectType::Image).size(), 1u);
    // Three imports, three states: were one of them recorded as several steps, a single undo would
    // leave half an import behind.
    EXPECT_EQ(UndoManagement::GetHistoryStates(root).size(), 3u);
}

TEST_F(FilesTest, BadFilesAreRefusedWithAReason) {
    AddCube(2);
    SaveFile(sketch);
    // Stays open as the source of the intact entries while variants of the sketch are written to
    // another path.
    const Files::ZipReader good(sketch);
    // Builds a sketch that differs from the good one in a single entry. The changed entry comes
    // first and an intact one of the same name is skipped, so the archive holds no name twice and
    // the refusal is about the content. Each call overwrites the file of the one before, so it
    // must be used before the next call.
    const auto withEntry = [&](const std::string& name, const std::string& bytes) {
        std::vector<Files::ZipEntry> entries{{name, bytes}};
        for (const char* kept : {"manifest.json", "model.gryph"})
            if (kept != name)
                entries.push_back({kept, *good.Read(kept)});
        Files::WriteZip(TempPath("changed.vmd"), entries);
        return TempPath("changed.vmd");
    };
    ExpectRefused(withEntry("manifest.json", R"({"format": "velmo-sketch", "version": 2})"), "newer version");
    ExpectRefused(withEntry("areas/sketch.json", R"({"unit": 9, "curveFaceting": 6, "surfaceFaceting": 6})"),
                  "sketch.json");
    // The brackets match, so this is valid JSON, but code that calls itself once a level would
    // need a hundred thousand stack frames for it.
    ExpectRefused(withEntry("areas/sketch.json", std::string(100000, '[') + std::string(100000, ']')), "sketch.json");
    // The text is well-formed JSON, so the refusal has to come from a check of the values and not
    // from the parser.
    ExpectRefused(withEntry("undo.json", R"([{"name": "", "description": "", "user": "", "time": 0,
        "changesGroups": false, "deltas": [[0, 5]]}])"),
                  "undo.json");
    // 80 << 20 is 83,886,080 zero bytes, which deflate to a tiny fraction of that. The size of the
    // archive therefore says little about the memory that its entries would take.
    ExpectRefused(withEntry("model.gryph", std::string(80 << 20, '\0')), "model.gryph");
    // A ZIP file lists its entries at the end, so the first 300 bytes have lost the list.
    ExpectRefused(Write("cut.vmd", FileSystem::ReadFile(sketch)->substr(0, 300)), "damaged");
    ExpectRefused(TempPath("missing.vmd"), "does not exist");
    ExpectRefused(Write("a.txt", "text"), "type of file");
    ExpectRefused(Write("empty.obj", ""), "no geometry");
    ExpectRefused(Write("index.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n"), "Line 4");
    ExpectRefused(Write("nan.obj", "v 0 nan 0\n"), "Line 1");
    // A binary STL has 80 bytes of header and then a count of triangles, 50 bytes each. The count
    // here is 4,294,967,295, which would need about 215 GB, and nothing follows it. Room must not
    // be reserved on the word of the count.
    ExpectRefused(Write("huge.stl", std::string(80, ' ') + "\xff\xff\xff\xff"), "cut short");
    ExpectRefused(Write("cut.stl", "solid a\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"), "cut short");
}

namespace {

/// A KMX file in the text layout whose node tree is `nodes`, with one triangle as mesh 0.
std::string Kmx(const json& nodes, const std::string& version = "2.0") {
    // Three corners of three floats, 36 bytes in all. They are written into the file itself as
    // base64, so that no second file is needed.
    const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const QByteArray bytes(reinterpret_cast<const char*>(corners), sizeof corners);
    // A braced list becomes an object when each member is a pair that starts with a string, and an
    // array otherwise. An array that holds one object therefore needs a further pair of braces,
    // and dropping one would change the document without an error from the compiler.
    const json document = {
        {"asset", {{"version", version}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", nodes},
        {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}},
        {"accessors",
         {{{"bufferView", 0},
           {"componentType", 5126},
           {"count", 3},
           {"type", "VEC3"},
           {"min", {0, 0, 0}},
           {"max", {1, 1, 0}}}}},
        {"bufferViews", {{{"buffer", 0}, {"byteLength", sizeof corners}}}},
        {"buffers",
         {{{"byteLength", sizeof corners},
           {"uri", "data:application/octet-stream;base64," + bytes.toBase64().toStdString()}}}},
    };
    return document.dump();
}

/// Nodes of that many levels, each holding the next as many times as given; the last holds the triangle.
json NodeLevels(int levels, int uses) {
    // With 3 levels and 2 uses, node 0 holds node 1 twice, node 1 holds node 2 twice and node 2
    // holds node 3 twice. Four nodes then place the triangle 2 x 2 x 2 = 8 times: the file grows
    // with the levels, the placements with their power.
    json nodes = json::array();
    for (int level = 0; level < levels; ++level)
        nodes.push_back({{"children", std::vector<int>(uses, level + 1)}});
    nodes.push_back({{"mesh", 0}});
    return nodes;
}

} // namespace

TEST_F(FilesTest, AnImportNamesTheFilesNamelessGroupsAsTheUsersNewOnes) {
    // Takes the first number, so the group that comes in has to be given the next one rather than
    // the same name again.
    const Gryph::HistoryID own = AddGroup({AddCube(1)}).history;
    ASSERT_EQ(Model::GetGroupHistoryName(own), "Group 1");
    // Node 3, which has no name and whose mesh has none, is held by two nodes, and so becomes a group.
    const json nodes = json::array(
        {{{"children", {1, 2}}}, {{"children", {3}}, {"translation", {2, 0, 0}}}, {{"children", {3}}}, {{"mesh", 0}}});
    ASSERT_TRUE(ImportFile(Write("shared.kmx", Kmx(nodes))));
    std::vector<std::string> names;
    // Goes through the histories of the whole model and passes over the user's own group and those
    // that define no group, such as the root.
    for (const Gryph::HistoryID history : Gryph::CurrentModel().HistoryIds())
        if (history != own && Gryph::CurrentModel().Get(history).IsGroupDefinition())
            names.push_back(Model::GetGroupHistoryName(history));
    EXPECT_EQ(names, std::vector<std::string>{"Group 2"});
}

TEST_F(FilesTest, AKmxMeshThatNodesShareIsKeptOnceAndPlacedByEach) {
    // The triangle lies in the file's XY plane, which is the sketch's XZ plane; a node that squashes it flat gets a
    // copy of its own.
    const json nodes = json::array({{{"children", {1, 2, 3}}},
                                    {{"mesh", 0}, {"translation", {2, 0, 0}}},
                                    {{"mesh", 0}, {"translation", {0, 0, -3}}, {"scale", {2, 2, 2}}},
                                    {{"mesh", 0}, {"scale", {1, 0, 1}}}});
    ASSERT_TRUE(OpenFile(Write("placed.kmx", Kmx(nodes))));
    EXPECT_EQ(All(nObjectType::Instance).size(), 2u);
    // The two instances place one definition, whose mesh isn't in the root. The mesh counted here
    // is the copy made for the squashed node.
    EXPECT_EQ(All(nObjectType::Mesh).size(), 1u);
    // In the sketch's axes the first node covers x 2 to 3 and z 0 to 1. The second is twice as
    // large and moved to y 3, so it covers x 0 to 2 and z 0 to 2. The squashed one lies within x 0
    // to 1. Together they reach 3, 3, 2 in metres, while the bounds are in feet.
    const Gryph::Interval3d bounds = Bounds();
    for (const auto& [seen, metres] :
         {std::pair(bounds.min, Gryph::Point3d{0, 0, 0}), std::pair(bounds.max, Gryph::Point3d{3, 3, 2})})
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(seen[axis], metres[axis] / Gryph::kMetersPerFoot, 1e-5) << axis;
}

TEST_F(FilesTest, AKmxNodeThatSeveralNodesHoldIsKeptOnceAsAGroup) {
    // Node 3 is held by two nodes that move it apart; it scales the triangle of its child twofold.
    const json nodes = json::array({{{"children", {1, 2}}},
                                    {{"children", {3, 5}}, {"translation", {2, 0, 0}}},
                                    {{"children", {3}}, {"translation", {0, 0, -3}}},
                                    {{"children", {4, 5}}, {"scale", {2, 2, 2}}, {"name", "Window"}},
                                    {{"mesh", 0}},
                                    json::object()});
    // Node 5 holds nothing, and so makes no group, though two nodes hold it.
    ASSERT_TRUE(OpenFile(Write("moved.kmx", Kmx(nodes))));
    EXPECT_EQ(All(nObjectType::Instance).size(), 2u);
    EXPECT_THAT(All(nObjectType::Mesh), testing::IsEmpty());
    // The root and one definition for node 3. The nodes held once add no history of their own.
    ASSERT_EQ(Gryph::CurrentModel().HistoryIds().size(), 2u);
    // The triangle is 2 m wide after the scale. Moved by 2 it ends at x = 4, and the other
    // placement lies at y = 3. Applying the scale to the translations as well would give other
    // bounds.
    const Gryph::Interval3d bounds = Bounds();
    for (const auto& [seen, metres] :
         {std::pair(bounds.min, Gryph::Point3d{0, 0, 0}), std::pair(bounds.max, Gryph::Point3d{4, 3, 2})})
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(seen[axis], metres[axis] / Gryph::kMetersPerFoot, 1e-5) << axis;

    // Fifteen levels of nodes that each hold the next twice place the triangle 32,768 times, through a group a level.
    ASSERT_TRUE(OpenFile(Write("levels.kmx", Kmx(NodeLevels(15, 2)))));
    EXPECT_EQ(All(nObjectType::Instance).size(), 2u);
    // The root and one definition for each of the nodes 1 to 15. Work and memory follow the number
    // of levels, not that of the 32,768 placements.
    EXPECT_EQ(Gryph::CurrentModel().HistoryIds().size(), 16u);
}

TEST_F(FilesTest, HostileFilesAreRefusedWithAReasonBeforeTheyCostMuch) {
    // Shared nodes that a real file has are read, as groups that place each other.
    ASSERT_TRUE(OpenFile(Write("triangles.kmx", Kmx(NodeLevels(3, 2)))));
    EXPECT_THAT(All(nObjectType::Mesh), testing::IsEmpty());
    EXPECT_EQ(All(nObjectType::Instance).size(), 2u);
    EXPECT_EQ(Gryph::CurrentModel().HistoryIds().size(), 4u);
    // Gives the sketch a volume for ExpectRefused to guard, since the refused files hold nothing
    // but flat triangles.
    AddCube(2);
    // A chain deeper than the reader's stack, and a tree whose shared nodes would make a million copies.
    ExpectRefused(Write("deep.kmx", Kmx(NodeLevels(17500, 1))), "nested more than 256 deep");
    // Twenty levels of two make 1,048,576 placements from 21 nodes. The fifteen levels in the test
    // above make 32,768 and are accepted, so the limit lies between the two.
    ExpectRefused(Write("shared.kmx", Kmx(NodeLevels(20, 2))), "so many times over");
    // Node 0 holds node 1, which holds node 0. A walk that didn't notice the ring would never
    // reach a mesh.
    ExpectRefused(Write("loop.kmx", Kmx(json::array({{{"children", {1}}}, {{"children", {0}}}}))), "holds itself");
    ExpectRefused(Write("old.kmx", Kmx(NodeLevels(1, 1), "1.0")), "glTF 1");
    ExpectRefused(Write("broken.kmx", "{\"asset\": "), "damaged, or is no KMX file.");

    // The extension is one that can be opened, so the refusal must come from looking at what the
    // path leads to.
    std::filesystem::create_directory(TempPath("folder.kmx"));
    ExpectRefused(TempPath("folder.kmx"), "is a folder");
    // The link has a sketch's extension but ends at a device that supplies bytes without end. It
    // has to be turned away before it is read, as a read to the end would not return.
    std::filesystem::create_symlink("/dev/zero", TempPath("zero.vmd"));
    ExpectRefused(TempPath("zero.vmd"), "no ordinary file");

    SaveFile(sketch);
    const Files::ZipReader good(sketch);
    const std::string model = *good.Read("model.gryph");
    Files::WriteZip(TempPath("minus.vmd"),
                    {{"manifest.json", R"({"format": "velmo-sketch", "version": -1})"}, {"model.gryph", model}});
    ExpectRefused(TempPath("minus.vmd"), "no version of the format");
    // Two manifests: the entries' names are the same length, so one can be renamed in place.
    Files::WriteZip(TempPath("two.vmd"), {{"manifest.json", *good.Read("manifest.json")},
                                          {"manifest.jsoX", R"({"format": "velmo-sketch", "version": 9})"},
                                          {"model.gryph", model}});
    // The archive is written under two different names first and changed as plain bytes
    // afterwards.
    std::string twice = *FileSystem::ReadFile(TempPath("two.vmd"));
    // A ZIP file stores an entry's name both in front of its data and in the list at the end, so
    // the loop replaces until none is left. Both names have 13 characters, which keeps the offsets
    // in the file valid, and the checksums cover the data and not the name.
    for (std::size_t at; (at = twice.find("manifest.jsoX")) != std::string::npos;)
        twice.replace(at, 13, "manifest.json");
    ExpectRefused(Write("two.vmd", twice), "two entries named manifest.json");
}

TEST_F(FilesTest, ADamagedSketchNeverOpensAsAnotherModel) {
    AddCube(2);
    SaveFile(sketch, SaveOptions::AllWithHistory);
    const std::string bytes = *FileSystem::ReadFile(sketch);
    // The fixed seed makes every run damage the same places, so a failure can be repeated.
    std::mt19937 random(1);
    for (int i = 0; i < 200; ++i) {
        std::string damaged = bytes;
        // Flips one bit of one byte. The remainder is taken before the shift, so the mask is one
        // of the eight single bits.
        damaged[random() % bytes.size()] ^= static_cast<char>(1 << random() % 8);
        // The result is left unchecked on purpose: a flip may hit a byte that doesn't matter, and
        // then the sketch may open. Whether it opens or not, the cube with volume 8 must be what
        // is there afterwards.
        OpenFile(Write("damaged.vmd", damaged));
        ASSERT_EQ(Volume(), 8);
    }
}

/// A large entry is deflated in slices at once; each may refer back into the one before, so a slice that lost its
/// place or its start would unpack to other bytes, or fail its checksum.
TEST_F(FilesTest, AnEntryOfManyPiecesAndSlicesReadsBackWhole) {
    std::mt19937 random(3);
    // The motif is 20,000 bytes long, less than the 32,768 that deflate can look back. Each repeat
    // can thus be packed as a reference to the one before, also where that one lies in the
    // previous slice.
    std::string motif(20000, '\0');
    for (char& byte : motif)
        byte = static_cast<char>('a' + random() % 26);
    // Repeats the motif past the wanted size and cuts the end off, so a piece can stop in the
    // middle of a motif.
    const auto repeated = [&](std::size_t size) {
        std::string bytes;
        while (bytes.size() < size)
            bytes += motif;
        return bytes.substr(0, size);
    };
    // The sizes put the ends of pieces and slices in different places. The empty piece among the
    // others must neither end the entry nor add to it.
    const struct {
        const char* what;
        std::vector<std::string> pieces;
    } cases[] = {
        {"nothing", {}},
        {"one small piece", {"manifest"}},
        {"a piece of several slices", {repeated(3'500'000)}},
        {"pieces that end inside slices", {repeated(700'000), "x", "", repeated(1'300'001), repeated(2'100'000)}},
    };
    // Each also as an entry that is packed while it is written, whose writer has the bytes handed back before it ends
    // them, as a model's checksum needs. Its pieces take the room of those that the archive is done with.
    const std::string ending = "end";
    std::vector<Files::ZipEntry> entries;
    std::size_t total = 0;
    for (const auto& [what, pieces] : cases) {
        entries.emplace_back(what, pieces);
        // The function runs later, inside WriteZip. It holds references to the pieces and the
        // ending, both of which outlive that call.
        entries.emplace_back(std::string("written ") + what, [&pieces, &ending](Gryph::PieceSink& sink) {
            std::string taken;
            for (const std::string& piece : pieces) {
                // Spare hands out a string whose memory can be used again. Whatever it still holds
                // is replaced by assign, and Take then receives the memory back along with the new
                // bytes.
                std::string room = sink.Spare();
                room.assign(piece);
                sink.Take(std::move(room));
                taken += piece;
            }
            std::string replayed;
            // Called before the ending is added, so it must yield exactly the pieces taken so far,
            // in their order.
            sink.Replay([&](std::string_view piece) { replayed += piece; });
            EXPECT_EQ(replayed.size(), taken.size());
            // Compared as a plain condition, because a failing EXPECT_EQ would print megabytes of
            // text.
            EXPECT_TRUE(replayed == taken);
            sink.Take(ending);
        });
        // Counted twice, as each piece goes into both kinds of entry.
        for (const std::string& piece : pieces)
            total += 2 * piece.size();
    }
    const std::string path = TempPath("pieces.zip");
    Files::WriteZip(path, entries);
    const Files::ZipReader archive(path);
    for (const auto& [what, pieces] : cases) {
        std::string whole;
        for (const std::string& piece : pieces)
            whole += piece;
        EXPECT_EQ(archive.Read(what), whole) << what;
        std::string unpacked;
        EXPECT_TRUE(archive.ReadInPieces(what, [&](std::uint64_t size, const auto& more) {
            EXPECT_EQ(size, whole.size());
            // An empty piece marks the end of the entry. The bytes may arrive cut differently from
            // how they were written, so only the joined text is compared.
            for (std::string_view piece; !(piece = more()).empty();)
                unpacked += piece;
        }));
        EXPECT_EQ(unpacked, whole) << what;
        EXPECT_EQ(archive.Read(std::string("written ") + what), whole + ending) << what;
    }
    // The entries hold 15,200,020 bytes of pieces, so the archive must stay below 1,520,002.
    // Random letters without their repeats would pack to more than half their size, so this fails
    // if the slices lose sight of the repeats.
    EXPECT_LT(std::filesystem::file_size(path), total / 10);
}

/// The deflated bytes of an archive's first entry.
std::string FirstEntryPacked(const std::string& path) {
    const std::string archive = FileSystem::ReadFile(path).value();
    // Reads a number stored with its lowest byte first, by starting at the highest. The bytes 50
    // 4b 03 04 give 0x04034b50. A place past the end throws, as at() checks it.
    const auto number = [&](std::size_t at, std::size_t size) {
        std::uint32_t value = 0;
        for (std::size_t i = size; i-- > 0;)
            value = value << 8 | static_cast<unsigned char>(archive.at(at + i));
        return value;
    };
    EXPECT_EQ(number(0, 4), 0x04034b50u) << "A local file header begins the archive.";
    // The header has 30 fixed bytes, followed by a name and an extra field whose lengths stand at
    // 26 and 28. The packed size is read from 18, so this works for archives whose writer fills it
    // in there rather than after the data.
    return archive.substr(30 + number(26, 2) + number(28, 2), number(18, 4));
}

// A model that a save packs as it is written is deflated in the same slices as its pieces written whole, so that its
// bytes in the file are the same, though no piece is held.
TEST_F(FilesTest, AModelPackedAsItIsWrittenHasTheBytesOfItsPiecesWrittenWhole) {
    for (int i = 0; i < 3000; ++i) {
        // Boxes 1 ft wide on a grid of 60 by 50 with steps of 2 ft, so none touches another. Box
        // 61, for instance, stands at x 2, y 2.
        const double x = 2 * (i % 60), y = 2 * (i / 60);
        Gryph::ObjectID box = Gryph::INVALID_ID;
        ASSERT_TRUE(Gryph::APIAddBox(root, {x, y, 0}, {x + 1, y + 1, 1.0 + i % 7}, box));
    }
    // A piece of several slices.
    std::string texture(2'500'000, '\0');
    // The bytes repeat after 251 places, which makes them easy to pack but still different from
    // their neighbours.
    for (std::size_t i = 0; i < texture.size(); ++i)
        texture[i] = static_cast<char>(i * 7919 % 251);
    Gryph::ObjectID image = Gryph::INVALID_ID;
    ASSERT_TRUE(Gryph::APICreateImage(root, {}, {.bytes = std::vector(texture.begin(), texture.end())}, image));
    // Parts of a few pages each, and of whole runs; with the deltas, whose parts are of other sizes.
    for (std::size_t runSize : {std::size_t(100), Gryph::kRecordsPerRun}) {
        for (bool withDeltas : {false, true}) {
            const std::string what = std::to_string(runSize) + (withDeltas ? " with deltas" : "");
            // This variant returns the pieces together, while the one below passes them to a sink
            // as they arise. Both get the same model, choice of deltas and run size, or their
            // bytes could not be compared.
            const std::vector<std::string> pieces =
                Gryph::WriteModelInPieces(Gryph::CurrentModel(), withDeltas, runSize);
            const std::string whole = TempPath("whole.vmd"), packed = TempPath("packed.vmd");
            Files::WriteZip(whole, {{"model.gryph", pieces}});
            Files::WriteZip(packed, {{"model.gryph", [&](Gryph::PieceSink& sink) {
                                          Gryph::WriteModelInPieces(Gryph::CurrentModel(), withDeltas, sink, runSize);
                                      }}});
            // With a single piece the comparison below would say nothing about how pieces are
            // joined into slices.
            EXPECT_GT(pieces.size(), 3u) << what;
            // First the content, then the packed form. Equal content alone isn't enough, since the
            // same bytes can be deflated in several ways when the slices are cut elsewhere.
            EXPECT_TRUE(Files::ZipReader(packed).Read("model.gryph") == Gryph::Joined(pieces)) << what;
            EXPECT_TRUE(FirstEntryPacked(packed) == FirstEntryPacked(whole)) << what;
        }
    }
}

// A save's thumbnail is drawn while the model is packed on another thread: each waits here until the other has begun.
TEST_F(FilesTest, AnEntryIsMadeWhileTheStreamsArePackedAndAnEmptyOneIsLeftOut) {
    // One event for each direction: the stream announces that it has begun, and the picture that
    // it is drawn.
    std::promise<void> begun, drawn;
    std::future<void> streamBegun = begun.get_future(), pictureDrawn = drawn.get_future();
    // Gives up after a minute, so that a writer which runs one after the other fails the test
    // instead of hanging it.
    const auto comes = [](std::future<void>& event) {
        return event.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    };
    // Each flag is set by one of the two callbacks and read after WriteZip has returned.
    bool sawStream = false, sawPicture = false;
    const std::string path = TempPath("made.vmd");
    Files::WriteZip(path, {{"manifest.json", "{}"},
                           Files::ZipEntry::Made("thumbnail.png",
                                                 [&] {
                                                     sawStream = comes(streamBegun);
                                                     // Set even if the wait ran out, so that the stream
                                                     // doesn't have to wait out its own minute as well.
                                                     drawn.set_value();
                                                     return std::string("picture");
                                                 }),
                           Files::ZipEntry::Made("nothing.png", [] { return std::string(); }),
                           {"model.gryph", [&](Gryph::PieceSink& sink) {
                                begun.set_value();
                                sawPicture = comes(pictureDrawn);
                                sink.Take("model");
                            }}});
    EXPECT_TRUE(sawStream);
    EXPECT_TRUE(sawPicture);
    const Files::ZipReader archive(path);
    EXPECT_EQ(archive.Read("thumbnail.png"), "picture");
    EXPECT_EQ(archive.Read("model.gryph"), "model");
    // No value, rather than an empty text: the archive has no entry of that name at all.
    EXPECT_EQ(archive.Read("nothing.png"), std::nullopt);
}

TEST_F(FilesTest, AnEntryThatFailsWhileItIsPackedLeavesTheOldFileAndNoDraft) {
    // Stands for the user's last good save, which a failed one must not touch.
    const std::string old = Write("old.vmd", "precious");
    const std::string piece(2'500'000, 'x');
    // Before any piece, and once slices are deflated on other threads.
    for (int pieces : {0, 1, 4}) {
        // Throws after the given number of pieces. Each piece is larger than a slice, so with 1 or
        // 4 of them some packing may already be under way when the error comes.
        const Files::ZipEntry failing("model.gryph", [&](Gryph::PieceSink& sink) {
            for (int i = 0; i < pieces; ++i)
                sink.Take(piece);
            throw Gryph::Error("The disk is full.");
        });
        // Attempt turns the exception into a result whose text can be compared, so the message has
        // to arrive unchanged through the threads and the cleaning up.
        const auto write = [&] { Files::WriteZip(old, {{"manifest.json", "{}"}, failing}); };
        EXPECT_EQ(Gryph::Attempt(write).GetErrorString(), "The disk is full.") << pieces;
        EXPECT_EQ(FileSystem::ReadFile(old), "precious") << pieces;
        // Searches the folder of the target for a leftover by the start of its name, since the
        // rest of the name isn't known here.
        for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(old).parent_path()))
            EXPECT_FALSE(file.path().filename().string().starts_with(".velmo-")) << file.path();
    }
    // A stream of parts packed as they are written, one of which fails on its thread while others are deflated: as
    // it is measured, or as it is written after the others were measured.
    for (const auto& [part, call] : {std::pair{0, 1}, {10, 1}, {19, 1}, {0, 2}, {10, 2}, {19, 2}}) {
        // One counter for each part, atomic because the parts run on several threads. The vector
        // is made at its full size, as atomics can't be moved when it grows.
        std::vector<std::atomic<int>> calls(20);
        std::vector<std::function<void(Gryph::Encoder&)>> parts;
        for (int i = 0; i < 20; ++i)
            parts.push_back([&, i, part, call](Gryph::Encoder& out) {
                // Enough numbers to keep the other parts busy while one fails. The squares vary in
                // size, up to about 4 x 10^10.
                for (std::uint64_t number = 0; number < 200'000; ++number)
                    out.Number(number * number);
                // The counter rises only in the part that is to fail. With part 10 and call 2,
                // that part is measured without an error and throws when it is called again to
                // write.
                if (i == part && ++calls[i] == call)
                    throw Gryph::Error("The disk is full.");
            });
        const Files::ZipEntry failing("model.gryph",
                                      [&](Gryph::PieceSink& sink) { Gryph::Encoder::InParts("TEST", parts, sink); });
        const auto write = [&] { Files::WriteZip(old, {{"manifest.json", "{}"}, failing}); };
        const std::string what = std::to_string(part) + " at call " + std::to_string(call);
        EXPECT_EQ(Gryph::Attempt(write).GetErrorString(), "The disk is full.") << what;
        EXPECT_EQ(FileSystem::ReadFile(old), "precious") << what;
        for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(old).parent_path()))
            EXPECT_FALSE(file.path().filename().string().starts_with(".velmo-")) << what;
    }
}

TEST_F(FilesTest, ASaveThatFailsLeavesTheOldFileAndTheModifiedState) {
    const std::string old = Write("old.obj", "precious");
    // The sketch is still empty, so there is no geometry to export and the save fails before the
    // old file may be replaced.
    EXPECT_FALSE(SaveFile(old));
    EXPECT_EQ(FileSystem::ReadFile(old), "precious");
    AddCube(1);
    // The folder in this path doesn't exist. The last argument is true here, unlike in the save
    // that leaves the sketch modified by request, so the state checked next shows the effect of
    // the failure.
    EXPECT_FALSE(SaveFile(TempPath("no/folder.vmd"), SaveOptions::All, {}, true));
    EXPECT_TRUE(Model::IsModified());
    EXPECT_EQ(notifications.size(), 2u);
}

TEST_F(FilesTest, NewAsksBeforeItDiscardsChanges) {
    AddCube(1);
    EXPECT_FALSE(NewFile(false)); // Nobody is there to say yes.
    EXPECT_EQ(Volume(), 1);
    // Takes any arguments and says yes, in place of a person at the dialog.
    UI::SetNativeShowConfirmationDialog([](auto...) { return true; });
    EXPECT_TRUE(NewFile(false));
    EXPECT_EQ(Volume(), 0);
}

TEST_F(FilesTest, OtherProgramsFilesLoadOrAreRefusedWithAReason) {
    int loaded = 0;
    for (const char* folder : {"OBJ", "STL", "invalid"})
        for (const auto& file :
             std::filesystem::directory_iterator(std::string("/usr/share/assimp/models/") + folder)) {
            // The folders hold other types and accompanying files as well, which would be refused
            // for their extension and prove nothing.
            if (file.path().extension() != ".obj" && file.path().extension() != ".stl")
                continue;
            notifications.clear();
            const bool opened = OpenFile(file.path());
            // A file that opens must do so silently, and one that doesn't must give exactly one
            // reason.
            EXPECT_EQ(notifications.size(), opened ? 0u : 1u) << file;
            loaded += opened;
        }
    // Guards against a reader that refuses everything politely, which the check for each file
    // would let pass. It needs the sample models to be installed.
    EXPECT_GE(loaded, 25);
}

TEST_F(FilesTest, TbwComesBackWithItsLayersAndHolesAndTheOtherLayoutsDescribeTheSameFaces) {
    // A 4 ft cube with a 2 ft shaft through it, on a hidden layer, and a grouped cube on a shown one.
    Gryph::ObjectID shaft = Gryph::INVALID_ID;
    // The shaft sticks out by 1 ft below and above the cube, so that the cut passes right through
    // and leaves no thin skin at its ends.
    ASSERT_TRUE(Gryph::APIAddBox(root, {1, 1, -1}, {3, 3, 5}, shaft));
    Gryph::ObjectIDs cut;
    ASSERT_TRUE(Gryph::APICut(root, AddCube(4), {shaft}, cut));
    ASSERT_EQ(cut.size(), 1u);
    const Gryph::ObjectID box = cut.front();
    const Group group = AddGroup({AddCube(1, 10)});
    Layers::AddLayer(root, "Außen", true);
    Layers::AddLayer(root, "Hidden", false);
    ASSERT_TRUE(Layers::AssignLayerToObjects("Hidden", {{{root, box}}}));
    ASSERT_TRUE(Layers::AssignLayerToObjects("Außen", {{group.instance}}));
    // 64 - 2 x 2 x 4 = 48 for the cube with the shaft, and 1 for the grouped cube, so 49.
    const double volume = Volume();
    Model::SetUnitTypeCurrent(UnitType::MetricMillimeter);

    const std::string tbw = TempPath("drawing.tbw");
    ASSERT_TRUE(SaveFile(tbw));
    NewFile(true);
    ASSERT_TRUE(OpenFile(tbw));
    EXPECT_EQ(Volume(), volume);
    EXPECT_EQ(Bounds().max.x, 11);
    const auto layers = Layers::GetLayerList();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(std::pair(layers[0].name, layers[0].visible), std::pair(std::string("Außen"), true));
    EXPECT_EQ(std::pair(layers[1].name, layers[1].visible), std::pair(std::string("Hidden"), false));
    // A face has one outer loop and one more for each hole, so the loops beyond the number of
    // faces are the holes. The cut cube has 6 + 4 = 10 faces and 12 loops. The grouped cube isn't
    // in the root and doesn't count.
    const auto holes = std::ranges::count_if(All(nObjectType::Loop), [](Gryph::ObjectID) { return true; }) -
                       std::ssize(All(nObjectType::Face));
    EXPECT_EQ(holes, 2); // the shaft's ends

    // Set again after the new sketch and the opening, so that the unit of 0.001 in the header
    // below doesn't depend on them.
    Model::SetUnitTypeCurrent(UnitType::MetricMillimeter);
    const std::string tbx = TempPath("drawing.tbx"), prx = TempPath("drawing.prx"), brep = TempPath("drawing.json");
    for (const auto& path : {tbx, prx, brep})
        ASSERT_TRUE(SaveFile(path)) << path;
    const std::string text = FileSystem::ReadFile(tbx).value_or("");
    EXPECT_THAT(text, testing::StartsWith("TBX 1\nunit 0.001\nlayers 2\nlayer shown Außen\nlayer hidden Hidden\n"));
    const std::regex face("\nf ");
    // Ten faces of the cut cube and six of the grouped one. The line break in the pattern keeps it
    // from matching inside a name.
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), face), std::sregex_iterator()), 16);

    const Files::ZipReader package(prx);
    EXPECT_THAT(package.Read("scene.glb").value_or(""), testing::StartsWith("glTF"));
    const auto metadata = nlohmann::json::parse(package.Read("metadata.json").value_or("{}"));
    EXPECT_EQ(metadata["objects"].size(), 2u);
    EXPECT_EQ(metadata["layers"][1]["name"], "Hidden");

    const auto bodies = nlohmann::json::parse(FileSystem::ReadFile(brep).value_or("{}"))["bodies"];
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0]["faces"].size() + bodies[1]["faces"].size(), 16u);
    double right = 0; // in millimetres and world coordinates
    for (const auto& body : bodies)
        for (const auto& vertex : body["vertices"])
            right = std::max(right, vertex[0].get<double>());
    // The grouped cube ends at 10 + 1 = 11 ft, which is 3352.8 mm. Without the conversion or with
    // the wrong coordinates the value would be far off.
    EXPECT_NEAR(right, 11 * 304.8, 1e-9);
}

TEST_F(FilesTest, ADamagedTbwIsRefusedWithAReason) {
    AddCube(2);
    const std::string good = TempPath("good.tbw");
    ASSERT_TRUE(SaveFile(good));
    const std::string bytes = FileSystem::ReadFile(good).value_or("");
    std::string badIndex = bytes;
    // Whichever of the index's bytes this is, the index becomes at least 127, well past the
    // corners of a cube.
    badIndex[bytes.size() - 4] = '\x7f'; // the last corner of the last face
    // One byte less and one byte more are both refused, so the length must match what the file
    // describes exactly.
    const std::pair<std::string, std::string> cases[] = {
        {"no TBW file", "VTBX" + bytes.substr(4)},
        {"cut short", bytes.substr(0, 30)},
        {"cut short", bytes.substr(0, bytes.size() - 1)},
        {"goes on", bytes + "x"},
        {"does not have", badIndex},
    };
    // Added after the good file was written. Should a damaged file open after all, its cube alone
    // would give volume 8 instead of 9 and ExpectRefused would notice.
    AddCube(1, 5);
    for (const auto& [reason, damaged] : cases)
        ExpectRefused(Write("bad.tbw", damaged), reason);
}

TEST_F(FilesTest, KvlxKeepsGroupsCategoriesAndLevels) {
    const Group tower = AddGroup({AddCube(2)}, Transf3d::translation({10, 0, 0}));
    // A group inside the group, so that placements have to be applied one after the other when the
    // file is read.
    AddGroup({AddCube(1, 0, tower.history)}, Transf3d::translation({0, 5, 0}), tower.history);
    AddCube(3, -10);
    Gryph::FamilyInformationData family;
    // The characters have a meaning in XML and must be escaped on writing and restored on reading.
    family.name = "Tower <&>";
    family.familyCategory = "Walls";
    ASSERT_TRUE(Gryph::APISetArdelFamilyInformation(tower.history, family));
    std::vector<Levels::LevelID> levels;
    ASSERT_TRUE(Levels::AddLevels(root, 2, 0, 10, levels));
    // The tower gets the second level, at elevation 10, so that a reader which takes the first one
    // for everything is found out.
    ASSERT_TRUE(Levels::SetLevelsToObjects({levels[1]}, {{tower.instance}}));
    // Also decides the text of the file: the damaged variants below look for a unit of 0.01
    // metres.
    Model::SetUnitTypeCurrent(UnitType::MetricCentimeter);
    const double volume = Volume();
    const auto bounds = Bounds();

    const std::string path = TempPath("model.kvlx");
    ASSERT_TRUE(SaveFile(path));
    NewFile(true);
    ASSERT_TRUE(OpenFile(path));
    EXPECT_EQ(Volume(), volume);
    EXPECT_NEAR(Bounds().max.x, bounds.max.x, 1e-9);
    EXPECT_NEAR(Bounds().min.y, bounds.min.y, 1e-9);
    const auto instances = Gryph::CurrentModel().Root().AllOfType(nObjectType::Instance);
    ASSERT_EQ(instances.size(), 1u);
    const Gryph::History* definition = Gryph::DefinitionOf(Gryph::CurrentModel().Root(), instances[0]);
    ASSERT_TRUE(definition);
    ASSERT_TRUE(Gryph::APIGetArdelFamilyInformationReadOnly(definition->Id(), family));
    EXPECT_EQ(std::pair(family.name, family.familyCategory), std::pair(std::string("Tower <&>"), std::string("Walls")));
    // The nested group is still inside the tower's definition and wasn't flattened into the root.
    EXPECT_EQ(definition->AllOfType(nObjectType::Instance).size(), 1u);
    const auto data = Levels::GetLevelsData(root, true);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(std::pair(data[1].name, data[1].elevation), std::pair(std::string("Level 2"), 10.0));
    std::set<Levels::LevelID> assigned;
    Selection::SetSelections({{{root, instances[0]}}});
    ASSERT_TRUE(Levels::GetLevelIDsFromSelectedObjects(root, assigned));
    EXPECT_EQ(assigned.size(), 1u);

    const std::string good = FileSystem::ReadFile(path).value_or("");
    // Changes the first occurrence in a fresh copy of the good file. The text to replace must be
    // in it, as replace throws when find comes back empty-handed, so a change to how attributes
    // are written has to be followed here.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        return text.replace(text.find(from), from.size(), to);
    };
    const std::pair<std::string, std::string> cases[] = {
        {"no well-formed XML", good.substr(0, good.size() / 2)},
        {"no KVLX file", "<other><model/></other>"},
        {"another version", replaced("version=\"1\"", "version=\"2\"")},
        {"unit is damaged", replaced("metresPerUnit=\"0.01\"", "metresPerUnit=\"-1\"")},
        {"names a point", replaced("triangles=\"", "triangles=\"99999 ")},
        {"numbers in the file is damaged", replaced("points=\"", "points=\"x ")},
        {"no placement", replaced("transform=\"1 ", "transform=\"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ")},
        {"names a level", replaced("levels=\"1\"", "levels=\"7\"")},
        {"nest too deeply", "<kvlx version=\"1\" metresPerUnit=\"1\"><model>" +
                                [] {
                                    // Seventy groups with a placement that changes nothing, each
                                    // properly closed. The depth is the one thing wrong with this
                                    // file.
                                    std::string nested;
                                    for (int i = 0; i < 70; ++i)
                                        nested += "<group transform=\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\">";
                                    for (int i = 0; i < 70; ++i)
                                        nested += "</group>";
                                    return nested;
                                }() +
                                "</model></kvlx>"},
    };
    for (const auto& [reason, damaged] : cases)
        ExpectRefused(Write("bad.kvlx", damaged), reason);
}

TEST_F(FilesTest, SatCurvesAreFacetedAtTheSketchsQuality) {
    const std::string path = Write("cylinder.sat", Gryph::SatSamples::kCylinder);
    // 14 faces are the two ends and 12 sides, and 26 are the ends and 24 sides: twice the quality,
    // twice the sides.
    for (const auto& [quality, faces] : {std::pair{3.0, 14u}, {6.0, 26u}}) {
        // Set before the import, because the curves are turned into faces while the file is read.
        Model::SetCurveAccuracyOrCountCurrent(quality);
        Model::SetSurfaceAccuracyOrCountCurrent(quality);
        ASSERT_TRUE(ImportFile(path));
        EXPECT_EQ(All(nObjectType::Face).size(), faces);
        // Takes the cylinder out again, so that the next round counts the faces of its own import
        // and no others.
        UndoManagement::Undo();
    }
}

TEST_F(FilesTest, EachDialogListsTheTypesThatWorkThere) {
    using enum Files::Action;
    using enum Files::ContentType;
    using UI::VelmoDialogBox;
    // Each row names some extensions that must be offered and some that must not, and says nothing
    // about the rest. The rows differ in one setting where they can: the second is the first with
    // the developer's types switched on, which adds gryph.
    const struct {
        Files::Action action;
        Files::ContentType content;
        bool developer;
        VelmoDialogBox dialog;
        std::vector<std::string> listed, unlisted;
    } cases[] = {
        {Open, Model, false, VelmoDialogBox::Local, {"vmd", "vmdf", "vmdb", "obj", "stl"}, {"gryph", "png", "skp"}},
        {Open, Model, true, VelmoDialogBox::Local, {"gryph"}, {}},
        {Save, Model, false, VelmoDialogBox::Local, {"vmd", "vmdf"}, {"vmdb", "obj", "stl"}},
        {Export, Model, false, VelmoDialogBox::Local, {"vmd", "obj", "stl"}, {"vmdb", "png", "mp4"}},
        {Import, Model, false, VelmoDialogBox::Local, {"vmd", "obj", "stl"}, {"vmdb", "png"}},
        {Save, Image, false, VelmoDialogBox::Local, {"png", "jpg", "bmp"}, {"vmd"}},
        {Import, Image, false, VelmoDialogBox::Local, {"png", "jpg", "jpeg", "bmp"}, {"obj"}},
        {Export, Video, false, VelmoDialogBox::Local, {"mp4", "wmv"}, {"png"}},
        {Open, Model, true, VelmoDialogBox::LocalContentLibrary, {"vmd", "vmdf", "obj", "stl", "gryph"}, {"vmdb"}},
        {Import,
         Model,
         false,
         VelmoDialogBox::LocalContentLibrary,
         {"vmd", "vmdf", "obj", "stl", "sat", "kmx", "tbw"},
         {"gryph", "vmdb", "png", "dae"}},
    };
    for (const auto& c : cases) {
        const Files::FileOptionsList list = Files::GetSupportedFilesList(c.action, c.content, c.developer, c.dialog);
        // The rows have no names, so a failure is reported with the numbers of its action and
        // content.
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.action) << "/" << static_cast<int>(c.content));
        for (const std::string& extension : c.listed)
            EXPECT_TRUE(list.FindFromExtension(extension)) << extension;
        for (const std::string& extension : c.unlisted)
            EXPECT_FALSE(list.FindFromExtension(extension)) << extension;
    }
    EXPECT_EQ(Files::FileOptions(Files::Types::Stl).description, "STL Model (*.stl)");
}
