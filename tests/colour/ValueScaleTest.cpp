// Scales, ranges, typed ranges and the tick values of a colour bar.
#include "colour/ValueScale.h"
#include "catalogue/NumberText.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <iomanip>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>

namespace {

// Checks how values map to places along a colour bar, how ranges are found and typed, and how
// ticks are chosen and written. Hand-written tables pin exact results; seeded random ranges then
// check rules such as order, bounds and distinct texts. Ticks go from NiceTicks into TickTexts
// with the same scale, and ScalePlace tells which third of the bar a tick falls in. The text
// tables share a fixture that fixes the thousands separator, as their expected strings contain
// commas.
constexpr double PlaceTolerance = 1e-12;
const double Infinity = std::numeric_limits<double>::infinity();

TEST(ValueScale, PlacesValuesAlongTheRange)
{
    // A square root place is the root of the linear fraction: -9 on -10:90 gives sqrt(1 / 100) =
    // 0.1. Below the low end the fraction stays linear, so -50 on 0:100 gives -0.5. A range of one
    // value has no width to divide by: the value itself sits at 0.5, and others land outside 0..1.
    const struct {
        const char* Name;
        TValueScale Scale;
        TValueRange Range;
        double Value;
        // Empty where the scale cannot place the value at all. A place outside 0..1 is still a
        // result: 5 on 10:20 gives (5 - 10) / 10 = -0.5.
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
        // Stops the test on a mismatch, so that row.Place holds a value wherever it is
        // dereferenced below.
        ASSERT_EQ(place.has_value(), row.Place.has_value());
        if (place) {
            EXPECT_NEAR(*place, *row.Place, PlaceTolerance);
        }
    }
}

TEST(ValueScale, DataRangeSpansTheValuesTheScaleCanPlace)
{
    // The missing value, the NaN and the infinity count on no scale. The log scale also drops -2
    // and 0, which leaves 3 and 8 as its ends.
    const std::vector<std::optional<double>> values = {3.0,      std::nullopt, -2.0, std::nan(""),
                                                       Infinity, 0.0,          8.0};
    EXPECT_EQ(DataRange(values, TValueScale::Linear), (TValueRange{-2, 8}));
    EXPECT_EQ(DataRange(values, TValueScale::SquareRoot), (TValueRange{-2, 8}));
    EXPECT_EQ(DataRange(values, TValueScale::Log), (TValueRange{3, 8}));
    // The list is not empty, but a log scale can place nothing in it, so the answer is no range,
    // as for an empty list.
    const std::vector<std::optional<double>> none = {std::nullopt, -1.0};
    EXPECT_EQ(DataRange(none, TValueScale::Log), std::nullopt);
    EXPECT_EQ(DataRange({}, TValueScale::Linear), std::nullopt);
}

TEST(ValueScale, TypedRangesAreParsedAndCheckedAgainstTheScale)
{
    EXPECT_EQ(ParseValueRange("0:100"), (TValueRange{0, 100}));
    EXPECT_EQ(ParseValueRange("-1.5:2e3"), (TValueRange{-1.5, 2000}));
    // Spaces around either end are accepted.
    EXPECT_EQ(ParseValueRange(" 1 : 2 "), (TValueRange{1, 2}));
    // Both ends must be there and be numbers, with exactly one colon; a decimal comma is refused.
    for (const char* bad : {"", "5", "1:", ":2", "a:b", "1,5:2", "1:2:3"})
        EXPECT_EQ(ParseValueRange(bad), std::nullopt) << bad;

    // An empty text means that the range can be used. Equal ends pass too, since a column may hold
    // a single value.
    EXPECT_EQ(RangeProblem({0, 100}, TValueScale::Linear), "");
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
    // Writing a scale's name and reading it back must give the same scale, so the two functions
    // have to change together.
    for (const TValueScale scale : {TValueScale::Linear, TValueScale::Log, TValueScale::SquareRoot})
        EXPECT_EQ(ParseValueScaleName(ValueScaleName(scale)), scale);
    EXPECT_EQ(ValueScaleName(TValueScale::SquareRoot), "sqrt");
    // Letter case counts in a scale name.
    EXPECT_EQ(ParseValueScaleName("Log"), std::nullopt);
}

TEST(ValueScale, NiceTicksAreRoundValuesInsideTheRange)
{
    // Round steps alone are not enough, as each third of the bar needs a tick. On the square root
    // scale 0.1:10.1 has its low third end at 0.1 + 10 / 9, about 1.21, so the even ticks from 2
    // up need a 1 as well. On the log range 0.1117:70.5 the low third ends near 0.96, below the
    // first power of ten, so 0.3 and its like join in. For -1.7e308:1.7e308 High - Low overflows
    // to infinity, and ticks must come out all the same.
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
        {"one value, log", {7, 7}, TValueScale::Log, {7}},
        {"two doubles wide: its ends", {16.4, 16.400000000000002}, TValueScale::Linear, {16.4, 16.400000000000002}},
        {"two doubles wide, log", {16.4, 16.400000000000002}, TValueScale::Log, {16.4, 16.400000000000002}},
        {"square root: a round value in the low third", {0.1, 10.1}, TValueScale::SquareRoot, {1, 2, 4, 6, 8, 10}},
        {"log, decades leaving the low third empty: 1 and 3", {0.1117, 70.5}, TValueScale::Log,
         {0.3, 1, 3, 10, 30}},
        {"wider than the largest double", {-1.7e308, 1.7e308}, TValueScale::Linear, {-1.2e308, -6e307, 0, 6e307, 1.2e308}},
        {"every double from the least", {0, 4.9e-324}, TValueScale::Linear, {0, 4.9e-324}},
        {"ends out of order", {5, 1}, TValueScale::Linear, {}},
        {"an end not a number", {std::nan(""), 1}, TValueScale::Log, {}},
        {"an infinite end", {0, Infinity}, TValueScale::SquareRoot, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::vector<double> ticks = NiceTicks(row.Range, row.Scale);
        ASSERT_EQ(ticks.size(), row.Ticks.size());
        // The tolerance grows with ticks larger than 1 and stays at 1e-9 for smaller ones, so that
        // an expected 0 has some room too.
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], row.Ticks[i], 1e-9 * std::max(1.0, std::fabs(row.Ticks[i])));
    }
}

