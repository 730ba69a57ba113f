/*
 * Evaluates sample graphs and small faulty ones in-process and checks the outcome by measuring the
 * geometry written to SAT files. The fixture puts each graph into a temporary folder; Evaluate
 * returns the error, the files written and the watched values, and VolumeOf loads a file back to
 * measure it. Sizes in the graphs are in metres while the kernel works in feet, so the checks
 * convert between them. The kernel has one current model, shared by all of this code, and whoever
 * loads a file replaces it first.
 */
#include "evaluator/Evaluator.h"
#include "core/kinetra/KinetraFile.h"
#include "gryph/Gryph.h"
#include "gryph/Measures.h"
#include "gryph/Objects.h"
#include "gryph/Primitives.h"
#include "gryph/model/Model.h"
#include "gryph/sat/Sat.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using Velmo::KinetraFile;

namespace {

// One metre is 1 / 0.3048 feet, and this is the cube of that.
constexpr double kCubicFeetPerCubicMetre = 35.3146667;

std::string Sample(const std::string& name) {
    return std::string(KINETRA_SAMPLES) + "/" + name + ".ktg";
}

/// The volume, in cubic metres, of what a SAT file holds.
double VolumeOf(const std::string& path) {
    // An empty model makes sure that only this file's bodies are measured. They stay loaded after
    // the return, which the justification test relies on.
    Gryph::ReplaceCurrentModel(std::make_unique<Gryph::Model>());
    const Gryph::HistoryID root = Gryph::Model::kRootHistory;
    // The ASSERT macros return without a value, so a function that returns a number has to use
    // EXPECT.
    EXPECT_TRUE(Gryph::APILoadSatFile(root, path, Gryph::kSatAsBodies, 6, 6));
    Gryph::ObjectIDs bodies;
    EXPECT_TRUE(Gryph::APIGetAllNonOwnedReadOnly(root, bodies));
    double volume = 0;
    for (const Gryph::ObjectID body : bodies) {
        Gryph::Measurement measurement;
        EXPECT_TRUE(Gryph::APIMeasureReadOnly(root, body, measurement));
        volume += measurement.volume;
    }
    return volume / kCubicFeetPerCubicMetre;
}

/// A graph in a folder of its own, so that its SAT files are its own.
class EvaluatorTest : public testing::Test {
protected:
    KinetraFile Load(const std::string& text) {
        KinetraFile graph;
        const std::string path = folder.filePath("graph.ktg").toStdString();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is loaded.
        std::ofstream(path) << text;
        EXPECT_TRUE(graph.LoadKTGFile(path));
        return graph;
    }

