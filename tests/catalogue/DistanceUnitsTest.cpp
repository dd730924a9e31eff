// Distance unit texts and conversions through the parsec, including the results that depend on the
// fixed order of operations.
#include "catalogue/DistanceUnits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct UnitTextRow {
    const char* Text;
    DistanceUnit Expected;
};

TEST(DistanceUnits, ParsesOnlyTheExactUnitTexts)
{
    // Matching is by exact text: case counts, surrounding blanks are not trimmed, and an empty
    // text is unknown instead of an error.
    const UnitTextRow rows[] = {
        {"AU", AU}, {"ly", ly}, {"kly", kly}, {"Mly", Mly}, {"Gly", Gly},
        {"pc", pc}, {"kpc", kpc}, {"Mpc", Mpc}, {"Gpc", Gpc},
        {"LY", UnknownDistanceUnit}, {"mpc", UnknownDistanceUnit}, {"MPC", UnknownDistanceUnit},
        {" ly", UnknownDistanceUnit}, {"ly ", UnknownDistanceUnit}, {"", UnknownDistanceUnit},
        {"parsec", UnknownDistanceUnit}, {"au", UnknownDistanceUnit},
    };
    for (const UnitTextRow& row : rows) {
        SCOPED_TRACE(std::string("text \"") + row.Text + "\"");
        EXPECT_EQ(ParseDistanceUnit(row.Text), row.Expected);
    }
}

TEST(DistanceUnits, NamesRoundTripAndUnknownUnitsHaveNoName)
{
    // Units are visited by number. A new unit with the value 9 would need a higher bound here and
    // would break the check below that 9 has no name.
    for (int value = 0; value <= 8; ++value) {
        const auto unit = static_cast<DistanceUnit>(value);
        SCOPED_TRACE(value);
        EXPECT_EQ(ParseDistanceUnit(DistanceUnitName(unit)), unit);
    }
    EXPECT_EQ(DistanceUnitName(Mpc), "Mpc");
    EXPECT_EQ(DistanceUnitName(static_cast<DistanceUnit>(9)), "");
    EXPECT_EQ(DistanceUnitName(UnknownDistanceUnit), "");
}

struct ConversionRow {
    const char* Name;
    double Value;
    DistanceUnit From;
    DistanceUnit To;
    double Expected;
};

// Every row must come out bit for bit: the operation order is part of the conversion.
TEST(DistanceUnits, ConvertsThroughParsecsInTheFixedOrder)
{
    const auto unknown = UnknownDistanceUnit;
    // Step 1 turns the value into parsecs, step 2 turns parsecs into the target unit. 3.26156 ly
    // becomes 1 pc and then 0.001 kpc. Equal units take no shortcut, so 1 ly comes back as
    // 0.9999999999999999. An unknown unit skips its step: 5 is taken as parsecs and gives 1031300
    // AU, and 7 kpc stays at 7000 pc.
    const ConversionRow rows[] = {
        {"pc to AU", 1, pc, AU, 206260},
        {"pc to ly", 1, pc, ly, 3.26156},
        {"Mpc to Mly", 1, Mpc, Mly, 3.26156},
        {"Gpc to Gly", 1, Gpc, Gly, 3.26156},
        {"AU to pc", 206260, AU, pc, 1},
        {"ly to kpc", 3.26156, ly, kpc, 0.001},
        {"kly to ly", 1, kly, ly, 1000},
        {"kpc to pc", 1, kpc, pc, 1000},
        {"AU to ly", 1, AU, ly, 1.5812857558421407e-05},
        {"ly to ly passes through parsecs", 1, ly, ly, 0.9999999999999999},
        {"Gly to Mpc", 3.26156, Gly, Mpc, 1000},
        {"unknown from-unit leaves step 1 alone", 5, unknown, AU, 5 * 206260.0},
        {"unknown to-unit leaves step 2 alone", 7, kpc, unknown, 7000},
        {"unknown both ways", 2.5, unknown, unknown, 2.5},
    };
    for (const ConversionRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // Exact comparison is deliberate: a tolerance would hide a changed order of multiplication
        // and division.
        EXPECT_EQ(ConvertDistance(row.Value, row.From, row.To), row.Expected);
    }
}

} // namespace