// The ticks of a range: which third of the bar each lies in, and whether every third has one.
bool EveryThirdHasATick(const std::vector<double>& ticks, TValueRange range, TValueScale scale)
{
    // The borders belong to both neighbours: a tick at exactly 1/3 fills the low and the middle
    // third. A tick without a place, or with one outside 0..1, fills none.
    bool thirds[3] = {false, false, false};
    for (const double tick : ticks)
        if (const std::optional<double> place = ScalePlace(scale, range, tick))
            for (int third = 0; third < 3; ++third)
                thirds[third] = thirds[third] || (*place >= third / 3.0 && *place <= (third + 1) / 3.0);
    return thirds[0] && thirds[1] && thirds[2];
}

// Whatever the range, ascending ticks inside it covering every third of the bar: four to six on a
// linear scale, at most a dozen on the others.
TEST(ValueScale, AnyRangeGetsTicksInEveryThirdOfTheBar)
{
    // The fixed seed repeats the same ranges on each run, so a failure can be reproduced.
    std::mt19937_64 random(22);
    std::uniform_real_distribution<double> start(-1e4, 1e4);
    // The width's exponent is drawn, not the width, so narrow and wide ranges come up equally
    // often: 1e-6 to 1e-5 as often as 1e7 to 1e8.
    std::uniform_real_distribution<double> power(-6, 8);
    for (int i = 0; i < 20000; ++i) {
        const double low = start(random);
        const TValueRange range{low, low + std::pow(10.0, power(random))};
        for (const TValueScale scale : {TValueScale::Linear, TValueScale::Log, TValueScale::SquareRoot}) {
            // A log scale cannot start at or below 0, which is where about half of the drawn
            // starts lie.
            if (scale == TValueScale::Log && low <= 0)
                continue;
            const std::vector<double> ticks = NiceTicks(range, scale);
            SCOPED_TRACE(testing::Message() << ValueScaleName(scale) << " " << range.Low << ":" << range.High);
            if (scale == TValueScale::Linear) {
                ASSERT_GE(ticks.size(), 4u);
                ASSERT_LE(ticks.size(), 6u);
            } else {
                // The lower bounds here and above also protect front() and back() below, which
                // need at least one tick.
                ASSERT_GE(ticks.size(), 2u);
                ASSERT_LE(ticks.size(), 12u);
            }
            // Ticks are computed in floating point, so one meant for an end of the range may miss
            // it by a rounding error.
            const double slack = 1e-9 * (range.High - range.Low);
            EXPECT_GE(ticks.front(), range.Low - slack);
            EXPECT_LE(ticks.back(), range.High + slack);
            EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
            EXPECT_TRUE(EveryThirdHasATick(ticks, range, scale));
        }
    }
}

