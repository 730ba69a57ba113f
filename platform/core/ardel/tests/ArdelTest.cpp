/*
 * Tests the import of surroundings, the link modes, the parsing of view lists and the broker's
 * command lines. Write prepares input files, and Calls reads back the arguments that a test broker
 * logged as one JSON array a line. What outlives a test, such as the link mode, the environment
 * variable and the settings, is put back at the end of the test that changed it.
 */
#include "core/ardel/Ardel.h"
#include "core/ardel/Broker.h"
#include "core/files/Files.h"
#include "core/layers/Layers.h"
#include "core/selection/Selection.h"
#include "core/system/FileSystem.h"
#include "gryph/Objects.h"
#include "testing/ModelFixture.h"
#include "testing/TestApplication.h"

#include <gmock/gmock.h>

#include <QSettings>

#include <fstream>

using namespace Velmo;
using Ardel::ArdelView;
using Ardel::Broker;
using testing::ElementsAre;
using testing::Field;

namespace {

std::string Write(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the path is returned. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

/// What the test broker was called with, one list of arguments a call.
std::vector<json> Calls(const std::string& log) {
    std::vector<json> calls;
    std::ifstream file(log);
    // A line that is not valid JSON makes the parser throw, so a damaged log fails the test
    // instead of shortening the list.
    for (std::string line; std::getline(file, line);)
        calls.push_back(json::parse(line));
    return calls;
}

} // namespace

using ArdelTest = ModelFixture;

TEST_F(ArdelTest, SurroundingsFromArdelArriveOnTheirOwnLayerAndUnselected) {
    AddCube(1);
    AddCube(1, 3);
    const std::string surroundings = TempPath("surroundings.vmd");
    ASSERT_TRUE(SaveFile(surroundings));
    NewFile(true);
    const Gryph::ObjectID own = AddCube(2, 10);

    // An import that fails must not leave an empty layer behind.
    EXPECT_FALSE(Ardel::ImportFromArdel(TempPath("missing.vmd"), "Ardel Context"));
    EXPECT_EQ(Layers::GetLayerID("Ardel Context"), Gryph::INVALID_ID);

    ASSERT_TRUE(Ardel::ImportFromArdel(surroundings, "Ardel Context"));
    const Layers::LayerID context = Layers::GetLayerID("Ardel Context");
    ASSERT_NE(context, Gryph::INVALID_ID);
    const Gryph::GroupInstancePaths onLayer = Layers::GetAllObjectsOnLayers({context}, false);
    EXPECT_EQ(onLayer.size(), 2u);
    // The cube that was in the sketch before the import must not be moved to the new layer.
    EXPECT_FALSE(std::ranges::any_of(onLayer, [&](const auto& path) { return path.GetFinalObjectID() == own; }));
    EXPECT_FALSE(Selection::HasSelections());
    // The two imported cubes of 1 and the sketch's own cube of 2 × 2 × 2 = 8 make 10, so the
    // import added to the sketch and replaced nothing.
    EXPECT_EQ(Volume(), 10);

    // A second import joins the layer that is there.
    ASSERT_TRUE(Ardel::ImportFromArdel(surroundings, "Ardel Context"));
    // The same two cubes come in again as further copies, 2 + 2, and are not merged with the first
    // ones.
    EXPECT_EQ(Layers::GetAllObjectsOnLayers({context}, false).size(), 4u);
    EXPECT_EQ(Layers::GetAllLayers().size(), 1u);
}

TEST_F(ArdelTest, OnlyTheLinkingModesEditTheLink) {
    using enum Ardel::ImportFromArdelType;
    // Context is a mode that Ardel starts too, yet it does not count as editing the link.
    for (const auto [mode, editing] :
         {std::pair{None, false}, {Context, false}, {NewLink, true}, {EditingLink, true}}) {
        Ardel::SetImportFromArdelType(mode);
        EXPECT_EQ(Ardel::GetImportFromArdelType(), mode);
        EXPECT_EQ(Ardel::IsEditingLink(), editing);
    }
    // The mode is set through free functions and not on the fixture, so it goes back to None for
    // the tests that follow.
    Ardel::SetImportFromArdelType(None);
}

TEST_F(ArdelTest, TheViewListKeepsEntriesWithAnIdAndAName) {
    const std::string path = TempPath("views.xml");
    const auto read = [&](const std::string& text) { return Ardel::ReadViews(Write(path, text)); };
    // Two of the six entries survive. The others have the wrong element name, an id that is no
    // number, an empty name or no id. A negative id is accepted, the blanks around a name stay and
    // &amp; is decoded.
    EXPECT_THAT(read("<List><IdWithName><Id>4</Id><Name> Level 1 </Name></IdWithName>"
                     "<Other><Id>5</Id><Name>no</Name></Other>"
                     "<IdWithName><Id>x</Id><Name>no id</Name></IdWithName>"
                     "<IdWithName><Id>6</Id><Name></Name></IdWithName>"
                     "<IdWithName><Name>no id</Name></IdWithName>"
                     "<IdWithName><Id>-2</Id><Name>Roof &amp; Top</Name></IdWithName></List>"),
                ElementsAre(AllOf(Field(&ArdelView::id, 4), Field(&ArdelView::name, " Level 1 ")),
                            AllOf(Field(&ArdelView::id, -2), Field(&ArdelView::name, "Roof & Top"))));
    // A list that breaks off, an empty file, a list without entries and a missing file look the
    // same to the caller: no views.
    EXPECT_THAT(read("<List><IdWithName><Id>4</Id>"), testing::IsEmpty());
    EXPECT_THAT(read(""), testing::IsEmpty());
    EXPECT_THAT(read("<List/>"), testing::IsEmpty());
    EXPECT_THAT(Ardel::ReadViews(TempPath("none.xml")), testing::IsEmpty());
}

TEST_F(ArdelTest, TheBrokerGetsEveryPathAsOneArgumentAndReportsItsFailures) {
    const std::string log = TempPath("broker.log");
    // The child process inherits this environment, which is how the log's path reaches the test
    // broker.
    qputenv("ARDEL_BROKER_LOG", QByteArray::fromStdString(log));
    // Nothing in the name may reach a shell.
    const std::string project = Write(TempPath("My \"Tower\" $(touch pwned); 'a'.ard"),
                                      R"({"views": [{"id": 9, "name": "Roof", "boxes": [[0, 0, 0, 1, 1, 1]]}]})");
    const std::string output = TempPath("My \"Tower\" $(touch pwned); 'a'.ard.kvlx");
    const Broker broker(SourcePath("testing/ardel-broker"), TempPath(""));

    EXPECT_TRUE(broker.Init(42));
    EXPECT_TRUE(broker.Open(project));
    EXPECT_TRUE(broker.ListViews(project, TempPath("views.xml")));
    EXPECT_THAT(Ardel::ReadViews(TempPath("views.xml")), ElementsAre(Field(&ArdelView::name, "Roof")));
    EXPECT_TRUE(broker.Translate(project, output, 9));
    EXPECT_TRUE(OpenFile(output));
    // The project's one box measures 1 along each axis, so the translated file must have the
    // volume 1.
    EXPECT_EQ(Volume(), 1);
    // The log is compared as a whole, so it is read before the failing steps below start the
    // broker again.
    EXPECT_THAT(Calls(log), ElementsAre(json{"init", TempPath(""), "/PID=42"}, json{"open", project, "/PROGRESS"},
                                        json{"views", project, TempPath("views.xml"), "/PROGRESS"},
                                        json{"translate", project, output, "/ViewId=9", "/PROGRESS"}));

    // A step that ends with an error, and a broker that is not there: each says which step failed, and why.
    const std::pair<Ardel::StepResult, std::string> failures[] = {
        {broker.Translate(project, output, 10), "step \"translate\": it ended with the code 66"},
        {broker.Open(TempPath("missing.ard")), "step \"open\": it ended with the code 70"},
        {Broker(TempPath("no-broker"), TempPath("")).Init(42), "could not be started for the step \"init\""},
    };
    for (const auto& [result, reason] : failures) {
        EXPECT_FALSE(result);
        EXPECT_THAT(result.failure, testing::HasSubstr(reason));
    }
    qunsetenv("ARDEL_BROKER_LOG");
}

// With only the folder set, the program's path follows it; once the program is set as well, its
// own setting wins.
TEST_F(ArdelTest, TheBrokerAndItsFolderAreSettings) {
    QSettings().setValue("Ardel/BrokerFolder", "/opt/engine");
    EXPECT_EQ(Broker::FromSettings().GetProgram(), "/opt/engine/ArdelBroker");
    QSettings().setValue("Ardel/BrokerProgram", "/usr/local/bin/broker");
    EXPECT_EQ(Broker::FromSettings().GetProgram(), "/usr/local/bin/broker");
    // Removing the group's key removes both settings beneath it.
    QSettings().remove("Ardel");
}
