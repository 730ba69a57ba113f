/*
 * Tests the solar analysis from end to end on a cube with sides of 10 at latitude 40, longitude
 * -105. The fixture selects the cube; a typical test writes weather that is the same in every
 * hour, enters the mode, runs the analysis and reads values by casting rays at the cube. Steady
 * weather keeps the expected numbers simple enough to work out by hand. The file must be in place
 * before the mode is entered.
 */
#include "core/solar/SolarAnalysis.h"
#include "core/app/AppMessages.h"
#include "core/document/Model.h"
#include "core/sections/SectionPlanes.h"
#include "core/selection/Selection.h"
#include "core/solar/SampleMesh.h"
#include "core/solar/Weather.h"
#include "core/sun/SunAndLocation.h"
#include "core/system/FileSystem.h"
#include "core/system/QtHandOver.h"
#include "core/system/SafeFile.h"
#include "core/tools/Tools.h"
#include "gryph/AppHelper.h"
#include "gryph/Primitives.h"
#include "testing/CoreFixture.h"

#include <QThreadPool>

#include <future>

using namespace Velmo;
using namespace Velmo::Analysis::Solar;
using Gryph::Point3d;
using Gryph::Vector3d;

namespace {

// The time zone of -7 fits the longitude, -105 / 15. A number of hours other than 8760 makes a
// file that ParseWeather turns down.
std::string SteadyWeather(double direct, double diffuse, size_t hours = kHoursPerYear) {
    return json{{"station", "Test"},
                {"timeZone", -7},
                {"directNormal", std::vector(hours, direct)},
                {"diffuseHorizontal", std::vector(hours, diffuse)}}
        .dump();
}

class SolarAnalysis : public CoreFixture {
protected:
    SolarAnalysis() {
        // Longitude comes first here, while GetWeatherFileForLocation takes the latitude first.
        SunAndLocation::SetLocation(-105, 40, true);
        FileSystem::Remove(weatherFile);
        Selection::SetSelections({AddBox({0, 0, 0}, {10, 10, 10})});
    }

    static Gryph::GroupInstancePath AddBox(const Point3d& min, const Point3d& max) {
        Gryph::ObjectID body = Gryph::INVALID_ID;
        // EXPECT rather than ASSERT, which works only in functions that return void.
        EXPECT_TRUE(Gryph::APIAddBox(Model::GetHistoryID(), min, max, body));
        return {{Model::GetHistoryID(), body}};
    }

    void EnterWith(const std::string& weather) {
        ASSERT_TRUE(FileSystem::WriteFileSafely(weatherFile, weather));
        // Leaving first makes the entry a fresh one even if the mode is already on, as when
        // several files are tried in a row.
        ExitAnalysisMode();
        EnterAnalysisMode();
    }

    static void RunToEnd() {
        for (SolarRadiationAnalysisProgressHelper helper; !helper.finished;)
            Analyze(helper, false);
    }

    /// In the middle of the cube's side that faces this way.
    static double ValueFacing(const Vector3d& normal) {
        // The ray starts 5.5 from the centre, half a unit outside the face, and points back at it:
        // for the roof from (5, 5, 10.5) down, which is still below the canopy at 12. -1 stands
        // for no value.
        return GetValueAlong({Point3d{5, 5, 5} + normal * 5.5, -normal}).value_or(-1);
    }

