/*
 * Exports models, has them measured by assimp, admesh and Python scripts, and opens files that
 * were written here or by ezdxf. Most tests start from the model of `BuildModel`, save it through
 * `Export` and compare bounds or volume with numbers worked out by hand. The outside programs
 * answer in text: `RunProgram` collects it and `NumbersAfter` picks the figures out. Refused files
 * are checked through the fixture's `notifications`, which a test clears first so that it counts
 * its own messages alone.
 */
#include "core/files/Files.h"

#include "core/system/FileSystem.h"
#include "gryph/Materials.h"
#include "gryph/Module.h"
#include "gryph/Units.h"
#include "testing/ModelFixture.h"

#include <QBuffer>
#include <QImage>
#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

using namespace Velmo;
using Gryph::Point3d;
using Gryph::Transf3d;

namespace {

/// What a program printed, and how it ended.
struct ProgramRun {
    std::string output;
    // Stays -1 when the pipe could not be opened, so a check for 0 fails then too.
    int status = -1;
};

// The command goes through the shell, so callers quote the paths in it. Error output is merged
// into the text, which lets a failed expectation print the program's own complaint.
ProgramRun RunProgram(const std::string& command) {
    ProgramRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> chunk;
    while (const std::size_t size = fread(chunk.data(), 1, chunk.size(), pipe))
        run.output.append(chunk.data(), size);
    // Waits for the program to end. This is the raw wait status, not the exit code, so only a
    // comparison with 0 is meaningful as it stands.
    run.status = pclose(pipe);
    return run;
}

// Reads up to `count` numbers behind the first place where the label stands. Brackets, commas and
// colons become blanks first, so "Volume : 6064.0" with the label "Volume" gives 6064. Reading
// stops at the first word that is no number, so the list can be shorter than asked, and callers
// check its size.
std::vector<double> NumbersAfter(const std::string& text, const std::string& label, int count) {
    std::vector<double> numbers;
    const auto at = text.find(label);
    if (at == std::string::npos)
        return numbers;
    std::istringstream rest(std::regex_replace(text.substr(at + label.size()), std::regex(R"([(),:])"), " "));
    for (double number = 0; std::ssize(numbers) < count && rest >> number;)
        numbers.push_back(number);
    return numbers;
}

// The match points into `text`, so the string must outlive it: pass a named string, not a
// temporary. Without a hit the match is empty.
std::smatch Match(const std::string& text, const char* pattern) {
    std::smatch match;
    std::regex_search(text, match, std::regex(pattern));
    return match;
}

} // namespace

/// Files that Velmo writes, read by programs that others wrote, and the other way round.
class ExchangeTest : public ModelFixture {
protected:
    /// A box 10 x 20 x 30 ft with a colour, and a group of a 4 ft cube placed at x = 20: 0 to 24, 0 to 20, 0 to 30.
    void BuildModel() {
        // The two solids do not touch, and hold 10 * 20 * 30 + 4 * 4 * 4 = 6064 cubic feet
        // together. The STL and SAT tests rely on both facts.
        Gryph::ObjectID box = Gryph::INVALID_ID;
        Gryph::Require(Gryph::APIAddBox(root, {0, 0, 0}, {10, 20, 30}, box));
        Gryph::ObjectID material = Gryph::INVALID_ID;
        // Gives the material a texture, so that the DAE export has an image to write and to name.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer png;
        image.save(&png, "PNG");
        const std::vector<char> bytes(png.data().begin(), png.data().end());
        Gryph::Require(Gryph::APICreateMaterial(root, {"Brick", {200, 60, 40, 255}}, {{bytes, "brick.png"}}, material));
        Gryph::Require(Gryph::APISetObjectsMaterial(root, {box}, material));
        AddGroup({AddCube(4, 20)}, Transf3d::translation({20, 0, 0}));
        // Checks the model itself first, so that wrong bounds in a later step point to the export
        // or the import.
        ExpectNear(Bounds(), {0, 0, 0}, {24, 20, 30});
    }

