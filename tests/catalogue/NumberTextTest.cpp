// The strict number syntax of the set files, the grouped caption form, the value-label form and
// the thousands separator taken from the user's locale.
#include "catalogue/NumberText.h"
#include "tests/fixtures/NamedRows.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cmath>
#include <limits>
#include <random>
#include <locale.h>
#include <string>

namespace {

using testrows::PrintTo; // parameter rows print as their names

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Expected is compared with ==, so a row can show neither the sign of a zero nor a NaN. The test
// checks those two apart from the table.
struct FloatRow {
    const char* Text;
    double Expected;
};

TEST(NumberText, ParseFloatReadsTheDecimalSyntax)
{
    // The extremes matter here: 4.9e-324 is the smallest subnormal and must survive, while 1e-400
    // is too small for a double and reads as 0 instead of being refused.
    const FloatRow rows[] = {
        {"0", 0}, {"42", 42}, {"-2.5", -2.5}, {"+1.25", 1.25}, {".5", 0.5}, {"5.", 5}, {"-.5", -0.5},
        {"  7.5  ", 7.5}, {"1e3", 1000}, {"1E+3", 1000}, {"2.5e-3", 0.0025}, {"-1.5E2", -150},
        {"0.1", 0.1}, {"1.7976931348623157e308", 1.7976931348623157e308}, {"4.9e-324", 4.9e-324},
        {"1e-400", 0}, {"000123", 123}, {"inf", Infinity}, {"+Inf", Infinity}, {"-INF", -Infinity},
    };
    for (const FloatRow& row : rows) {
        SCOPED_TRACE(std::string("text \"") + row.Text + "\"");
        const std::optional<double> value = ParseFloat(row.Text);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, row.Expected);
    }
    EXPECT_TRUE(std::signbit(*ParseFloat("-0")));
    for (const char* text : {"NAN", "nan", " NaN "}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(ParseFloat(text).has_value());
        EXPECT_TRUE(std::isnan(*ParseFloat(text)));
    }
}

TEST(NumberText, ParseFloatRoundsPlainDecimalsAsFromCharsDoes)
{
    // Short plain decimals take a quicker way than long ones or ones with an exponent: both must
    // give the correctly rounded double, bit for bit.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        // 1 to 18 digits, which as a whole number still fit in 64 bits. The range lies on both
        // sides of 2^53, about 9.0e15, above which not every whole number is a double and rounding
        // begins to matter.
        const int digits = 1 + int(random() % 18);
        std::string text = random() % 4 == 0 ? "-" : "";
        // The point may stand before any digit or be absent: with the digits 123, place 0 gives
        // ".123", 1 gives "1.23", and 3 is never reached by the loop, so the text is "123".
        const int point = int(random() % std::uint64_t(digits + 1));
        for (int k = 0; k < digits; ++k) {
            if (k == point)
                text += '.';
            text += char('0' + random() % 10);
        }
        double expected = 0;
        // The minus is left out of the reading and applied afterwards. Rounding to nearest is
        // symmetric about zero, so this changes no digit, and a negative zero keeps its sign.
        const char* start = text.data() + (text[0] == '-' ? 1 : 0);
        std::from_chars(start, text.data() + text.size(), expected);
        if (text[0] == '-')
            expected = -expected;
        const std::optional<double> value = ParseFloat(text);
        ASSERT_TRUE(value.has_value()) << text;
        // Comparing the bits tells -0 from 0, which == does not. ASSERT ends the test at the first
        // mismatch instead of reporting up to 200000 of them.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(expected)) << text;
    }
}

TEST(NumberText, ParseFloatRejectsEverythingElse)
{
    // Some refusals are easy to lose in a change: a sign is allowed before "inf" but not before
    // "nan", spaces around the number are allowed but tabs and line ends are not, and overflow
    // (1e999) is refused although underflow is read as 0. The last exponent but one does not fit
    // in 32 bits.
    for (const char* text : {"", " ", ".", "+", "-", "e5", "1e", "1e+", "1.2.3", "1,5", "1,000", "1 000",
                             "0x10", "+NAN", "-NAN", "nan(1)", "infinity", "\t1", "1\t", "1\n", "1f", "--1", "+-1",
                             "1e999", "-1e999", "1e5000000000000", ".e1"}) {
        SCOPED_TRACE(std::string("text \"") + text + "\"");
        EXPECT_FALSE(ParseFloat(text).has_value());
    }
    // A non-breaking space (U+00A0) is not a plain space.
    EXPECT_FALSE(ParseFloat("\xC2\xA0" "1").has_value());
}