// Splits at white space and keeps the order. Each word must be a number ParseFloat can read, as
// its result is dereferenced unchecked; an empty text gives an empty list.
std::vector<double> NumbersOf(const std::string& text)
{
    std::vector<double> numbers;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        numbers.push_back(*ParseFloat(word));
    return numbers;
}

// The ticks matplotlib chooses for the same ranges (tests/colour/fixtures/make-matplotlib-ticks.py),
// but for the rows where four to six ticks read better than matplotlib's three.
TEST(ValueScale, TicksAreTheOnesMatplotlibChooses)
{
    // Keyed by the row's name, the fixture's first field. A row found here is compared with these
    // ticks, and its ticks from the fixture are ignored.
    const std::map<std::string, std::vector<double>> ownChoices = {
        {"latitudes", {-80, -40, 0, 40, 80}},
    };
    std::ifstream fixture(COLOUR_FIXTURES_DIRECTORY "/matplotlib-ticks.txt");
    ASSERT_TRUE(fixture.is_open());
    int rows = 0;
    for (std::string line; std::getline(fixture, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        // Cuts the line at each bar and keeps empty fields. On the last field find gives npos,
        // substr then takes the rest of the line, and the loop's condition ends it.
        for (std::size_t start = 0, bar = 0; bar != std::string::npos; start = bar + 1) {
            bar = line.find('|', start);
            fields.push_back(line.substr(start, bar == std::string::npos ? bar : bar - start));
        }
        // Name, scale, low end, high end and ticks; the indexing below relies on all five.
        ASSERT_EQ(fields.size(), 5u) << line;
        SCOPED_TRACE(fields[0]);
        const TValueScale scale = *ParseValueScaleName(fields[1]);
        const TValueRange range{*ParseFloat(fields[2]), *ParseFloat(fields[3])};
        const auto own = ownChoices.find(fields[0]);
        const std::vector<double> expected = own != ownChoices.end() ? own->second : NumbersOf(fields[4]);
        const std::vector<double> ticks = NiceTicks(range, scale);
        ASSERT_EQ(ticks.size(), expected.size());
        // The tolerance is purely relative, so where 0 is expected the tick must be exactly 0.
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], expected[i], 1e-9 * std::fabs(expected[i]));
        ++rows;
    }
    // Without this, a fixture holding only comments would pass with nothing compared.
    EXPECT_GT(rows, 0);
}

// A double from random bits: any sign, any exponent, subnormals too; never infinite or NaN.
double AnyFiniteDouble(std::mt19937_64& random)
{
    // Bits whose exponent is all ones mean infinity or NaN, about one draw in 2048, and are drawn
    // again. Exponents come up evenly, so tiny and huge values are as common as ordinary ones.
    for (;;) {
        const double value = std::bit_cast<double>(random());
        if (std::isfinite(value))
            return value;
    }
}

// A range the data could give: anywhere, from a few doubles wide to the whole line.
TValueRange AnyRange(std::mt19937_64& random)
{
    double low = AnyFiniteDouble(random);
    // One range in three starts at a whole number from -1000000 to 999999 scaled by a power of two
    // from 2^-60 to 2^59.
    if (random() % 3 == 0)
        low = std::ldexp(double(random() % 2000000) - 1e6, int(random() % 120) - 60); // every-day sizes
    double high = low;
    switch (random() % 4) {
    // Zero to eight steps; zero leaves both ends equal, which tests the range of one value.
    case 0: // a few doubles wide
        for (int steps = int(random() % 9); steps > 0; --steps)
            high = std::nextafter(high, Infinity);
        break;
    // The factor runs from 1e-17 to 1e22. The smallest are lost in rounding, so high equals low
    // again; the largest may overflow.
    case 1: // a relative width from 1e-17 up
        high = low + std::fabs(low) * std::pow(10.0, double(random() % 40) - 17);
        break;
    default:
        high = AnyFiniteDouble(random);
    }
    // Stepping or scaling up from a huge low can reach infinity, which NiceTicks answers with no
    // ticks, so the end is held at the largest double.
    if (!std::isfinite(high))
        high = std::numeric_limits<double>::max();
    // Independently drawn ends come in either order, and a range must have its low end first.
    return {std::min(low, high), std::max(low, high)};
}