    // Null options leave the choice to the defaults. A failed save is recorded but does not stop
    // the test, so the path comes back either way.
    std::string Export(const std::string& name, const Files::FileOptions* options = nullptr) {
        const std::string path = TempPath(name);
        EXPECT_TRUE(SaveFile(path, SaveOptions::All, {}, false, options)) << name;
        return path;
    }

    /// The bounds that the library's viewer finds once it has applied the nodes' transforms to the vertices.
    static Gryph::Interval3d AssimpBounds(const std::string& path) {
        const ProgramRun run = RunProgram("assimp info '" + path + "' -ptv");
        EXPECT_EQ(run.status, 0) << run.output;
        const auto low = NumbersAfter(run.output, "Minimum point", 3);
        const auto high = NumbersAfter(run.output, "Maximum point", 3);
        // Output without both corners is a failure in itself. Returning here keeps the lines below
        // from indexing lists that are too short.
        if (low.size() != 3 || high.size() != 3) {
            ADD_FAILURE() << run.output;
            return {};
        }
        return {{low[0], low[1], low[2]}, {high[0], high[1], high[2]}};
    }

    // The tolerance takes up the rounding of coordinates that passed through metres, single
    // precision or printed text.
    static void ExpectNear(const Gryph::Interval3d& box, const Point3d& low, const Point3d& high) {
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(box.min[axis], low[axis], 1e-3) << axis;
            EXPECT_NEAR(box.max[axis], high[axis], 1e-3) << axis;
        }
    }

    std::string Python(const std::string& script) {
        const std::string path = TempPath("script.py");
        // The unnamed stream closes at the end of the statement, so the script is complete on disk
        // before the interpreter starts. A second call in the same test overwrites it.
        std::ofstream(path) << script;
        // The distribution's interpreter, which has the distribution's modules.
        const ProgramRun run = RunProgram("/usr/bin/python3 -B '" + path + "'");
        EXPECT_EQ(run.status, 0) << run.output;
        return run.output;
    }
};