TEST(NumberText, ParseFloatIgnoresTheProcessLocale)
{
    // Called with a null pointer, setlocale only reports the name. The text it points to may be
    // overwritten by the next call, so it is copied into a string.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale changes nothing, so the skip needs no restoring.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/install-deps generates it)";
    // Both results are taken under the German locale, and the old one is put back before anything
    // is checked.
    const std::optional<double> value = ParseFloat("1.5");
    const bool commaRejected = !ParseFloat("1,5").has_value();
    std::setlocale(LC_NUMERIC, previous.c_str());
    // Comparing the optional itself makes a refused text an ordinary failure; dereferencing an
    // empty optional would be undefined.
    EXPECT_EQ(value, 1.5);
    EXPECT_TRUE(commaRejected);
}

TEST(NumberText, ParseIntegerTakesSignAndDigitsOnly)
{
    // The limits are not symmetric: 9223372036854775808 is one too many as a positive number, yet
    // with a minus it is the smallest long long. Reading the digits first and negating afterwards
    // would overflow on it.
    const struct {
        const char* Text;
        std::optional<long long> Expected;
    } rows[] = {
        {"42", 42}, {" -7 ", -7}, {"+3", 3}, {"007", 7}, {"9223372036854775807", 9223372036854775807LL},
        {"-9223372036854775808", std::numeric_limits<long long>::min()},
        {"9223372036854775808", std::nullopt}, {"-9223372036854775809", std::nullopt},
        {"", std::nullopt}, {" ", std::nullopt}, {"-", std::nullopt}, {"+-5", std::nullopt},
        {"1.0", std::nullopt}, {"1e3", std::nullopt}, {"12a", std::nullopt}, {"\t5", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("text \"") + row.Text + "\"");
        EXPECT_EQ(ParseInteger(row.Text), row.Expected);
    }
}

// Keeps the process-wide separator as the test found it.
class GroupedNumberTextTest : public testing::Test {
protected:
    void SetUp() override { Saved = ThousandsSeparator(); }
    // Runs after a skipped or failed test body too, so a separator set halfway through a test does
    // not reach the next one.
    void TearDown() override { SetThousandsSeparator(Saved); }
    std::string Saved;
};

// Decimals is the count of digits after the point in fixed form. SignificantDigits limits how many
// digits carry value, with zeros filling the rest: 0.123456 with 3 decimals and 2 significant
// digits gives "0.120". It also decides when the whole part is too long for fixed form.
struct NumberTextRow {
    const char* Name;
    double Value;
    int Decimals;
    int SignificantDigits;
    const char* Expected;
};

TEST_F(GroupedNumberTextTest, RoundsTheExactValueHalfAwayFromZero)
{
    // What counts is the stored double, not the decimal in the source. 2.675 is stored slightly
    // below the half and gives "2.67", whereas 0.125 is exact, a true half, and goes away from
    // zero to "0.13"; rounding half to even would give "0.12".
    SetThousandsSeparator("");
    const NumberTextRow rows[] = {
        {"half rounds up", 2.5, 0, 5, "3"},
        {"negative half rounds away", -2.5, 0, 5, "-3"},
        {"2.675 lies below the half", 2.675, 2, 5, "2.67"},
        {"1.005 lies below the half", 1.005, 2, 5, "1.00"},
        {"exact binary half", 0.125, 2, 5, "0.13"},
        {"exact negative binary half", -0.125, 2, 5, "-0.13"},
        {"padded decimals", 4, 2, 4, "4.00"},
        {"one decimal", 25, 1, 4, "25.0"},
        {"whole part zero", 0.95, 3, 4, "0.950"},
        {"zero", 0, 2, 3, "0.00"},
        {"negative zero", -0.0, 2, 3, "0.00"},
        {"rounds to zero without a minus", -0.001, 2, 3, "0.00"},
        {"significant digits coarser than decimals", 0.123456, 3, 2, "0.120"},
        {"carry into a new digit", 999.96, 1, 4, "1000.0"},
        {"no decimals", 150.4, 0, 5, "150"},
        {"subnormal", 4.9e-324, 3, 4, "0.000"},
    };
    for (const NumberTextRow& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(GroupedNumberText(row.Value, row.Decimals, row.SignificantDigits), row.Expected);
    }
}