    const std::string weatherFile = FileSystem::GetWeatherFileForLocation(40, -105);
};

TEST_F(SolarAnalysis, AnEvenSkyLightsTheRoofFullyAndWallsByHalfUntilACanopyCoversThem) {
    // 100 W/m² of diffuse light over 8760 hours add up to 876 kWh/m² on a roof that sees the whole
    // sky; a wall sees half of it, 438.
    EnterWith(SteadyWeather(0, 100));
    SetMethod(false);
    RunToEnd();
    EXPECT_NEAR(ValueFacing({0, 0, 1}), 876, 876 * 0.02);
    for (const Vector3d& wall : {Vector3d{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}})
        EXPECT_NEAR(ValueFacing(wall), 438, 438 * 0.02);
    EXPECT_FALSE(IsNewAnalysisEnabled());

    // The canopy hangs 2 above the roof and reaches 30 beyond the cube on each side, so only a low
    // strip of sky is left.
    AddBox({-30, -30, 12}, {40, 40, 13});
    EXPECT_TRUE(IsNewAnalysisEnabled()) << "an edit outdates the result";
    RunToEnd();
    // Rules out the -1 of a missing value, which the next check alone would accept.
    EXPECT_GE(ValueFacing({0, 0, 1}), 0);
    EXPECT_LT(ValueFacing({0, 0, 1}), 876 * 0.2);
}

TEST_F(SolarAnalysis, APointerOverWhatASectionPlaneCutsAwayReadsWhatIsSeenThere) {
    Gryph::ObjectID plane = Gryph::INVALID_ID;
    // The cut at height 6 takes away the roof but not the spot on the wall that is read at height
    // 5.
    ASSERT_TRUE(SectionPlanes::Add(Gryph::Transf3d::translation({5, 5, 6}), 30, plane));
    EnterWith(SteadyWeather(0, 100));
    SetMethod(false);
    RunToEnd();
    // Through the open top the pointer meets the floor, which faces the ground and sees no sky.
    EXPECT_LT(ValueFacing({0, 0, 1}), 876 * 0.1);
    EXPECT_NEAR(ValueFacing({1, 0, 0}), 438, 438 * 0.02) << "the wall below the cut";
}

TEST_F(SolarAnalysis, TheStatusBarSaysWhatToDoInTheModeAndFollowsTheResult) {
    std::string prompt;
    MessageListener statusBar;
    statusBar.On(kShowTooltip, [&](const std::pair<std::string, Gryph::Utils::TooltipType>& tip) {
        if (tip.second == Gryph::Utils::TooltipType::StatusBar)
            prompt = tip.first;
    });
    // This tool's own prompt is what must come back once the mode is left.
    Tools::StartTool(ToolType::DragFace);
    EnterWith(SteadyWeather(0, 100));
    EXPECT_EQ(prompt, "Select faces or objects, then click Analyze.");
    RunToEnd();
    EXPECT_EQ(prompt, "Hover over faces to see radiation values.");
    AddBox({-30, -30, 12}, {40, 40, 13});
    EXPECT_EQ(prompt, "Select faces or objects, then click Analyze.") << "an edit drops the result";
    ExitAnalysisMode();
    EXPECT_EQ(prompt, "Drag a face to push or pull it, or drag an object to move it. Right-click for more.");
}

TEST_F(SolarAnalysis, ABlockStandingOnTheRoofShadesOnlyWhatItHidesFromTheSky) {
    AddBox({3, 3, 10}, {6, 6, 12});
    EnterWith(SteadyWeather(0, 100));
    SetMethod(false);
    RunToEnd();
    // Under the block there is nothing to show. At the foot of its walls the roof sees at least half the sky, as the
    // walls of the cube do.
    for (const double along : {3.1, 4.5, 5.9})
        for (const Point3d& beside : {Point3d{2.95, along, 10}, Point3d{6.05, along, 10}, Point3d{along, 2.95, 10}}) {
            // The ray falls from height 20, passes the block's side at a distance of 0.05 and
            // meets the roof at 10.
            const double value = GetValueAlong({beside + Vector3d{0, 0, 10}, {0, 0, -1}}).value_or(-1);
            EXPECT_GT(value, 876 * 0.4) << beside.x << ", " << beside.y;
            EXPECT_LT(value, 876 * 0.9) << beside.x << ", " << beside.y;
        }
    double least = 0, greatest = 0;
    GetLimits(least, greatest);
    EXPECT_NEAR(greatest, 876, 876 * 0.02);
}

TEST_F(SolarAnalysis, TheMonthsPeakFollowsTheSunsHeight) {
    // With direct light alone the roof gets 1000 times the sine of the sun's height: 955 fits a
    // sun at about 73°, 470 one at about 28°. The south wall takes the cosine, 890 at about 27°.
    EnterWith(SteadyWeather(1000, 0));
    Model::SetUnitTypeCurrent(UnitType::MetricMeter);
    RunToEnd();
    // Months count from 0, so 5 is June and 11 is December. A new month needs no new run.
    SetPeakMonth(5);
    EXPECT_NEAR(ValueFacing({0, 0, 1}), 955, 10);
    SetPeakMonth(11);
    EXPECT_NEAR(ValueFacing({0, 0, 1}), 470, 10);
    EXPECT_NEAR(ValueFacing({0, -1, 0}), 890, 10);
    EXPECT_EQ(ValueFacing({0, 1, 0}), 0);

    Model::SetUnitTypeCurrent(UnitType::ImperialFeetInches);
    // 1 W/m² is about 0.317 Btu/(h·ft²), and 890 * 0.317 is about 282.
    EXPECT_NEAR(ValueFacing({0, -1, 0}), 282, 4) << GetUnitString();
}

TEST_F(SolarAnalysis, MissingOrFaultyWeatherIsReportedAndASampleYearServes) {
    MessageLog log;
    EnterAnalysisMode();
    EXPECT_EQ(GetWeatherDataStatus(), WeatherDataStatus::Missing);
    // In turn: no JSON, no object with the fields, one day instead of a year, a negative value,
    // and a value beyond the limit of 2000.
    for (const std::string& faulty : {std::string("<html>"), std::string("[]"), SteadyWeather(1, 1, 24),
                                      SteadyWeather(-1, 1), SteadyWeather(1, 9999)}) {
        EnterWith(faulty);
        EXPECT_EQ(GetWeatherDataStatus(), WeatherDataStatus::Faulty);
    }
    // One message for the missing file and one for each of the five faulty ones.
    EXPECT_EQ(log.Count(kSolarAnalysisWeatherDataNotAvailable), 6);

    SetMethod(false);
    RunToEnd();
    EXPECT_NEAR(ValueFacing({0, 0, 1}), 1500, 300);
    EXPECT_GT(ValueFacing({0, -1, 0}), 2 * ValueFacing({0, 1, 0}));
}

TEST_F(SolarAnalysis, CancelEndsTheRunAtTheNextCallWithoutAResult) {
    MessageLog log;
    MessageListener user;
    user.On(kPresentProgressUI, [](const ProgressRequest& request) { request.cancel(); });
    EnterAnalysisMode();
    SolarRadiationAnalysisProgressHelper helper;
    Analyze(helper, true);
    // A cancelled run sets finished too, so the flag ends the caller's loop but does not promise a
    // result.
    EXPECT_TRUE(helper.finished);
    EXPECT_EQ(log.Count(kDismissProgressUI), 1);
    EXPECT_EQ(log.Count(kSolarAnalysisFinishedRun), 0);
    EXPECT_EQ(ValueFacing({0, 0, 1}), -1);
}

TEST_F(SolarAnalysis, TheRunTakesItsTurnOnTheSharedPoolAndMayBeDroppedWhileItWaits) {
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(2);
    std::promise<void> freed;
    // Each of the two tasks holds a copy of the shared future and blocks its thread until freed is
    // set, so the analysis gets no thread.
    const auto busy = [future = freed.get_future().share()] { future.wait(); };
    QtHandOver::Start(pool, busy);
    QtHandOver::Start(pool, busy);
    EnterWith(SteadyWeather(0, 100));
    SetMethod(false);
    // The short limit lets Analyze return unfinished instead of waiting for the blocked threads.
    SolarRadiationAnalysisProgressHelper helper{.timeLimit = 0.05};
    Analyze(helper, false);
    EXPECT_FALSE(helper.finished) << "both threads are busy";
    EXPECT_EQ(helper.progress, 0);
    // Its tasks still wait in the queue; they run when a thread is free, and must find nothing gone.
    ExitAnalysisMode();
    EnterAnalysisMode();
    // Must come before RunToEnd, which would otherwise loop without end.
    freed.set_value();
    RunToEnd();
    // Lets tasks of the dropped run end too before the shared pool gets its old size back.
    pool.waitForDone();
    pool.setMaxThreadCount(threads);
    EXPECT_NEAR(ValueFacing({0, 0, 1}), 876, 876 * 0.02);
}

} // namespace

TEST_F(SolarAnalysis, SamplingReachesTheCountAskedFor) {
    // Faces of several sizes, whose halved edges come out well below the first spacing.
    const Gryph::GroupInstancePaths blocks = {AddBox({0, 0, 0}, {50, 50, 37}), AddBox({80, 0, 0}, {130, 50, 74}),
                                              AddBox({0, 80, 0}, {50, 130, 111})};
    // The count is a lower bound: 500 may give up to 1499 samples, 10000 up to 29999.
    for (const int count : {500, 10000}) {
        const auto samples = std::ssize(SampleSurfaces(blocks, count).samples);
        EXPECT_GE(samples, count);
        EXPECT_LT(samples, 3 * count);
    }
}