TEST_F(ExchangeTest, TheLibrarysViewerFindsTheSameBoundsInObjDaeAndKmx) {
    BuildModel();
    // OBJ has no unit and keeps Z up.
    ExpectNear(AssimpBounds(Export("model.obj")), {0, 0, 0}, {24, 20, 30});

    // The other two are in metres with Y up, and the sketch's depth runs along -Z.
    const double m = Gryph::kMetersPerFoot;
    const auto dae = Export("model.dae");
    // The corner at (24, 20, 30) ft becomes (7.3152, 9.144, -6.096) m: the height moves to Y, and
    // the depth turns negative on Z. That is why -20 stands among the low values.
    ExpectNear(AssimpBounds(dae), {0, 0, -20 * m}, {24 * m, 30 * m, 0});
    const std::string text = FileSystem::ReadFile(dae).value_or("");
    for (const char* part : {"<up_axis>Z_UP</up_axis>", R"(<unit meter="0.3048" />)", R"(name="Group 1")"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // The captured name is looked up in the test's folder, so the image must lie beside the DAE
    // and be named without a path.
    const std::smatch texture = Match(text, "<init_from>([^<]+[.]png)</init_from>");
    ASSERT_FALSE(texture.empty());
    EXPECT_TRUE(FileSystem::FileExists(TempPath(texture[1])));

    Files::KmxExportOptions binary;
    binary.version = "2.1";
    const auto kmx = Export("model.kmx", &binary);
    // The viewer goes by the file's ending first, so the binary KMX is given the one that glTF
    // uses for this layout.
    const std::string glb = TempPath("model.glb");
    std::filesystem::copy_file(kmx, glb);
    ExpectNear(AssimpBounds(glb), {0, 0, -20 * m}, {24 * m, 30 * m, 0});
    EXPECT_THAT(FileSystem::ReadFile(kmx).value_or(""), testing::HasSubstr(R"("kmxVersion":"2.1")"));

    // In centimetres, the DAE states its unit and the bounds stay.
    Model::SetUnitTypeCurrent(UnitType::MetricCentimeter);
    // With a unit of 0.01 m, the 24 ft have to be written as 731.52 for the viewer to arrive at
    // 7.3152 m again.
    const auto centimetres = Export("centimetres.dae");
    EXPECT_NE(FileSystem::ReadFile(centimetres).value_or("").find(R"(meter="0.01")"), std::string::npos);
    ExpectNear(AssimpBounds(centimetres), {0, 0, -20 * m}, {24 * m, 30 * m, 0});
}

TEST_F(ExchangeTest, DaeNamesInstancesByTheirGroupsAndGivesMaterialsIdsThatReadAsTheirNames) {
    const Group group = AddGroup({AddCube(4)});
    // Blank, ampersand and bar all turn into an underscore, so both names reduce to
    // `Red_Brick___Co`. The second must get a suffix to keep the ids unique, while the readable
    // names stay as they were.
    for (const char* name : {"Red Brick & Co", "Red Brick | Co"}) {
        Gryph::ObjectID instance = Gryph::INVALID_ID, paint = Gryph::INVALID_ID;
        Gryph::Require(Gryph::APIAddInstance(root, group.history, Transf3d::translation({10, 0, 0}), instance));
        Gryph::Require(Gryph::APICreateMaterial(root, {name, {200, 60, 40, 255}}, {}, paint));
        Gryph::Require(Gryph::APISetObjectsMaterial(root, {instance}, paint));
    }
    const std::string path = Export("names.dae");
    // Every reference must name an id of the file, and every id must be a name that XML allows.
    const std::string output = Python(R"(
import re, xml.etree.ElementTree as tree
ns = "{http://www.collada.org/2005/11/COLLADASchema}"
root = tree.parse(")" + path + R"(").getroot()
ids = {e.get("id") for e in root.iter() if e.get("id")}
for e in root.iter():
    for key in ("url", "target"):
        if e.get(key, "#")[1:] and e.get(key)[1:] not in ids:
            print("unresolved", e.get(key))
for id in ids:
    if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_.-]*", id):
        print("bad id", id)
for m in root.iter(ns + "material"):
    print("material", m.get("id"), "|", m.get("name"))
for n in root.iter(ns + "node"):
    print("node", n.get("name"))
)");
    // The script prints these words only when it finds a problem, so their absence is the pass.
    // `Python` has already checked that the script ran to its end.
    EXPECT_THAT(output, testing::Not(testing::HasSubstr("unresolved")));
    EXPECT_THAT(output, testing::Not(testing::HasSubstr("bad id")));
    EXPECT_THAT(output, testing::HasSubstr("material Red_Brick___Co | Red Brick & Co\n"));
    EXPECT_THAT(output, testing::HasSubstr("material Red_Brick___Co_2 | Red Brick | Co\n"));
    EXPECT_THAT(output, testing::Not(testing::HasSubstr("node Instance")));
    const std::regex node("node Group 1\n");
    // Three nodes: the instance that `AddGroup` placed and the two from the loop.
    EXPECT_EQ(std::distance(std::sregex_iterator(output.begin(), output.end(), node), std::sregex_iterator()), 3)
        << output;
}

TEST_F(ExchangeTest, KmxComesBackInBothLayoutsAndDamageIsRefused) {
    BuildModel();
    Files::KmxExportOptions text;
    text.ascii = true;
    text.generateBackfaces = true;
    const auto ascii = Export("text.kmx", &text);
    // No version was set, so this is the default. The text layout puts a blank after the colon,
    // which the binary one does not.
    EXPECT_THAT(FileSystem::ReadFile(ascii).value_or(""), testing::HasSubstr("\"kmxVersion\": \"3.2\""));
    const auto binary = Export("binary.kmx");
    for (const auto& path : {ascii, binary}) {
        ASSERT_TRUE(OpenFile(path)) << path;
        ExpectNear(Bounds(), {0, 0, 0}, {24, 20, 30});
    }
    const auto whole = FileSystem::ReadFile(binary).value_or("");
    const std::string cut = TempPath("cut.kmx");
    // Depending on where the middle falls, the cut takes part of the JSON chunk, for which
    // `BinaryJson` answers an empty text, or only the data behind it, which is then left to the
    // library to refuse.
    std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() / 2);
    notifications.clear();
    EXPECT_FALSE(OpenFile(cut));
    EXPECT_EQ(notifications.size(), 1u);

    // A file that names another, which the library would read, is refused before it is parsed.
    const std::string secret = TempPath("secret.bin");
    // The file does exist, so the refusal below cannot come from a missing file.
    std::ofstream(secret) << std::string(1000, 'x');
    std::string naming = FileSystem::ReadFile(ascii).value_or("");
    const auto uri = naming.find("data:application/octet-stream;base64,");
    // Swaps the whole data URI, up to its closing quote, for the path. The text layout is used
    // because it has no chunk lengths that the change would upset.
    naming.replace(uri, naming.find('"', uri) - uri, secret);
    const std::string other = TempPath("other.kmx");
    std::ofstream(other) << naming;
    notifications.clear();
    EXPECT_FALSE(OpenFile(other));
    ASSERT_EQ(notifications.size(), 1u);
    // The wording shows that it was the check for outside files that refused, and not some other
    // error.
    EXPECT_NE(notifications[0].find("names other files"), std::string::npos) << notifications[0];
}

