/*
 * Tests the journal through its file: the tests start it on a temporary path, make kernel calls,
 * stop it and compare what was written. The fixture resets the chosen types first, because they
 * are set apart from any one journal and could carry over from another test. `Stop` returns the
 * call lines for exact comparison and leaves the full text in `whole`, for checks of the layout
 * and of the closing check of the model.
 */
#include "gryph/journal/Journal.h"
#include "gryph/Measures.h"
#include "gryph/journal/JournalCall.h"
#include "gryph/journal/JournalGroup.h"
#include "gryph/operations/Operations.h"
#include "gryph/tests/KernelFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// A failed call ends the test at once and shows its error text, for steps that the rest of the
// test builds on.
#define ASSERT_GOOD(call) ASSERT_EQ((call).GetErrorString(), "")

namespace Gryph {
namespace {

class Journaling : public KernelTest {
protected:
    Journaling() { EXPECT_GOOD(APIEnableJournalingTypes({"Gryph"}, false)); }
    ~Journaling() override {
        bool on = false;
        EXPECT_GOOD(APIIsJournalingReadOnly(on));
        // A failed assertion can end a test before `Stop`. The journal must not stay on, since the
        // next test could not start its own.
        if (on)
            EXPECT_GOOD(APIDisableJournaling(nullptr));
        std::filesystem::remove(path);
    }

    /// The call lines of the journal, after it has stopped.
    std::vector<std::string> Stop() {
        // The journal must end first: only then does the file have its closing check and its last
        // lines.
        EXPECT_GOOD(APIDisableJournaling(nullptr));
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        // Copies the text without moving the read position, so the loop below still starts at the
        // first line.
        whole = text.str();
        std::vector<std::string> calls;
        // Drops ten characters, the indent of four and `Gryph.`, so that `    Gryph.APIOuter(0);`
        // becomes `APIOuter(0);`.
        for (std::string line; std::getline(text, line);)
            if (line.starts_with("    Gryph.API"))
                calls.push_back(line.substr(10));
        return calls;
    }

