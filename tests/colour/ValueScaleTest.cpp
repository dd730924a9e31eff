// Scales, ranges, typed ranges and the tick values of a colour bar.
#include "colour/ValueScale.h"
#include "catalogue/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// Absolute, since places are fractions around 1; 10 in the log range 1:1000 lies at 1/3, which
// floating point does not hold exactly.
constexpr double PlaceTolerance = 1e-12;
const double Infinity = std::numeric_limits<double>::infinity();

TEST(ValueScale, PlacesValuesAlongTheRange)
{
    // Places are not clamped: 5 in 10:20 gives (5 - 10) / 10 = -0.5. The square root is taken of
    // the fraction above the low end, so -9 in -10:90 gives sqrt(1 / 100) = 0.1, but below the low
    // end the plain fraction stays: -50 in 0:100 gives -0.5. The range 4:4 has no width to divide
    // by; its rows match a range of 3.5:4.5, which puts 4 in the middle.
    const struct {
        const char* Name;
        TValueScale Scale;
        TValueRange Range;
        double Value;
        // Empty where the scale has no place for the value, as for 0 on a log scale or a value
        // that is not finite.
        std::optional<double> Place;
    } rows[] = {
        {"linear low end", TValueScale::Linear, {10, 20}, 10, 0.0},
        {"linear high end", TValueScale::Linear, {10, 20}, 20, 1.0},
        {"linear middle", TValueScale::Linear, {10, 20}, 15, 0.5},
        {"linear below", TValueScale::Linear, {10, 20}, 5, -0.5},
        {"linear above", TValueScale::Linear, {10, 20}, 30, 2.0},
        {"linear negative range", TValueScale::Linear, {-90, 90}, 45, 0.75},
        {"log decade", TValueScale::Log, {1, 1000}, 10, 1.0 / 3},
        {"log high end", TValueScale::Log, {1, 1000}, 1000, 1.0},
        {"log zero is missing", TValueScale::Log, {1, 1000}, 0, std::nullopt},
        {"log negative is missing", TValueScale::Log, {1, 1000}, -5, std::nullopt},
        {"sqrt quarter", TValueScale::SquareRoot, {0, 100}, 25, 0.5},
        {"sqrt spreads the low end", TValueScale::SquareRoot, {-10, 90}, -9, 0.1},
        {"sqrt below stays below", TValueScale::SquareRoot, {0, 100}, -50, -0.5},
        {"single value itself", TValueScale::Linear, {4, 4}, 4, 0.5},
        {"single value, below", TValueScale::Linear, {4, 4}, 3, -0.5},
        {"single value, above", TValueScale::Linear, {4, 4}, 5, 1.5},
        {"not a number", TValueScale::Linear, {0, 1}, std::nan(""), std::nullopt},
        {"infinite", TValueScale::SquareRoot, {0, 1}, Infinity, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::optional<double> place = ScalePlace(row.Scale, row.Range, row.Value);
        // Ends the test on a mismatch, so that the row's place is only read below when it holds
        // one.
        ASSERT_EQ(place.has_value(), row.Place.has_value());
        if (place) {
            EXPECT_NEAR(*place, *row.Place, PlaceTolerance);
        }
    }
}

TEST(ValueScale, DataRangeSpansTheValuesTheScaleCanPlace)
{
    const std::vector<std::optional<double>> values = {3.0,      std::nullopt, -2.0, std::nan(""),
                                                       Infinity, 0.0,          8.0};
    EXPECT_EQ(DataRange(values, TValueScale::Linear), (TValueRange{-2, 8}));
    EXPECT_EQ(DataRange(values, TValueScale::SquareRoot), (TValueRange{-2, 8}));
    // The log scale also leaves out -2 and 0, which moves the low end to 3; the square root keeps
    // them, as it measures from the range's own low end.
    EXPECT_EQ(DataRange(values, TValueScale::Log), (TValueRange{3, 8}));
    const std::vector<std::optional<double>> none = {std::nullopt, -1.0};
    EXPECT_EQ(DataRange(none, TValueScale::Log), std::nullopt);
    EXPECT_EQ(DataRange({}, TValueScale::Linear), std::nullopt);
}

TEST(ValueScale, TypedRangesAreParsedAndCheckedAgainstTheScale)
{
    EXPECT_EQ(ParseValueRange("0:100"), (TValueRange{0, 100}));
    EXPECT_EQ(ParseValueRange("-1.5:2e3"), (TValueRange{-1.5, 2000}));
    EXPECT_EQ(ParseValueRange(" 1 : 2 "), (TValueRange{1, 2}));
    // A comma is no decimal point here, and exactly two numbers must be given.
    for (const char* bad : {"", "5", "1:", ":2", "a:b", "1,5:2", "1:2:3"})
        EXPECT_EQ(ParseValueRange(bad), std::nullopt) << bad;

    // An empty text means that the range can be used.
    EXPECT_EQ(RangeProblem({0, 100}, TValueScale::Linear), "");
    // Equal ends are accepted, in keeping with the places a single-value range gives.
    EXPECT_EQ(RangeProblem({5, 5}, TValueScale::Linear), "");
    EXPECT_EQ(RangeProblem({0.1, 100}, TValueScale::Log), "");
    EXPECT_EQ(RangeProblem({100, 0}, TValueScale::Linear),
              "The range's low end must not be above its high end.");
    EXPECT_EQ(RangeProblem({0, 100}, TValueScale::Log), "A log scale needs a range above 0.");
    EXPECT_EQ(RangeProblem({0, Infinity}, TValueScale::Linear), "The range's ends must be finite numbers.");
    // NaN compares false with everything, so a check of the ends' order alone would let this range
    // through.
    EXPECT_EQ(RangeProblem({std::nan(""), 1}, TValueScale::SquareRoot),
              "The range's ends must be finite numbers.");
}

TEST(ValueScale, ScaleNamesAreTheOnesACommandLineTakes)
{
    for (const TValueScale scale : {TValueScale::Linear, TValueScale::Log, TValueScale::SquareRoot})
        EXPECT_EQ(ParseValueScaleName(ValueScaleName(scale)), scale);
    // The round trip above would also hold for another spelling; this pins the word itself.
    EXPECT_EQ(ValueScaleName(TValueScale::SquareRoot), "sqrt");
    EXPECT_EQ(ParseValueScaleName("Log"), std::nullopt);
}

TEST(ValueScale, NiceTicksAreRoundValuesInsideTheRange)
{
    // The step is chosen for the number of ticks as well as for roundness: over -90:90 a step of
    // 50 would leave only three, 40 gives five. Nine decades hold ten powers of ten, so every
    // second is taken and 1e9 gets no tick. Shorter log ranges use 1, 2, 5 steps, and 20:30 falls
    // back to even steps of 2.
    const struct {
        const char* Name;
        TValueRange Range;
        TValueScale Scale;
        std::vector<double> Ticks;
    } rows[] = {
        {"zero to ten", {0, 10}, TValueScale::Linear, {0, 2, 4, 6, 8, 10}},
        {"zero to one", {0, 1}, TValueScale::Linear, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {"distances", {12.3, 87.9}, TValueScale::Linear, {20, 40, 60, 80}},
        {"right ascension", {0.02, 23.95}, TValueScale::Linear, {5, 10, 15, 20}},
        {"latitudes", {-90, 90}, TValueScale::Linear, {-80, -40, 0, 40, 80}},
        {"square root ticks in value", {0, 100}, TValueScale::SquareRoot, {0, 20, 40, 60, 80, 100}},
        {"five decades", {1, 1e5}, TValueScale::Log, {1, 10, 100, 1e3, 1e4, 1e5}},
        {"nine decades, every second", {1, 1e9}, TValueScale::Log, {1, 100, 1e4, 1e6, 1e8}},
        {"under two decades", {1, 50}, TValueScale::Log, {1, 2, 5, 10, 20, 50}},
        {"a narrow log range", {20, 30}, TValueScale::Log, {20, 22, 24, 26, 28, 30}},
        {"one value", {7, 7}, TValueScale::Linear, {7}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::vector<double> ticks = NiceTicks(row.Range, row.Scale);
        ASSERT_EQ(ticks.size(), row.Ticks.size());
        // The tolerance grows with the tick but never drops below 1e-9, so a tick at 0 still has
        // some.
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], row.Ticks[i], 1e-9 * std::max(1.0, std::fabs(row.Ticks[i])));
    }
}

// Whatever the range, four to six ascending ticks inside it.
TEST(ValueScale, AnyRangeGetsFourToSixTicks)
{
    // A fixed seed repeats the same ranges on each run with the same standard library.
    std::mt19937_64 random(22);
    std::uniform_real_distribution<double> start(-1e4, 1e4);
    // The exponent is drawn, not the width, so that widths from 1e-6 to 1e8 come up equally often
    // per decade.
    std::uniform_real_distribution<double> power(-6, 8);
    for (int i = 0; i < 20000; ++i) {
        const double low = start(random);
        const TValueRange range{low, low + std::pow(10.0, power(random))};
        for (const TValueScale scale : {TValueScale::Linear, TValueScale::Log}) {
            if (scale == TValueScale::Log && low <= 0)
                continue;
            const std::vector<double> ticks = NiceTicks(range, scale);
            // Must stop the test when it fails: front() and back() below need a tick to read.
            ASSERT_GE(ticks.size(), 4u) << range.Low << ":" << range.High;
            ASSERT_LE(ticks.size(), 6u) << range.Low << ":" << range.High;
            // Scales with the width, so for the narrowest ranges it is smaller than the spacing of
            // doubles near 1e4 and allows practically nothing.
            const double slack = 1e-9 * (range.High - range.Low);
            EXPECT_GE(ticks.front(), range.Low - slack);
            EXPECT_LE(ticks.back(), range.High + slack);
            EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
        }
    }
}

// The separator is shared state outside the fixture, so each test sets a comma and puts the former
// one back for the tests that follow.
class TickTextsTest : public testing::Test {
protected:
    void SetUp() override
    {
        Saved = ThousandsSeparator();
        SetThousandsSeparator(",");
    }
    void TearDown() override { SetThousandsSeparator(Saved); }
    std::string Saved;
};

TEST_F(TickTextsTest, WritesTheGroupedFormWithTheDecimalsTheTicksNeed)
{
    using Texts = std::vector<std::string>;
    // Linear ticks share one number of decimals, the most that any of them needs: 2.5 turns 0 into
    // "0.0".
    EXPECT_EQ(TickTexts({0, 2.5, 5, 7.5, 10}, TValueScale::Linear),
              (Texts{"0.0", "2.5", "5.0", "7.5", "10.0"}));
    // The rounding error in the last tick must not count as decimals it needs.
    EXPECT_EQ(TickTexts({0, 0.2, 0.4, 0.6000000000000001}, TValueScale::Linear),
              (Texts{"0.0", "0.2", "0.4", "0.6"}));
    EXPECT_EQ(TickTexts({2000, 4000, 6000, 8000}, TValueScale::SquareRoot),
              (Texts{"2,000", "4,000", "6,000", "8,000"}));
    EXPECT_EQ(TickTexts({-80, -40, 0, 40, 80}, TValueScale::Linear), (Texts{"-80", "-40", "0", "40", "80"}));
    // On a log scale each tick has its own decimals; shared ones would write 100 as "100.00".
    EXPECT_EQ(TickTexts({0.01, 1, 100, 10000}, TValueScale::Log), (Texts{"0.01", "1", "100", "10,000"}));
    EXPECT_EQ(TickTexts({1e20, 2e20}, TValueScale::Linear), (Texts{"1E20", "2E20"}));
}

TEST_F(TickTextsTest, RangeEndsKeepThreeSignificantDigitsOrAsManyAsTheyHave)
{
    // Leading zeros do not count as digits, so 0.00123456 keeps 1, 2 and 3. Whole digits are not
    // cut to three: 12345.6 becomes "12,346". -45.25 lies exactly between two texts and goes away
    // from zero.
    const struct {
        double Value;
        const char* Text;
    } rows[] = {{3.2, "3.2"},        {87.5, "87.5"},          {12.3456, "12.3"},
                {12345.6, "12,346"}, {0.00123456, "0.00123"}, {0, "0"},
                {-45.25, "-45.3"},   {1e20, "1E20"}};
    for (const auto& row : rows)
        EXPECT_EQ(RangeEndText(row.Value), row.Text) << row.Value;
}

} // namespace
