// The details of a galaxy, field by field, for a record of each data system and of an unknown unit:
// the directions are those of the poles, whose places in the other systems follow from the frames
// alone, so the expected values do not come from the code under test.
#include "viewer/features/selection/GalaxyDetails.h"
#include "catalogue/GalaxySetReader.h"
#include "tests/fixtures/SetFileText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds small set files in memory, reads them with the real set reader and checks the text the
// viewer gives for a galaxy's details. A parameterised test puts one galaxy at the pole of its
// data system and compares the fields by position, so the order of the field list is part of what
// is checked. The other tests cover the same fields joined as text, the legend row found by
// colour, and the rounding of sexagesimal angles. ReadSet hands back the set alone, so tests that
// index into it first assert its galaxy count.
std::unique_ptr<GalaxySet> ReadSet(const testfiles::SetFile& file)
{
    auto set = std::make_unique<GalaxySet>();
    ReadGalaxySetFromText(file.Text(), "details.txt", "/nowhere/", *set);
    return set;
}

// One row holds what goes into the file as text, exactly as a set file would spell it, and what
// must come out. All expected values are strings because digits and rounding are checked too, not
// just the numbers.
struct TDetailsCase {
    const char* DataSystem;
    const char* DisplaySystem;
    const char* DataUnit;
    const char* FirstAngle;
    const char* Distance;
    // Nine entries: six angles, then the distance as read, in Mly and in Mpc. With 3.26156 Mly to
    // the Mpc, 2.5 Mpc gives 8.1539 Mly, and 1000 kly is 1 Mly or 1 / 3.26156 = 0.306601749 Mpc.
    // For a unit that is not known the last two are empty, while the distance as read stays.
    std::vector<std::string> Values; // right ascension .. distance in Mpc, in field order
    const char* DistanceName;
};

class GalaxyDetailsTest : public ::testing::TestWithParam<TDetailsCase> {};