    // The process id keeps test runs that go on at the same time from sharing a file.
    std::string path = (std::filesystem::temp_directory_path() / ("journal-" + std::to_string(getpid()) + ".js"));
    std::string whole;
};

TEST_F(Journaling, WritesOnlyTheOutermostCallsOfTheChosenTypes) {
    ASSERT_GOOD(APIEnableJournaling(kRoot, path));
    ObjectIDs edges;
    EXPECT_GOOD(APIAddPolyline(kRoot, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, true, edges));
    {
        // A call of a type that is switched on hides the calls that it makes.
        const JournalCall outer(JournalType::Gryph, "Gryph.APIOuter", kRoot, 2.5);
        Box();
    }
    {
        // One of a type that is off does not.
        const JournalCall query(JournalType::GryphReadOnly, "Gryph.APIQueryReadOnly", kRoot);
        Box({20, 0, 0}, {21, 1, 1});
    }
    // Its type is on, but the journal belongs to the thread that started it, so this box is
    // missing below.
    std::thread([] { Box({30, 0, 0}, {31, 1, 1}); }).join();

    // The line of the polyline ends with `true`: `edges` is a result, and only inputs are written.
    EXPECT_EQ(Stop(), (std::vector<std::string>{
                          "APIAddPolyline(0, [[0.0,0.0,0.0],[4.0,0.0,0.0],[4.0,3.0,0.0],[0.0,3.0,0.0]], true);",
                          "APIOuter(0, 2.5);",
                          "APIAddBox(0, [20.0,0.0,0.0], [21.0,1.0,1.0], " + json(Transf3d::kIdentity).dump() + ");",
                      }));
    EXPECT_TRUE(whole.starts_with("// A journal of Velmo."));
    EXPECT_NE(whole.find("function runtest() {\n"), std::string::npos);
    EXPECT_TRUE(whole.ends_with("}\n"));
}

TEST_F(Journaling, ASuspendedTypeIsLeftOutUntilItsSuspensionEnds) {
    ASSERT_GOOD(APIEnableJournalingTypes({"GryphReadOnly"}, true));
    ASSERT_GOOD(APIEnableJournaling(kRoot, path));
    {
        const GryphJournalingSuspend outer(JournalType::Gryph);
        {
            // Suspensions of one type nest: when this one ends the outer one still holds, so the
            // box at 10 is left out as well.
            const GryphJournalingSuspend inner(JournalType::Gryph);
            Box();
        }
        Box({10, 0, 0}, {11, 1, 1});
        // Other types are still written.
        const JournalCall query(JournalType::GryphReadOnly, "Gryph.APIQueryReadOnly", kRoot);
    }
    std::thread([] {
        // Only on the thread that suspends.
        const GryphJournalingSuspend elsewhere(JournalType::Gryph);
    }).join();
    Box({20, 0, 0}, {21, 1, 1});
    EXPECT_EQ(Stop(), (std::vector<std::string>{
                          "APIQueryReadOnly(0);",
                          "APIAddBox(0, [20.0,0.0,0.0], [21.0,1.0,1.0], " + json(Transf3d::kIdentity).dump() + ");",
                      }));
}

TEST_F(Journaling, EndsWithACheckOfTheModel) {
    ASSERT_GOOD(APIEnableJournaling(kRoot, path));
    const ObjectID body = Box({0, 0, 0}, {2, 3, 4});
    Stop();
    ObjectIDs faces;
    // Asked for after the stop. Nothing has changed the model since, so these ids must be the ones
    // in the check.
    ASSERT_GOOD(APIGetAllObjectsByTypeReadOnly(kRoot, nObjectType::Face, faces));
    EXPECT_NE(whole.find("APIGetAllObjectsByTypeReadOnly(0, 1)) == \"[" + std::to_string(body) + "]\""),
              std::string::npos);
    EXPECT_NE(whole.find("APIGetAllObjectsByTypeReadOnly(0, 4)) == \"" + json(faces).dump() + "\""), std::string::npos);
    // The box measures 2 by 3 by 4, which gives 24.
    EXPECT_NE(whole.find("near(measure.volume, 24.0)"), std::string::npos);
}

TEST_F(Journaling, TypesAreChosenByName) {
    // The known name comes first, so the unchanged list below shows that a list with an unknown
    // name is not applied in part.
    EXPECT_FALSE(APIEnableJournalingTypes({"GryphReadOnly", "NoSuchType"}, false));
    std::vector<std::string> types;
    EXPECT_GOOD(APIGetJournalingTypesReadOnly(types));
    EXPECT_EQ(types, std::vector<std::string>{"Gryph"});

    EXPECT_GOOD(APIEnableJournalingTypes({"VelmoCameraUpdated", "VelmoLayers"}, true));
    EXPECT_GOOD(APIGetJournalingTypesReadOnly(types));
    EXPECT_EQ(types, (std::vector<std::string>{"Gryph", "VelmoCameraUpdated", "VelmoLayers"}));

    // Without `add` this takes the place of all three types, "Gryph" among them, so the box below
    // goes unwritten and the query is written.
    EXPECT_GOOD(APIEnableJournalingTypes({"GryphReadOnly"}, false));
    ASSERT_GOOD(APIEnableJournaling(kRoot, path));
    const ObjectID body = Box();
    Measurement measure;
    EXPECT_GOOD(APIMeasureReadOnly(kRoot, body, measure));
    EXPECT_EQ(Stop(), std::vector<std::string>{"APIMeasureReadOnly(0, " + std::to_string(body) + ", " +
                                               json(Transf3d::kIdentity).dump() + ");"});
}

TEST_F(Journaling, RefusesWhatCannotBeDone) {
    EXPECT_FALSE(APIDisableJournaling(nullptr));
    EXPECT_FALSE(WriteToJournal("x"));
    EXPECT_FALSE(APIEnableJournaling(kRoot, "/nonexistent-folder/journal.js"));
    // Starts as true, so that the false below must come from the call: a start that failed leaves
    // no journal on.
    bool on = true;
    EXPECT_GOOD(APIIsJournalingReadOnly(on));
    EXPECT_FALSE(on);

    ASSERT_GOOD(APIEnableJournaling(kRoot, path));
    // The refusal must not disturb the journal that is on; the text written next still reaches the
    // first file.
    EXPECT_FALSE(APIEnableJournaling(kRoot, path + ".other"));
    // The text brings its own indent and line end, as nothing is added to it.
    EXPECT_GOOD(WriteToJournal("    // by hand\n"));
    Stop();
    EXPECT_NE(whole.find("\n    // by hand\n"), std::string::npos);
}

TEST_F(Journaling, AGroupWritesItsCallsTogetherWhenKeptAndNothingWhenDropped) {
    // The expected line for a unit box at `x`. Numbers go through `json` to be formatted as the
    // journal does it: `line(20)` has the corners `[20.0,0.0,0.0]` and `[21.0,1.0,1.0]`.
    const auto line = [](double x) {
        return "    Gryph.APIAddBox(0, [" + json(x).dump() + ",0.0,0.0], [" + json(x + 1).dump() + ",1.0,1.0], " +
               json(Transf3d::kIdentity).dump() + ");\n";
    };
    ASSERT_GOOD(APIEnableJournaling(kRoot, path));
    {
        // An outer group that is dropped takes the kept inner one with it.
        const JournalGroup dropped;
        Box({0, 0, 0}, {1, 1, 1});
        // Declared second and so destroyed first: its kept lines pass to `dropped`, which then
        // ends without `Keep` and takes them away.
        JournalGroup inner;
        Box({10, 0, 0}, {11, 1, 1});
        inner.Keep("Inner();", "");
    }
    {
        JournalGroup outer;
        Box({20, 0, 0}, {21, 1, 1});
        {
            // Takes back only the box at 30; the one at 20 was held before this group began and
            // stays.
            const JournalGroup dropped;
            Box({30, 0, 0}, {31, 1, 1});
        }
        {
            JournalGroup kept;
            Box({40, 0, 0}, {41, 1, 1});
            // The opening given here never reaches the file, because only the outermost group
            // writes its brackets.
            kept.Keep("Inner();", "");
        }
        {
            // Inside a journaled call nothing is held, and nothing is written.
            const JournalCall call(JournalType::Gryph, "Gryph.APIOuter", kRoot);
            JournalGroup enclosed;
            Box({50, 0, 0}, {51, 1, 1});
            enclosed.Keep("Enclosed();", "");
        }
        outer.Keep("Open();", "Apply(\"Two\");");
        // What follows the kept group is written as it comes.
        Box({60, 0, 0}, {61, 1, 1});
    }
    {
        // One call needs no brackets.
        JournalGroup single;
        Box({70, 0, 0}, {71, 1, 1});
        single.Keep("Open();", "Apply(\"One\");");
    }
    Stop();
    // The outer group is left with three lines, 20, 40 and the outer call, and so gets its
    // brackets; 60 and 70 follow bare. The searched text runs from the head of `runtest` to the
    // check of the model, which also proves that the boxes at 0, 10, 30 and 50 left nothing.
    EXPECT_NE(whole.find("function runtest() {\n    Open();\n" + line(20) + line(40) + "    Gryph.APIOuter(0);\n" +
                         "    Apply(\"Two\");\n" + line(60) + line(70) + "    // The model"),
              std::string::npos)
        << whole;
}

} // namespace
} // namespace Gryph
