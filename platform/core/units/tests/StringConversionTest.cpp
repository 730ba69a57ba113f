/*
 * Checks the formatters and parsers against fixed texts, then against each other across units and
 * locales. The tests set the current unit and the locale through the same global calls that the
 * conversions read, so these must come before each conversion that depends on them. Where a test
 * sets neither, it relies on the state that the fixture provides.
 */
#include "core/units/StringConversion.h"

#include "core/app/Settings.h"
#include "core/document/Model.h"
#include "testing/CoreFixture.h"

#include <QLocale>

using namespace Velmo;
using namespace Velmo::StringConversion;
using enum UnitType;

using UnitsTest = CoreFixture;

// The cases cover the choice between fractions and decimals, the carry into whole feet and the
// lost sign of a tiny negative. For example, 13/192 ft is 13/16 of an inch: alone it has no
// leading zero, but after 6 feet it is written with one.
TEST_F(UnitsTest, FormatsLengths) {
    const std::tuple<UnitType, double, const char*> cases[] = {{ImperialFeetInches, 0, "0'"},
                                                               {ImperialFeetInches, 12.5, "12'-6\""},
                                                               {ImperialFeetInches, -1.0 / 24, "-1/2\""},
                                                               {ImperialFeetInches, 2 + 6.25 / 12, "2'-6 1/4\""},
                                                               {ImperialFeetInches, 1.1, "1'-1.2\""},
                                                               {ImperialFeetInches, 6 + 13.0 / 192, "6'-0 13/16\""},
                                                               {ImperialFeetInches, 13.0 / 192, "13/16\""},
                                                               {ImperialFeetInches, 2.9999999, "3'"},
                                                               {ImperialInches, 2.5, "30\""},
                                                               {MetricMeter, 10, "3.048 m"},
                                                               {MetricMeter, -1e-9, "0 m"},
                                                               {MetricCentimeter, 1, "30.48 cm"},
                                                               {MetricMillimeter, 10, "3048 mm"}};
    for (const auto& [unit, feet, text] : cases) {
        Model::SetUnitTypeCurrent(unit);
        EXPECT_EQ(LinearValueToString(feet), text);
    }
    // The last case left the sketch in millimetres, yet the area is in square metres because
    // `largeUnit` defaults to true.
    EXPECT_EQ(AreaValueToString(20000), "1,858.06 sq m");
}

// The bare numbers count as feet, and the 6 in `12 6` as inches because it follows feet. `1/2` is
// therefore half a foot, while `1-1/2 in` is 1.5 / 12 = 0.125 ft.
TEST_F(UnitsTest, ParsesLengthsInAnyUnit) {
    const std::pair<const char*, double> cases[] = {
        {"12'6\"", 12.5},  {"12' 6", 12.5},     {"12 6", 12.5}, {"-12'-6\"", -12.5},
        {" 3 FT ", 3},     {"1-1/2 in", 0.125}, {"1/2", 0.5},   {".3048m", 1},
        {"1m 21.92cm", 4}, {"1,200", 1200},     {"1e2", 100},   {"6'-0 13/16\"", 6 + 13.0 / 192}};
    for (const auto& [text, feet] : cases) {
        EXPECT_TRUE(StringToLinearValue(text).first) << text;
        EXPECT_NEAR(StringToLinearValue(text).second, feet, 1e-9) << text;
    }
    // Each text breaks a different step: `3,5` has no full group of three digits after the comma,
    // `3m 4m` does not step down to a smaller unit, and `1e999` is out of range.
    for (const char* text : {"", "-", "m", "nan", "1/0", "1.2.3", "3,5", "3m 4m", "4 yards", "1e999", "--1", "5'-"})
        EXPECT_FALSE(StringToLinearValue(text).first) << text;
}