// The tick function must end and stay small for any range at all, its ticks inside the range and
// their texts all different; a range's two ends are written differently unless they are equal, and
// only 0 is written as zero ("0", "0.0").
TEST(ValueScale, AnyRangeEndsWithAFewTicksWrittenApart)
{
    // NEBRIVANTA_TICK_RANGES=10000000 for a longer run by hand.
    const long long ranges = qEnvironmentVariableIsSet("NEBRIVANTA_TICK_RANGES")
                                 ? qEnvironmentVariable("NEBRIVANTA_TICK_RANGES").toLongLong()
                                 : 100000;
    std::mt19937_64 random(1909);
    for (long long i = 0; i < ranges; ++i) {
        const TValueRange range = AnyRange(random);
        // The cast needs the scales to be numbered 0 to 2. A log scale may meet a range reaching 0
        // or below here, and must still get ticks.
        const TValueScale scale = TValueScale(random() % 3);
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << ValueScaleName(scale) << " " << range.Low
                                        << ":" << range.High);
        const std::vector<double> ticks = NiceTicks(range, scale);
        ASSERT_FALSE(ticks.empty());
        ASSERT_LE(ticks.size(), 12u);
        // Rounding may put a tick a hair outside: a billionth of the span, or of the value on a log scale.
        const double slack = scale == TValueScale::Log && range.Low > 0 ? 1e-8 * range.High
                                                                       : 2e-9 * (range.High / 2 - range.Low / 2);
        // The slack halves each end before subtracting, because the full span of two huge ends of
        // opposite sign would overflow to infinity and make these checks pass for anything.
        ASSERT_GE(ticks.front(), range.Low - slack);
        ASSERT_LE(ticks.back(), range.High + slack);
        // Searches for a neighbour that is not larger than the one before it, so equal ticks fail
        // as well as unsorted ones.
        ASSERT_TRUE(std::adjacent_find(ticks.begin(), ticks.end(), std::greater_equal<double>()) == ticks.end());

        std::vector<std::string> texts = TickTexts(ticks, scale);
        ASSERT_EQ(texts.size(), ticks.size());
        // Zero is recognised by having no digit from 1 to 9, whatever its number of decimals. A
        // tiny tick rounded to "0.00" would be caught this way.
        const auto writesZero = [](const std::string& text) {
            return text.find_first_of("123456789") == std::string::npos;
        };
        for (std::size_t k = 0; k < ticks.size(); ++k)
            ASSERT_EQ(writesZero(texts[k]), ticks[k] == 0) << texts[k];
        // Sorting puts equal texts side by side for the search. It has to follow the loop above,
        // which pairs texts[k] with ticks[k].
        std::sort(texts.begin(), texts.end());
        ASSERT_TRUE(std::adjacent_find(texts.begin(), texts.end()) == texts.end()) << texts.front();

        const std::array<std::string, 2> ends = RangeTexts(range);
        // Holds both ways: ends one double apart must read differently, and equal ends must read
        // the same.
        ASSERT_EQ(ends[0] == ends[1], range.Low == range.High) << ends[0];
        ASSERT_EQ(writesZero(ends[0]), range.Low == 0) << ends[0];
        ASSERT_EQ(writesZero(ends[1]), range.High == 0) << ends[1];
    }
}

// Sets the thousands separator to a comma for each test and puts the former one back afterwards,
// so that expected texts such as "2,000" do not depend on the surroundings and other tests keep
// their setting. The former separator must be read before the new one is set.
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
    // On a linear scale the ticks share their number of decimals: 2.5 needs one, so 0 becomes
    // "0.0" and 10 becomes "10.0".
    EXPECT_EQ(TickTexts({0, 2.5, 5, 7.5, 10}, TValueScale::Linear),
              (Texts{"0.0", "2.5", "5.0", "7.5", "10.0"}));
    // The rounding error in 0.6000000000000001 must not add decimals to the whole row.
    EXPECT_EQ(TickTexts({0, 0.2, 0.4, 0.6000000000000001}, TValueScale::Linear),
              (Texts{"0.0", "0.2", "0.4", "0.6"}));
    EXPECT_EQ(TickTexts({2000, 4000, 6000, 8000}, TValueScale::SquareRoot),
              (Texts{"2,000", "4,000", "6,000", "8,000"}));
    EXPECT_EQ(TickTexts({-80, -40, 0, 40, 80}, TValueScale::Linear), (Texts{"-80", "-40", "0", "40", "80"}));
    // On a log scale each tick has only the decimals it needs itself, since the values span
    // decades.
    EXPECT_EQ(TickTexts({0.01, 1, 100, 10000}, TValueScale::Log), (Texts{"0.01", "1", "100", "10,000"}));
    EXPECT_EQ(TickTexts({1e20, 2e20}, TValueScale::Linear), (Texts{"1E20", "2E20"}));
}