TEST_F(GroupedNumberTextTest, WritesScientificFormWhenTheWholePartIsTooLong)
{
    // The form depends on the digits of the whole part against SignificantDigits: 123456 has six,
    // so a limit of 5 gives "1.2346E5" and a limit of 6 gives "123,456". The comma is set so that
    // the last row also shows that the fixed form is grouped.
    SetThousandsSeparator(",");
    const NumberTextRow rows[] = {
        {"trailing zeros dropped", 1250000, 0, 6, "1.25E6"},
        {"rounded to five digits", 123456, 0, 5, "1.2346E5"},
        {"negative", -123456, 0, 5, "-1.2346E5"},
        {"one digit left has no point", 1000000, 0, 6, "1E6"},
        {"carry adds a digit", 99999.9, 0, 4, "1E5"},
        {"decimals asked for are not written", 123456, 2, 5, "1.2346E5"},
        {"largest double", 1.7976931348623157e308, 0, 5, "1.7977E308"},
        {"exactly the allowed digits stays fixed", 123456, 0, 6, "123,456"},
    };
    for (const NumberTextRow& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(GroupedNumberText(row.Value, row.Decimals, row.SignificantDigits), row.Expected);
    }
}

TEST_F(GroupedNumberTextTest, GroupsTheWholePartInThrees)
{
    // The expected texts are written with commas, and the loop below turns them into the separator
    // under test.
    const NumberTextRow rows[] = {
        {"four digits", 1234.4, 0, 5, "1,234"},
        {"rounded five digits", 12345.6, 0, 6, "12,346"},
        {"seven digits negative", -1234567, 0, 7, "-1,234,567"},
        {"with decimals", 1234.5, 1, 6, "1,234.5"},
        {"three digits are not grouped", 999, 0, 5, "999"},
        {"carry creates a group", 999.96, 1, 4, "1,000.0"},
    };
    // The second separator is one character but three bytes in UTF-8, so code that counts on a
    // single byte fails here.
    for (const char* separator : {",", "\xE2\x80\xAF"}) {
        SetThousandsSeparator(separator);
        for (const NumberTextRow& row : rows) {
            SCOPED_TRACE(std::string(row.Name) + " with separator \"" + separator + "\"");
            std::string expected = row.Expected;
            // The search goes on behind the inserted separator. When that is itself a comma,
            // searching again from the same place would find it for ever.
            for (std::size_t at = expected.find(','); at != std::string::npos; at = expected.find(',', at))
                expected.replace(at, 1, separator), at += std::string(separator).size();
            EXPECT_EQ(GroupedNumberText(row.Value, row.Decimals, row.SignificantDigits), expected);
        }
    }
}

// Our decimal point is ".", so a locale that groups with "." (de_DE) would make one thousand read as
// one: its groups are split by a narrow no-break space (U+202F) instead. Other separators stay.
TEST_F(GroupedNumberTextTest, ALocaleThatGroupsWithThePointGroupsWithANarrowSpace)
{
    const std::string narrowSpace = "\xE2\x80\xAF";
    // LocaleSeparator is what goes into SetThousandsSeparator, Written what ThousandsSeparator and
    // the grouped texts must then show.
    const struct {
        const char* LocaleSeparator;
        const char* Written;
    } separators[] = {{".", "\xE2\x80\xAF"}, {",", ","}, {"\xC2\xA0", "\xC2\xA0"}, {"", ""}, {"'", "'"}};
    for (const auto& separator : separators) {
        SCOPED_TRACE(std::string("locale separator \"") + separator.LocaleSeparator + "\"");
        SetThousandsSeparator(separator.LocaleSeparator);
        EXPECT_EQ(ThousandsSeparator(), separator.Written);
        EXPECT_EQ(GroupedNumberText(1000, 0, 5), std::string("1") + separator.Written + "000");
        EXPECT_EQ(GroupedNumberText(-20436.4, 1, 6), std::string("-20") + separator.Written + "436.4");
    }

    // newlocale builds a separate locale object and leaves the process locale alone. It serves
    // here to find out whether the German locale is installed, and is freed at once.
    const locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (german == static_cast<locale_t>(0))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/install-deps generates it)";
    freelocale(german);
    // ThousandsSeparatorOfLocale gives the locale's own "."; the change to the narrow space
    // happens in SetThousandsSeparator.
    SetThousandsSeparator(ThousandsSeparatorOfLocale("de_DE.UTF-8"));
    // 1000 to 1010 must not read as 1 to 1.01.
    EXPECT_EQ(GroupedNumberText(1000, 0, 5), "1" + narrowSpace + "000");
    EXPECT_EQ(GroupedNumberText(1010, 0, 5), "1" + narrowSpace + "010");
    // 1.01 with three decimals is "1.010", the same text that 1010 would have if it were grouped
    // with a point.
    EXPECT_NE(GroupedNumberText(1010, 0, 5), GroupedNumberText(1.01, 3, 4));
    EXPECT_EQ(GroupedNumberText(1234567.25, 2, 9), "1" + narrowSpace + "234" + narrowSpace + "567.25");
}