TEST_F(UnitsTest, WhatIsShownReadsBackInEveryUnitAndLocale) {
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "de_CH"})
        for (const UnitType unit :
             {ImperialFeetInches, ImperialInches, MetricMeter, MetricCentimeter, MetricMillimeter})
            for (const double value : {0.0, 1.0 / 3, -0.01, 3.28084, 12.5 + 1.0 / 192, 1234.5678, 7654321.0}) {
                SetLocale(QLocale(locale));
                Model::SetUnitTypeCurrent(unit);
                SCOPED_TRACE(locale + (" " + LinearValueToString(value)));
                // Metric lengths are shown to a hundredth of a millimetre, so rounding can shift
                // them by 0.000005 m, or about 1.6e-5 ft. The tolerance sits just above that.
                EXPECT_NEAR(StringToLinearValue(LinearValueToString(value)).second, value, 2e-5);
                EXPECT_NEAR(StringToAreaValue(AreaValueToString(value, false, 6)).second, value, 1e-4);
                // The parsers are called with their default `largeUnit`, which has no effect here
                // because the text names its unit.
                EXPECT_NEAR(StringToVolumeValue(VolumeValueToString(value, true, 6)).second, value, 1e-4);
            }
}

TEST_F(UnitsTest, GroupsAreSeparatedByWhatEveryFontHas) {
    const std::pair<const char*, const char*> cases[] = {
        {"en_US", "1,858.06 sq m"}, {"de_DE", "1.858,06 sq m"}, {"fr_FR", "1 858,06 sq m"}, {"de_CH", "1 858.06 sq m"}};
    Model::SetUnitTypeCurrent(MetricMeter);
    for (const auto& [locale, text] : cases) {
        SetLocale(QLocale(locale));
        EXPECT_EQ(AreaValueToString(20000), text) << locale;
        // The text drops 0.0008 square metres of 1858.0608, which is about 0.0086 square feet and
        // just within the tolerance.
        EXPECT_NEAR(StringToAreaValue(text).second, 20000, 0.01) << locale;
    }
}

TEST_F(UnitsTest, NumbersFollowTheLocaleButAPointAlwaysWorks) {
    SetLocale(QLocale("de_DE"));
    EXPECT_EQ(StringToDouble("1.250,5"), std::pair(true, 1250.5));
    // In German the point separates groups, but a single digit after it makes no group, so it is
    // read as a decimal point.
    EXPECT_EQ(StringToDouble("3.5"), std::pair(true, 3.5));
    EXPECT_EQ(StringToInt("-12"), std::pair(true, -12));
    EXPECT_FALSE(StringToInt("1,5").first);
    EXPECT_EQ(StringToAngleValue("22,5°"), std::pair(true, 22.5));
    EXPECT_NEAR(StringToAreaValue("0,09290304 m²").second, 1, 1e-9);
    // A plain length unit is refused as an area: the suffix needs a leading `sq` or `square`, or a
    // trailing 2.
    EXPECT_FALSE(StringToAreaValue("3 m").first);
}

// Rounding is done in metres whatever the metric unit, so 10 ft becomes 3 m and shows as 3000 mm.
// Imperial lengths pass through unchanged, and -1 checks that the magnitude is taken before the
// logarithm.
TEST_F(UnitsTest, DefaultLengthsAreOfferedInRoundFiguresOfTheSketchsUnit) {
    const std::tuple<UnitType, double, const char*> cases[] = {
        {ImperialFeetInches, 1, "1'"},  {ImperialFeetInches, 10, "10'"},  {MetricMeter, 1, "0.3 m"},
        {MetricMeter, 10, "3 m"},       {MetricMeter, -1, "-0.3 m"},      {MetricMeter, 0, "0 m"},
        {MetricCentimeter, 1, "30 cm"}, {MetricMillimeter, 10, "3000 mm"}};
    for (const auto& [unit, feet, text] : cases) {
        Model::SetUnitTypeCurrent(unit);
        EXPECT_EQ(LinearValueToString(RoundDefaultLength(feet)), text) << feet;
    }
}