TEST_F(TickTextsTest, TicksGetTheDigitsThatTellThemApart)
{
    using Texts = std::vector<std::string>;
    // Each range goes through NiceTicks first, so a row can fail by its ticks as well as by their
    // texts. For 26.09:9785 on the log scale, 100 and 1,000 alone would leave the top third, from
    // about 1,357, without a tick, hence the steps of 1, 2 and 5. The pair one double apart needs
    // 15 decimals: the linear scale gives them to both ticks, the log scale only to the second.
    const struct {
        const char* Name;
        TValueRange Range;
        TValueScale Scale;
        Texts Expected;
    } rows[] = {
        {"julian dates", {2459000.1, 2459000.5}, TValueScale::Linear,
         {"2,459,000.1", "2,459,000.2", "2,459,000.3", "2,459,000.4", "2,459,000.5"}},
        {"fluxes", {1e-15, 1e-12}, TValueScale::Linear, {"2E-13", "4E-13", "6E-13", "8E-13", "1E-12"}},
        {"fluxes from zero", {0, 1e-12}, TValueScale::Linear, {"0", "2E-13", "4E-13", "6E-13", "8E-13", "1E-12"}},
        {"fluxes, log", {1e-15, 1e-12}, TValueScale::Log, {"1E-15", "1E-14", "1E-13", "1E-12"}},
        {"half steps", {0.5e-7, 2.6e-7}, TValueScale::Linear, {"5E-8", "1E-7", "1.5E-7", "2E-7", "2.5E-7"}},
        {"large values", {1e9, 5e9}, TValueScale::Linear, {"1E9", "2E9", "3E9", "4E9", "5E9"}},
        {"two doubles wide", {16.4, 16.400000000000002}, TValueScale::Linear,
         {"16.400000000000000", "16.400000000000002"}},
        {"two doubles wide, log", {16.4, 16.400000000000002}, TValueScale::Log, {"16.4", "16.400000000000002"}},
        {"local group by distance", {26.09, 9785}, TValueScale::Log,
         {"50", "100", "200", "500", "1,000", "2,000", "5,000"}},
        {"one value", {0.1, 0.1}, TValueScale::Linear, {"0.1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(TickTexts(NiceTicks(row.Range, row.Scale), row.Scale), row.Expected);
    }
}

TEST_F(TickTextsTest, RangeEndsGetMoreDigitsWhereThreeWouldNotTellTheRange)
{
    using Ends = std::array<std::string, 2>;
    // At three significant digits 100.2 and 100.4 would both read "100", so they get a fourth.
    // Equal ends have nothing to tell apart and stay short.
    const struct {
        TValueRange Range;
        Ends Expected;
    } rows[] = {
        {{3.2, 87.5}, {"3.2", "87.5"}},
        {{1e-15, 1e-12}, {"1E-15", "1E-12"}},
        {{0, 5e-7}, {"0", "5E-7"}},
        {{4.1e-7, 4.2e-7}, {"4.1E-7", "4.2E-7"}},
        {{2459000.1, 2459000.5}, {"2,459,000.1", "2,459,000.5"}},
        {{16.4, 16.400000000000002}, {"16.4", "16.400000000000002"}},
        {{100.2, 100.4}, {"100.2", "100.4"}},
        {{7, 7}, {"7", "7"}},
    };
    for (const auto& row : rows) {
        // Seventeen digits tell any two doubles apart; the stream's usual six would show 16.4 for
        // both ends of the narrow row.
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << row.Range.Low << ":" << row.Range.High);
        EXPECT_EQ(RangeTexts(row.Range), row.Expected);
    }
}

TEST_F(TickTextsTest, RangeEndsKeepThreeSignificantDigitsOrAsManyAsTheyHave)
{
    // The limit of three cuts decimals only: 12345.6 keeps its whole part and becomes "12,346".
    // Leading zeros do not count, so 0.00123456 becomes "0.00123", and the tie -45.25 rounds away
    // from zero to "-45.3".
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