TEST_P(GalaxyDetailsTest, GivesEachFieldInEverySystemFromTheRecordAsRead)
{
    const TDetailsCase& row = GetParam();
    testfiles::SetFile file;
    // Entry 6 takes the unit, 7 the system the angles are given in and 8 the system the scene is
    // shown in. Most rows make 7 and 8 differ or use a turned display, so a field that followed
    // the display instead of the data would show.
    file.Header = {{6, row.DataUnit}, {7, row.DataSystem}, {8, row.DisplaySystem}};
    // A second angle of 90 is the pole of whichever system the row names, so the first angle has
    // no effect on the direction; it is still expected back unchanged as 0.000000 in its own
    // system.
    file.Galaxies = {
        {.Name = "Pole galaxy", .FirstAngle = row.FirstAngle, .SecondAngle = "90", .Distance = row.Distance}};
    const auto set = ReadSet(file);
    ASSERT_EQ(set->GalaxyCount, 1);

    const std::vector<TDetailsField> fields = GalaxyDetailsFields(*set, 0);
    const std::vector<std::string> names = {"Name",
                                            "Right ascension (h)",
                                            "Declination (deg)",
                                            "Galactic longitude (deg)",
                                            "Galactic latitude (deg)",
                                            "Supergalactic longitude (deg)",
                                            "Supergalactic latitude (deg)",
                                            "Celestial frame",
                                            row.DistanceName,
                                            "Distance (Mly)",
                                            "Distance (Mpc)",
                                            "Scene position",
                                            "Legend"};
    // An assertion rather than an expectation: the loops and the fixed indices up to 12 below
    // would run past the end of a shorter list.
    ASSERT_EQ(fields.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(fields[i].Name, names[i]);
    EXPECT_EQ(fields[0].Value, "Pole galaxy");
    for (std::size_t i = 0; i < row.Values.size(); ++i) {
        // Values has no entry for the celestial frame, which is field 7. Entries 0 to 5 therefore
        // map to fields 1 to 6, and entries 6 to 8 to fields 8 to 10.
        const std::size_t field = i < 6 ? i + 1 : i + 2; // past the frame
        EXPECT_EQ(fields[field].Value, row.Values[i]) << names[field];
    }
    EXPECT_EQ(fields[7].Value, "1950 frame of set files");
    // The expected text is made from the set's own position, so this checks which numbers are
    // shown, their order and their three decimals, not where the reader placed the galaxy.
    const TPoint3DDouble& at = set->Positions[0];
    EXPECT_EQ(fields[11].Value, FixedText(at.X, 3) + " " + FixedText(at.Y, 3) + " " + FixedText(at.Z, 3));
    // These files give no legend rows; the field keeps its place in the list with an empty value.
    EXPECT_EQ(fields[12].Value, "");
}

// The equatorial pole lies at galactic (123, 27.4) and supergalactic (26.77, 15.6167); the galactic
// pole at right ascension 192.25 / 15 h, declination 27.4 and supergalactic (90, 6.32); the
// supergalactic pole at 283.2 / 15 h, 15.6167 and galactic (47.37, 6.32). A supergalactic display
// turns the scene, not the supergalactic longitude given here.
INSTANTIATE_TEST_SUITE_P(EachDataSystemAndUnknownUnit, GalaxyDetailsTest,
                         ::testing::Values(TDetailsCase{"Equatorial",
                                                        "Galactic",
                                                        "Mpc",
                                                        "0",
                                                        "2.5",
                                                        {"0.000000", "90.000000", "123.000000", "27.400000",
                                                         "26.770000", "15.616700", "2.5", "8.1539", "2.5"},
                                                        "Distance as read (Mpc)"},
                                           TDetailsCase{"Galactic",
                                                        "Equatorial",
                                                        "kly",
                                                        "0",
                                                        "1000",
                                                        {"12.816667", "27.400000", "0.000000", "90.000000",
                                                         "90.000000", "6.320000", "1000", "1", "0.306601749"},
                                                        "Distance as read (kly)"},
                                           TDetailsCase{"Supergalactic",
                                                        "Supergalactic",
                                                        "Mly",
                                                        "0",
                                                        "3.26156",
                                                        {"18.880000", "15.616700", "47.370000", "6.320000",
                                                         "0.000000", "90.000000", "3.26156", "3.26156", "1"},
                                                        "Distance as read (Mly)"},
                                           TDetailsCase{"Equatorial",
                                                        "Equatorial",
                                                        "parsecs",
                                                        "0",
                                                        "12.5",
                                                        {"0.000000", "90.000000", "123.000000", "27.400000",
                                                         "26.770000", "15.616700", "12.5", "", ""},
                                                        "Distance as read (unknown unit)"}));

TEST(GalaxyDetailsText, IsOneFieldALineWithATabAndTheLegendRowOfTheGalaxysColour)
{
    testfiles::SetFile file;
    file.Header = {{10, "Blue"}, {22, "Legend"}};
    // Blue and Red have rows and Green has none, which gives the three galaxies below a match by
    // their own colour, a match by way of the default and no match.
    file.Legend = {testfiles::ValueLine("Blue", "spiral"), testfiles::ValueLine("Red", "elliptical"), "&&&",
                   "Galaxies"};
    file.Galaxies = {
        {.Name = "M87", .FirstAngle = "12.5", .SecondAngle = "-12.25", .Distance = "16.4", .Colour = "Red"},
        {.Name = "M31", .Colour = "Default"},
        {.Name = "Green one", .Colour = "Green"}};
    const auto set = ReadSet(file);
    ASSERT_EQ(set->GalaxyCount, 3);

    const std::string text = GalaxyDetailsText(*set, 0);
    EXPECT_TRUE(
        text.starts_with("Name\tM87\nRight ascension (h)\t12.500000\nDeclination (deg)\t-12.250000\n"))
        << text;
    EXPECT_NE(text.find("\nDistance as read (Mpc)\t16.4\nDistance (Mly)\t53.489584\nDistance (Mpc)\t16.4\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("\nLegend\telliptical\n")) << text;
    // One line break and one tab for each of the 13 fields, the last line included. A tab or line
    // break inside a value, or a field dropped for being empty, would change the counts.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 13);

    EXPECT_EQ(LegendTextOf(*set, 1), "spiral"); // Default stands for the set's default colour, Blue
    EXPECT_EQ(LegendTextOf(*set, 2), "");
}

TEST(GalaxyDetailsText, SexagesimalFormsCarryRoundedSeconds)
{
    // 0.712306 h is 2564.3016 s, that is 42 min and 44.3016 s. The next value is 86399.99964 s,
    // which rounds up to a full day: the carry must go through minutes and hours rather than print
    // 60 seconds, and the hours stay at 24 instead of wrapping to 0.
    EXPECT_EQ(HoursSexagesimal(0.712306), "00h 42m 44.30s");
    EXPECT_EQ(HoursSexagesimal(23.9999999), "24h 00m 00.00s");
    EXPECT_EQ(DegreesSexagesimal(41.269167), "+41\u00B0 16\u2032 09.0\u2033");
    // The whole degrees are zero here, so the sign cannot come from them; it has to be taken from
    // the angle itself.
    EXPECT_EQ(DegreesSexagesimal(-0.5), "-00\u00B0 30\u2032 00.0\u2033");
}

} // namespace