    KinetraFile LoadSample(const std::string& name) {
        KinetraFile graph;
        EXPECT_TRUE(graph.LoadKTGFile(Sample(name)));
        const std::string copy = folder.filePath("copy.ktg").toStdString();
        EXPECT_TRUE(graph.WriteKTGFile(copy));
        return graph;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(EvaluatorTest, TheBoxSampleWritesItsBoxAndWatchesItsVolume) {
    KinetraFile graph = LoadSample("Box with Volume");
    const Kinetra::Outcome outcome = Kinetra::Evaluate(graph);
    ASSERT_EQ(outcome.error, "");
    // Must be an ASSERT, as the first file is indexed below.
    ASSERT_EQ(outcome.written.size(), 1u);
    EXPECT_EQ(outcome.watches.at("watch"), "15");
    // 15 cubic metres, the same number as the watch shows, but measured from the file.
    EXPECT_NEAR(VolumeOf(outcome.written[0]), 3 * 2 * 2.5, 1e-6);
    EXPECT_TRUE(graph.BakeNodesSATFilesNewer());

    // New values make the files stale until the graph runs again.
    ASSERT_TRUE(graph.SetNodeValue("width", 4));
    EXPECT_FALSE(graph.BakeNodesSATFilesNewer());
    Kinetra::Evaluate(graph);
    EXPECT_TRUE(graph.BakeNodesSATFilesNewer());
    // The new width gives 4 * 2 * 2.5 = 20, so the file was really written again and not just
    // found to be newer.
    EXPECT_NEAR(VolumeOf(graph.GetBakeNodeSATFileName(graph.GetBakeNodes()[0])), 4 * 2 * 2.5, 1e-6);
}

TEST_F(EvaluatorTest, EverySampleRuns) {
    for (const char* name : {"Box with Volume", "Tower", "Stair", "3D Text", "Columns along a Selection"}) {
        SCOPED_TRACE(name);
        KinetraFile graph = LoadSample(name);
        const Kinetra::Outcome outcome = Kinetra::Evaluate(graph);
        EXPECT_EQ(outcome.error, "");
        // The columns wait for a selection; the rest make geometry at once.
        EXPECT_EQ(outcome.written.size(), std::string(name) == "Tower"               ? 2u
                                          : std::string(name).starts_with("Columns") ? 0u
                                                                                     : 1u);
    }
}

TEST_F(EvaluatorTest, TheStairAndTheTowerHaveTheirSizes) {
    KinetraFile stair = LoadSample("Stair");
    Kinetra::Evaluate(stair);
    // Steps stack like a flight: the n-th step stands on the one before.
    EXPECT_NEAR(VolumeOf(stair.GetBakeNodeSATFileName(stair.GetBakeNodes()[0])), 14 * 1.2 * 0.28 * 0.175, 1e-6);

    KinetraFile tower = LoadSample("Tower");
    const Kinetra::Outcome outcome = Kinetra::Evaluate(tower);
    // 25.6 is 8 * 3.2, the height that also enters the second volume below: 4 * 4 * 25.6 = 409.6.
    // The first volume is 8 * 43.2 = 345.6.
    EXPECT_EQ(outcome.watches.at("heightWatch"), "25.6");
    EXPECT_NEAR(VolumeOf(tower.GetBakeNodeSATFileName(tower.GetBakeNodes()[0])), 8 * 12 * 12 * 0.3, 1e-6);
    EXPECT_NEAR(VolumeOf(tower.GetBakeNodeSATFileName(tower.GetBakeNodes()[1])), 4 * 4 * 8 * 3.2, 1e-6);
}

// Each of these graphs loads, which the fixture checks, so the fault has to be found by Evaluate.
// Only a part of the message is compared, which leaves its wording free.
TEST_F(EvaluatorTest, BadGraphsGiveAMessageAndWriteNothing) {
    const struct {
        const char* graph;
        const char* message;
    } cases[] = {
        {R"({"Nodes": [{"Id": "a", "ConcreteType": "NodeKit.Math.Add, NodeKit", "Inputs": {"a": {"Node": "b"}}},
                       {"Id": "b", "ConcreteType": "NodeKit.Math.Add, NodeKit", "Inputs": {"a": {"Node": "a"}}}]})",
         "cycle"},
        {R"({"Nodes": [{"Id": "a", "ConcreteType": "NodeKit.Teleport, NodeKit"}]})", "unknown node type"},
        {R"({"Nodes": [{"Id": "a", "ConcreteType": "NodeKit.Math.Add, NodeKit", "Inputs": {"a": {"Node": "z"}}}]})",
         "unknown node \"z\""},
        {R"({"Nodes": [{"Id": "a", "ConcreteType": "NodeKit.Math.Divide, NodeKit", "Inputs": {"a": 1, "b": 0}}]})",
         "divides by zero"},
        {R"({"Nodes": [{"Id": "a", "ConcreteType": "NodeKit.Geometry.Box, NodeKit",
                        "Inputs": {"width": "wide", "depth": 1, "height": 1}}]})",
         "needs a number"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        const Kinetra::Outcome outcome = Kinetra::Evaluate(Load(text));
        EXPECT_NE(outcome.error.find(message), std::string::npos) << outcome.error;
        EXPECT_TRUE(outcome.written.empty());
    }
}