TEST_F(ExchangeTest, WithoutTheSceneModuleKmxAndDaeFailWithItsReasonAndTheNextFileLoadsIt) {
    BuildModel();
    // Has to come before the folder is changed, because writing a KMX needs the module as well.
    const std::string kmx = Export("model.kmx");
    std::ofstream(TempPath("old.dae")) << "old";
    Gryph::SetModuleFolderForTests("/no such folder");
    notifications.clear();
    EXPECT_FALSE(SaveFile(TempPath("old.dae"), SaveOptions::All, {}, false));
    EXPECT_FALSE(OpenFile(kmx));
    // Restored before the first assertion that can leave the test, so that the wrong folder does
    // not outlive a failure.
    Gryph::SetModuleFolderForTests({});
    ASSERT_EQ(notifications.size(), 2u);
    for (const std::string& text : notifications)
        EXPECT_THAT(text, testing::HasSubstr("could not be loaded (/no such folder/libVelmoScenes.so"));
    // The failed save must not have emptied the file that was there.
    EXPECT_EQ(FileSystem::ReadFile(TempPath("old.dae")), "old");

    ASSERT_TRUE(OpenFile(kmx));
    ExpectNear(Bounds(), {0, 0, 0}, {24, 20, 30});
}

TEST_F(ExchangeTest, KmxWritesAGroupsMeshOnceForItsInstancesAndOnceMoreForAPaintedOne) {
    const Group group = AddGroup({AddCube(4)});
    Gryph::ObjectIDs instances = {group.instance.object};
    for (const double x : {10.0, 20.0, 30.0}) {
        Gryph::ObjectID instance = Gryph::INVALID_ID;
        Gryph::Require(Gryph::APIAddInstance(root, group.history, Transf3d::translation({x, 0, 0}), instance));
        instances.push_back(instance);
    }
    Gryph::ObjectID paint = Gryph::INVALID_ID;
    Gryph::Require(Gryph::APICreateMaterial(root, {"Paint", {20, 200, 40, 255}}, {}, paint));
    // Only the last instance, at x = 30, is painted. In glTF the material belongs to the mesh, so
    // this instance cannot share the mesh of the other three.
    Gryph::Require(Gryph::APISetObjectsMaterial(root, {instances.back()}, paint));

    Files::KmxExportOptions text;
    text.ascii = true;
    const std::string path = Export("shared.kmx", &text);
    const json document = json::parse(FileSystem::ReadFile(path).value_or("null"));
    std::map<int, int> nodesOfMesh;
    for (const json& node : document["nodes"])
        if (node.contains("mesh"))
            ++nodesOfMesh[node["mesh"]];
    EXPECT_EQ(document["meshes"].size(), 2u);
    std::vector<int> uses;
    for (const auto& [mesh, nodes] : nodesOfMesh)
        uses.push_back(nodes);
    // Sorted because the order of the meshes in the file does not matter: one is used once, the
    // other three times.
    std::ranges::sort(uses);
    EXPECT_EQ(uses, (std::vector{1, 3}));

    ASSERT_TRUE(OpenFile(path));
    ExpectNear(Bounds(), {0, 0, 0}, {34, 4, 4});
    // `SceneReader` reads a mesh with a single user in place and makes a group of one with
    // several. All four cubes must count either way: 4 * 64 = 256, the last one ending at x = 34.
    EXPECT_EQ(Volume(), 4 * 64);
}

