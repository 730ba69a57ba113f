/*
 * Checks the computed sun against known values: its direction, rise and set, its label in the
 * view, and its saving with the document. The tests set place, date and clock and read the result
 * back, or call the position and path functions directly. Directions are read as vectors of length
 * one, with x east, y north and z up.
 */
#include "core/document/Model.h"
#include "core/graphics/Overlay.h"
#include "core/sun/SunPosition.h"
#include "testing/CoreFixture.h"

#include <QDateTime>

#include <numbers>

using namespace Velmo;
using namespace Velmo::SunAndLocation;

namespace {

using Sun = CoreFixture;

TEST_F(Sun, NoonShadowsOfATenFootCubeAtTheSolstices) {
    // Longitude comes first here, whereas SunLocationData begins with the latitude.
    SetLocation(-105, 40, true);
    SetTimeOfDay(12, true, true);
    for (const auto& [month, reach] : {std::pair{12, 20.0}, {6, 3.0}}) {
        SetDate(21, month, 2026, true, true);
        const Gryph::Vector3d sun = GetSunDirection();
        // The shadow reaches 10 / tan(elevation) to the north. At latitude 40 the December noon
        // sun stands 90 - 40 - 23.44 = 26.56 degrees high, which gives 20.0; in June 73.44 degrees
        // gives 2.97.
        EXPECT_NEAR(-10 * sun.y / sun.z, reach, 0.1);
        EXPECT_NEAR(sun.x, 0, 0.02);
    }
}

TEST_F(Sun, StandsWhereTheReferenceCasesPutItSeenFromTheGroundWithoutRefraction) {
    const struct {
        double latitude, longitude;
        const char* utc;
        double zenith, azimuth; // degrees, the azimuth eastwards from north
    } cases[] = {
        {39.742476, -105.1786, "2003-10-17T19:30:30Z", 50.128, 194.340},
        {-33.87, 151.21, "2026-06-21T23:00:00Z", 71.107, 42.604},
        {59.91, 10.75, "2026-12-21T11:00:00Z", 83.406, 176.527},
        {-0.18, -78.47, "2026-03-20T14:00:00Z", 50.325, 89.867},
    };
    constexpr double kDegree = 180 / std::numbers::pi;
    for (const auto& [latitude, longitude, utc, zenith, azimuth] : cases) {
        const double seconds = QDateTime::fromString(utc, Qt::ISODate).toSecsSinceEpoch();
        const Gryph::Vector3d sun = SunDirectionAt(latitude, longitude, seconds);
        EXPECT_NEAR(std::acos(sun.z) * kDegree, zenith, 0.01) << utc;
        // With x before y, atan2 counts from north through east, but yields negative angles in the
        // west: -165.66 becomes 194.34, while fmod brings 402.604 back to 42.604.
        EXPECT_NEAR(std::fmod(std::atan2(sun.x, sun.y) * kDegree + 360, 360), azimuth, 0.01) << utc;
    }
}

// Where the sun does not set, the day runs from 0 to 24; where it does not rise, both times fall
// on solar noon, here 11.97 on the clock.
TEST_F(Sun, RisesAndSetsByThePlacesClock) {
    const struct {
        SunLocationData when;
        SunRiseData expected;
    } cases[] = {
        {{51.5, -0.13, 12, 21, 6, 2026, true}, {4.72, 21.36}}, // London
        {{-33.87, 151.21, 12, 21, 6, 2026}, {7.0, 16.9}},      // Sydney
        {{78, 15, 12, 21, 6, 2026}, {0, 24}},
        {{78, 15, 12, 21, 12, 2026}, {11.97, 11.97}},
    };
    for (const auto& [when, expected] : cases) {
        SetLocationDateTime(when);
        EXPECT_NEAR(GetSunRiseAndSet().sunrise, expected.sunrise, 0.05) << when.latitude;
        EXPECT_NEAR(GetSunRiseAndSet().sunset, expected.sunset, 0.05) << when.latitude;
    }
}

TEST_F(Sun, TheClockAgreesWithUniversalTimeAndTheMorningSunIsInTheEast) {
    SetLocationDateTime({40, -105, 9, 21, 6, 2026, true});
    // 1782000000 is midnight UTC on 21 June 2026, and 54000 seconds more are 15 hours: 9 o'clock
    // on a daylight saving clock six hours behind UTC.
    constexpr double kThreePmUtcThatDay = 1782054000;
    EXPECT_LT(GetSunDirection().angleTo(SunDirectionAt(40, -105, kThreePmUtcThatDay)), 1e-6);
    EXPECT_GT(GetSunDirection().x, 0.7);
}

TEST_F(Sun, DraggingToWhereTheSunWillBeFindsThatTime) {
    for (const int month : {3, 10}) {
        const SunLocationData wanted{40, -105, 9.5, 10, month, 2026};
        // The sun takes nearly the same path on two dates a year, one in March and one in October.
        // Starting on the 1st of the following month makes the wanted date the nearer of the two.
        const SunLocationData found =
            NearestSunTime({40, -105, 15, 1, month + 1, 2026}, SunPath(wanted).DirectionAt(wanted.timeOfDay));
        EXPECT_EQ(found.month, month);
        EXPECT_NEAR(found.day, wanted.day, 1);
        EXPECT_NEAR(found.timeOfDay, wanted.timeOfDay, 0.02);
    }
}

TEST_F(Sun, TheSunsLabelInTheViewShowsTheMinuteThatTheFlyoutShows) {
    const struct {
        double hours;
        int minute;
        const char* clock;
    } cases[] = {
        {9 + 30.86 / 60, 9 * 60 + 30, ", 09:30"},
        {14.999, 14 * 60 + 59, ", 14:59"},
        {12 + 2.0 / 60, 12 * 60 + 2, ", 12:02"},
        {23 + 59.67 / 60, 23 * 60 + 59, ", 23:59"},
    };
    SetSunEditorEnabled(true);
    for (const auto& [hours, minute, clock] : cases) {
        SetLocationDateTime({-33.87, 151.21, hours, 12, 10, 2026});
        // Minutes are cut off, not rounded: 14.999 hours are 899.94 minutes and stay 14:59. A
        // whole minute such as 12:02 must still survive a binary fraction that may fall just short
        // of it.
        EXPECT_EQ(GetMinuteOfDay(hours), minute) << hours;
        const GN::Overlay* overlay = Graphics::FindOverlay("SunEditor");
        ASSERT_TRUE(overlay);
        const auto label = std::ranges::find_if(
            overlay->labels, [](const GN::OverlayLabel& label) { return label.text.find(':') != std::string::npos; });
        ASSERT_NE(label, overlay->labels.end());
        EXPECT_TRUE(label->text.starts_with("12 ") && label->text.ends_with(clock)) << label->text;
    }
}

TEST_F(Sun, OnlyARealChangeModifiesTheSketchAndIsSaved) {
    const SunLocationData before = GetLocationDateTime();
    SetDate(30, 2, 2026, true, true);
    SetLocation(10, 91, true);
    SetTimeOfDay(before.timeOfDay, true, true);
    EXPECT_EQ(GetLocationDateTime(), before);
    EXPECT_FALSE(Model::IsModified());

    const SunLocationData changed{-33.9, 151.2, 8.25, 29, 2, 2028, true};
    SetLocationDateTime(changed);
    SetProjectAddress("1 Harbour St");
    EXPECT_TRUE(Model::IsModified());
    ASSERT_TRUE(SaveFile(TempPath("sun.vmd")));
    // The new document brings the defaults back, so that the values found after OpenFile must have
    // come from the saved file.
    NewFile(true);
    EXPECT_EQ(GetLocationDateTime(), before);
    ASSERT_TRUE(OpenFile(TempPath("sun.vmd")));
    EXPECT_EQ(GetLocationDateTime(), changed);
    EXPECT_EQ(GetProjectAddress(), "1 Harbour St");
}

} // namespace