TEST_F(EvaluatorTest, ColumnsStandAlongTheSelectedGeometry) {
    KinetraFile graph = LoadSample("Columns along a Selection");
    // Velmo hands over a wall 10 m long, in metres.
    Gryph::ReplaceCurrentModel(std::make_unique<Gryph::Model>());
    Gryph::ObjectID wall = Gryph::INVALID_ID;
    // The kernel takes feet, hence the division: 10 m become about 32.8 feet. The height is 1 foot
    // as it stands.
    ASSERT_TRUE(Gryph::APIAddBox(Gryph::Model::kRootHistory, {0, 0, 0}, {10 / 0.3048, 0.2 / 0.3048, 1}, wall));
    ASSERT_TRUE(
        Gryph::APISaveToFileReadOnly(Gryph::Model::kRootHistory, {wall}, graph.GetSelectionSATFileName("guide")));
    graph.SetSelection("guide", "[[[1, 1]]]");

    const Kinetra::Outcome outcome = Kinetra::Evaluate(graph);
    ASSERT_EQ(outcome.error, "");
    // The wall must be gone before the objects are counted, or it could be taken for a column.
    Gryph::ReplaceCurrentModel(std::make_unique<Gryph::Model>());
    ASSERT_TRUE(Gryph::APILoadSatFile(Gryph::Model::kRootHistory, outcome.written.at(0), Gryph::kSatAsBodies, 6, 6));
    Gryph::ObjectIDs columns;
    EXPECT_TRUE(Gryph::APIGetAllNonOwnedReadOnly(Gryph::Model::kRootHistory, columns));
    ASSERT_EQ(columns.size(), 6u);
    Gryph::Measurement last;
    EXPECT_TRUE(Gryph::APIMeasureReadOnly(Gryph::Model::kRootHistory, columns.back(), last));
    // The expected volume is 0.3672 cubic metres, and the tolerance of 0.02 allows about 5 percent
    // of it.
    EXPECT_NEAR(last.volume / kCubicFeetPerCubicMetre, 3 * 0.2 * 0.2 * 3.06, 0.02);
}

TEST_F(EvaluatorTest, TextBecomesLettersWithTheirHoles) {
    KinetraFile graph = LoadSample("3D Text");
    ASSERT_TRUE(graph.SetNodeValue("text", std::string("O")));
    const Kinetra::Outcome outcome = Kinetra::Evaluate(graph);
    ASSERT_EQ(outcome.error, "");
    // An O is a ring: its hole leaves it far lighter than the solid disc of its outline.
    const double ring = VolumeOf(outcome.written.at(0));
    // The lower bound rules out an empty result; the upper one is 0.08 cubic metres, four fifths
    // of a block of 0.1 by 1 by 1.
    EXPECT_GT(ring, 0.001);
    EXPECT_LT(ring, 0.1 * 1 * 1 * 0.8);
}

TEST_F(EvaluatorTest, EachLineOfTextIsALineOfLettersSetByItsJustification) {
    KinetraFile graph = LoadSample("3D Text");
    ASSERT_TRUE(graph.SetNodeValue("text", std::string("Wide\nI")));
    const auto extent = [&](const char* justification) {
        EXPECT_TRUE(graph.SetNodeValue("justification", std::string(justification)));
        const Kinetra::Outcome outcome = Kinetra::Evaluate(graph);
        EXPECT_EQ(outcome.error, "");
        // Called only to load the file into the current model, whose box is read next; the volume
        // itself is not used.
        VolumeOf(outcome.written.at(0));
        Gryph::Interval3d box;
        EXPECT_TRUE(Gryph::APIGetBoxReadOnly(Gryph::Model::kRootHistory, Gryph::INVALID_ID, box));
        return box;
    };
    // The three calls run from left to right on the same graph, and each replaces the model, so
    // each box is copied out before the next call.
    const Gryph::Interval3d left = extent("Left"), right = extent("Right"), centre = extent("Center");
    // Text set to the left starts at x = 0 and text set to the right ends there.
    EXPECT_GE(left.min.x, -1e-6);
    EXPECT_LE(right.max.x, 1e-6);
    // Within the side bearings of the glyphs.
    EXPECT_NEAR(centre.min.x, -centre.max.x, 0.05 * (centre.max.x - centre.min.x));
    // Two lines are taller than one.
    EXPECT_GT(left.max.y - left.min.y, 1.5 * 3.28084 * 0.7);
}