TEST_F(GroupedNumberTextTest, NotANumberGivesAnEmptyText)
{
    // NaN has no text at all, but the infinities do, and ParseFloat accepts "-INF" as written
    // here.
    EXPECT_EQ(GroupedNumberText(std::nan(""), 2, 4), "");
    EXPECT_EQ(GroupedNumberText(Infinity, 0, 5), "INF");
    EXPECT_EQ(GroupedNumberText(-Infinity, 0, 5), "-INF");
}

TEST_F(GroupedNumberTextTest, ValueLabelsHaveTwoDecimalsAndNoGrouping)
{
    // A separator is set to show that labels ignore it: 12345.678 at precision 5 is rounded to
    // 12346 and padded to "12346.00", without a comma. 123456 has more whole digits than the
    // precision and takes the scientific form.
    SetThousandsSeparator(",");
    const struct {
        double Value;
        int Precision;
        const char* Expected;
    } rows[] = {
        {-70, 5, "-70.00"}, {1.5, 5, "1.50"}, {-0.5, 5, "-0.50"}, {270, 5, "270.00"}, {0, 5, "0.00"},
        {15, 4, "15.00"}, {-120, 5, "-120.00"}, {359.999, 5, "360.00"}, {12.345678, 5, "12.35"},
        {12345.678, 5, "12346.00"}, {-0.004, 5, "0.00"}, {0.125, 5, "0.13"}, {123456, 5, "1.2346E5"},
        {-49.995, 4, "-49.99"}, {49.9951, 4, "50.00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Value);
        EXPECT_EQ(ValueLabelText(row.Value, row.Precision), row.Expected);
    }
}

// Name becomes part of the test's name, so it may hold letters, digits and underscores but no
// spaces, unlike the names in the tables above.
struct LocaleRow {
    const char* Name;
    const char* Locale;
    const char* Expected;
};

class ThousandsSeparatorTest : public testing::TestWithParam<LocaleRow> {};

TEST_P(ThousandsSeparatorTest, ComesFromTheNamedLocale)
{
    const LocaleRow& row = GetParam();
    // An unknown locale yields an empty separator, so without this probe a missing locale would
    // look like a wrong answer instead of a skipped test.
    const locale_t probe = newlocale(LC_NUMERIC_MASK, row.Locale, static_cast<locale_t>(0));
    if (probe == static_cast<locale_t>(0))
        GTEST_SKIP() << "locale " << row.Locale << " is not installed (scripts/install-deps generates it)";
    freelocale(probe);
    EXPECT_EQ(ThousandsSeparatorOfLocale(row.Locale), row.Expected);
}

INSTANTIATE_TEST_SUITE_P(Locales, ThousandsSeparatorTest,
                         testing::Values(LocaleRow{"C", "C", ""}, LocaleRow{"Posix", "POSIX", ""},
                                         LocaleRow{"English", "en_US.UTF-8", ","},
                                         LocaleRow{"German", "de_DE.UTF-8", "."}),
                         [](const testing::TestParamInfo<LocaleRow>& info) {
                             return std::string(info.param.Name);
                         });

TEST(NumberText, AnUnknownLocaleHasNoSeparator)
{
    EXPECT_EQ(ThousandsSeparatorOfLocale("xx_NOWHERE.UTF-8"), "");
}

TEST(NumberText, ReadingTheSeparatorLeavesTheProcessLocaleAlone)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // The results are dropped on purpose: what is tested is that neither call changes the process
    // locale.
    ThousandsSeparator();
    ThousandsSeparatorOfLocale("en_US.UTF-8");
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
}

} // namespace