TEST_F(ExchangeTest, AdmeshFindsTheStlClosedWithTheRightVolume) {
    BuildModel();
    const ProgramRun run = RunProgram("admesh '" + Export("model.stl") + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    // The box and the cube stand apart, so they must stay two closed shells.
    EXPECT_THAT(NumbersAfter(run.output, "Number of parts", 1), testing::ElementsAre(2));
    EXPECT_THAT(NumbersAfter(run.output, "Volume", 1), testing::ElementsAre(testing::DoubleNear(6064, 1e-2)));
    // admesh repairs what it finds and reports how often, so zeros mean that the file needed no
    // repair.
    for (const char* repair : {"Edges fixed", "Facets removed", "Facets added", "Facets reversed", "Backwards edges"})
        EXPECT_THAT(NumbersAfter(run.output, repair, 1), testing::ElementsAre(0)) << repair;
}

TEST_F(ExchangeTest, SatGoesBothWaysWithTheAcisModuleOfEzdxf) {
    BuildModel();
    const auto sat = Export("model.sat");
    // Sums the volumes and widens the box over all bodies and meshes, so the result does not
    // depend on how the model is split into them.
    const std::string measured = Python(R"(
from ezdxf.acis import api as acis
volume, low, high = 0, [1e30] * 3, [-1e30] * 3
for body in acis.load(open(")" + sat + R"(").read()):
    for mesh in acis.mesh_from_body(body):
        check = mesh.diagnose()
        volume += abs(check.volume())
        low = [min(a, b) for a, b in zip(low, check.bbox.extmin)]
        high = [max(a, b) for a, b in zip(high, check.bbox.extmax)]
print("volume", volume, "low", *low, "high", *high)
)");
    // The file is in feet, as the sketch is.
    EXPECT_THAT(NumbersAfter(measured, "volume", 1), testing::ElementsAre(testing::DoubleNear(6064, 1e-6)));
    EXPECT_THAT(NumbersAfter(measured, "low", 3), testing::ElementsAre(0, 0, 0));
    EXPECT_THAT(NumbersAfter(measured, "high", 3), testing::ElementsAre(24, 20, 30));

    // ezdxf writes millimetres: a cube of 2 ft.
    const std::string theirs = TempPath("theirs.sat");
    // The form is a unit cube about the origin. Scaled by 609.6 and moved by 304.8 it runs from 0
    // to 609.6 mm, which is 0 to 2 ft, hence the volume of 8.
    Python(R"(
from ezdxf.acis import api as acis
from ezdxf.render import forms
body = acis.body_from_mesh(forms.cube().scale_uniform(609.6).translate(304.8, 304.8, 304.8))
open(")" + theirs +
           R"(", "w").write("\n".join(acis.export_sat([body])) + "\n")
)");
    ASSERT_TRUE(OpenFile(theirs));
    EXPECT_EQ(Volume(), 8);
    ExpectNear(Bounds(), {0, 0, 0}, {2, 2, 2});
}

TEST_F(ExchangeTest, AFailedExportLeavesTheOldFileAndSkpWritesNothing) {
    BuildModel();
    // One ending that Velmo knows but does not write, and one that it does not know. Both must
    // fail with a single message, before the existing file is touched.
    for (const char* name : {"old.skp", "old.unknown"}) {
        const std::string path = TempPath(name);
        std::ofstream(path) << "old";
        notifications.clear();
        EXPECT_FALSE(SaveFile(path, SaveOptions::All, {}, false));
        EXPECT_EQ(notifications.size(), 1u);
        EXPECT_EQ(FileSystem::ReadFile(path), "old");
    }
    EXPECT_FALSE(
        Files::IsFileSupported("skp", Files::Action::Import, Files::ContentType::Model, UI::VelmoDialogBox::Local));
}
