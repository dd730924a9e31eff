// Turning tables into galaxies: the roles found by UCD before name, the units by metadata before
// name, distances from a distance column, a parallax or the Hubble law row by row, rows without a
// distance left out and counted, the nearest kept past a set's capacity, and the set filled with
// every column of each galaxy's row kept beside it.
#include "tables/TableGalaxies.h"
#include "catalogue/Cosmology.h"
#include "catalogue/DistanceUnits.h"
#include "catalogue/GalaxySetReader.h"
#include "tables/ColumnRoles.h"
#include "tables/CatalogueTable.h"
#include "tables/DelimitedText.h"
#include "tables/FitsTableReader.h"
#include "tables/VoTableReader.h"
#include "tests/fixtures/NamedRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using testrows::PrintTo;

constexpr double Tolerance = 1e-9; // hours, degrees or the data unit

// Goes through the delimited text reader with the name "t.csv", which the messages and notes
// expected below quote. Errors are left to the caller; ErrorOf turns them into text.
TableGalaxies GalaxiesOf(const std::string& text, const GalaxyOptions& options = {})
{
    return TableToGalaxies(ReadDelimitedText(text, "t.csv"), options);
}

// A table that is accepted gives "no error", so a missing refusal shows up as a plain difference
// of texts. MissingColumnError is caught here as well, being a kind of TableError.
std::string ErrorOf(const std::string& text, const GalaxyOptions& options = {})
{
    try {
        GalaxiesOf(text, options);
    } catch (const TableError& error) {
        return error.what();
    }
    return "no error";
}

TEST(TableRoles, UcdsComeBeforeNamesAndUnitsBeforeNameHints)
{
    // By name alone "name" would be the name and "ra" the right ascension; the UCDs say otherwise,
    // and the unit "h" says the plain right ascensions are hours.
    const CatalogueTable table = ReadVoTable(R"(<VOTABLE><RESOURCE><TABLE>
        <FIELD name="name" datatype="char" arraysize="*"/>
        <FIELD name="designation" datatype="char" arraysize="*" ucd="meta.id;meta.main"/>
        <FIELD name="ra" datatype="double" unit="deg"/>
        <FIELD name="alpha" datatype="double" unit="h" ucd="pos.eq.ra;meta.main"/>
        <FIELD name="delta" datatype="double" unit="deg" ucd="pos.eq.dec;meta.main"/>
        <FIELD name="far" datatype="double" unit="kpc" ucd="pos.distance"/>
        <DATA><TABLEDATA><TR><TD>x</TD><TD>M 31</TD><TD>300</TD><TD>0.7</TD><TD>41.25</TD><TD>780</TD></TR>
        </TABLEDATA></DATA></TABLE></RESOURCE></VOTABLE>)",
                                             "t.vot");
    const TableGalaxies galaxies = TableToGalaxies(table, {});
    ASSERT_EQ(galaxies.Galaxies.size(), 1u);
    // The column called "name" holds "x", so this fails if the column's name is looked at before
    // the UCD.
    EXPECT_EQ(galaxies.Galaxies[0].Name, "M 31");
    // The unit "h" leaves 0.7 as it is. Taken as degrees it would become 0.7 / 15, and the decoy
    // column "ra" would give 300 / 15 = 20 hours.
    EXPECT_NEAR(galaxies.Galaxies[0].FirstAngle, 0.7, Tolerance);
    EXPECT_EQ(galaxies.DataUnit, kpc);
    EXPECT_NEAR(galaxies.Galaxies[0].Distance, 780, Tolerance);
    // The summary names the columns chosen and the units understood, so it proves the choice even
    // where two columns might hold alike values. "far" is no usual name for a distance; its UCD is
    // what finds it.
    EXPECT_EQ(galaxies.Summary,
              "name \"designation\", right ascension \"alpha\" (hours), declination \"delta\", "
              "distance \"far\" (kpc)");
}

TEST(TableRoles, ClassColumnsByName)
{
    // The names differ in capitals as well as in wording, and each is tried as the only class
    // column of its table.
    for (const char* name : {"MType", "OType", "morph", "Hubble", "Type", "Morphology"}) {
        SCOPED_TRACE(name);
        const TableGalaxies galaxies =
            GalaxiesOf(std::string("name,ra,dec,dist,") + name + "\nA,1,2,3,Sb\nB,1,2,3,E\nC,1,2,3,Sb\n");
        ASSERT_TRUE(galaxies.HasClasses);
        // Three rows give two entries: the legend follows the order in which classes first appear,
        // "Sb" then "E", and the third row reuses the entry and the colour of the first.
        ASSERT_EQ(galaxies.Legend.size(), 2u);
        EXPECT_EQ(galaxies.Legend[0].Text, "Sb");
        EXPECT_EQ(galaxies.Galaxies[2].Colour, galaxies.Galaxies[0].Colour);
    }
}

// One table and the distances it must give. Rows without a distance do not appear in Distances, so
// its size plus WithoutDistance is the number of rows.
struct DistanceCase {
    const char* Name;
    std::string Table;
    double HubbleConstant; // km/s/Mpc, 0 for the default
    DistanceUnit Unit;
    std::vector<double> Distances; // of the galaxies placed, in Unit
    // How many of Distances came from a redshift or a velocity; those from a distance column or a
    // parallax are not counted.
    std::size_t ByHubbleLaw;
    std::size_t WithoutDistance;
};

const double C = 299792.458; // km/s

// Expected values are written as the sums behind them. A parallax of 20 mas gives 1000 / 20 = 50
// pc; a redshift of 0.01 gives C * 0.01 / 70, about 42.83 Mpc; 700 km/s gives 700 / 70 = 10 Mpc. A
// redshift of exactly 0 is left out like a negative one. Where a distance column sets the unit to
// kpc, the Hubble distances are multiplied by 1000 to match it.
const DistanceCase DistanceCases[] = {
    {"ParallaxInMasGivesParsecs", "name,ra,dec,plx\nA,1,2,20\nB,1,2,0.5\n", 0, pc, {50, 2000}, 0, 0},
    {"RedshiftByTheHubbleLaw",
     "name,ra,dec,z\nA,1,2,0.01\nB,1,2,0.002\n",
     0,
     Mpc,
     {C * 0.01 / 70, C * 0.002 / 70},
     2,
     0},
    {"GivenHubbleConstant", "name,ra,dec,z\nA,1,2,0.01\n", 67.4, Mpc, {C * 0.01 / 67.4}, 1, 0},
    {"VelocityByTheHubbleLaw", "name,ra,dec,cz\nA,1,2,700\n", 0, Mpc, {10}, 1, 0},
    {"NegativeRedshiftIsLeftOut",
     "name,ra,dec,z\nM 31,1,2,-0.001\nB,1,2,0.01\nC,1,2,0\n",
     0,
     Mpc,
     {C * 0.01 / 70},
     1,
     2},
    {"NegativeRedshiftTakesTheDistanceColumn",
     "name,ra,dec,Distance (kpc),Redshift\nM 31,1,2,780,-0.001\nB,1,2,,0.01\n",
     0,
     kpc,
     {780, C * 0.01 / 70 * 1000},
     1,
     0},
    {"EmptyRedshiftFallsBackToVelocity", "name,ra,dec,z,velocity\nA,1,2,,1400\n", 0, Mpc, {20}, 1, 0},
};

// Holds no state and only carries the parameter. Its tests run under "Sources/TableDistances",
// apart from the plain TEST cases below that share the name, so a test filter has to allow for the
// prefix.
class TableDistances : public testing::TestWithParam<DistanceCase> {};

TEST_P(TableDistances, ComeFromTheFirstSourceThatGivesOne)
{
    const DistanceCase& expected = GetParam();
    GalaxyOptions options;
    // 0 must not be passed on, since a Hubble constant of 0 is refused; leaving the option alone
    // keeps the default of 70.
    if (expected.HubbleConstant > 0)
        options.HubbleConstant = expected.HubbleConstant;
    const TableGalaxies galaxies = GalaxiesOf(expected.Table, options);
    EXPECT_EQ(galaxies.DataUnit, expected.Unit);
    ASSERT_EQ(galaxies.Galaxies.size(), expected.Distances.size());
    // The tolerance is relative because the distances run from 10 to more than 40000, depending on
    // the unit.
    for (std::size_t i = 0; i < expected.Distances.size(); ++i)
        EXPECT_NEAR(galaxies.Galaxies[i].Distance, expected.Distances[i], 1e-9 * expected.Distances[i]);
    EXPECT_EQ(galaxies.PlacedByHubbleLaw, expected.ByHubbleLaw);
    EXPECT_EQ(galaxies.WithoutDistance, expected.WithoutDistance);
}

INSTANTIATE_TEST_SUITE_P(Sources, TableDistances, testing::ValuesIn(DistanceCases),
                         [](const testing::TestParamInfo<DistanceCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants each of them once, so Name has no spaces here,
                             // unlike the cases that are merely traced.
                             return std::string(info.param.Name);
                         });

// Redshifts and velocities (z = v / c) by the flat cosmology chosen, in the distance column's unit;
// the title says how they were placed, and the Hubble law past z = 0.1 is warned about.
TEST(TableDistances, FromRedshiftByTheCosmologyChosen)
{
    // Each row has a single source: "Near" the distance column, "Far" a redshift, "Swift" a
    // velocity. The one kpc column sets the unit for all three.
    const std::string table = "name,ra,dec,Distance (kpc),z,cz\nNear,1,2,780,,\nFar,1,2,,1.5,\nSwift,1,2,,,60000\n";
    // About 0.2, so this row too lies past z = 0.1, where the Hubble law is warned about.
    const double swiftZ = 60000 / C;
    struct Case {
        const char* Name;
        // Empty means the Hubble law.
        std::optional<RedshiftDistance> Method;
        // In a flat universe the luminosity distance is (1 + z) times the comoving one, hence the
        // factor 2.5 for z = 1.5. The comoving values come from ComovingDistanceMpc itself, so
        // this test checks that the right method, constants and unit are used, not the
        // integration.
        double Far, Swift; // Mpc
        const char* Text;
    } cases[] = {
        {"hubble", std::nullopt, 1.5 * C / 67.66, 60000 / 67.66,
         "2 of 3 galaxies placed by the Hubble law (H0 = 67.66 km/s/Mpc)"},
        {"comoving", RedshiftDistance::Comoving, ComovingDistanceMpc(1.5, 67.66, 0.30966),
         ComovingDistanceMpc(swiftZ, 67.66, 0.30966),
         "2 of 3 galaxies placed at their comoving distance (flat \u039BCDM, H0 = 67.66 km/s/Mpc, \u03A9m = 0.30966)"},
        {"luminosity", RedshiftDistance::Luminosity, 2.5 * ComovingDistanceMpc(1.5, 67.66, 0.30966),
         (1 + swiftZ) * ComovingDistanceMpc(swiftZ, 67.66, 0.30966),
         "2 of 3 galaxies placed at their luminosity distance (flat \u039BCDM, H0 = 67.66 km/s/Mpc, \u03A9m = 0.30966)"},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.Name);
        GalaxyOptions options;
        options.DistanceFromRedshift = expected.Method;
        options.HubbleConstant = Planck2018HubbleConstant;
        options.MatterDensity = Planck2018MatterDensity;
        const TableGalaxies galaxies = GalaxiesOf(table, options);
        EXPECT_EQ(galaxies.DataUnit, kpc);
        ASSERT_EQ(galaxies.Galaxies.size(), 3u);
        // The same under every method, because a row with a distance of its own does not use its
        // redshift.
        EXPECT_EQ(galaxies.Galaxies[0].Distance, 780);
        EXPECT_NEAR(galaxies.Galaxies[1].Distance, expected.Far * 1000, 1e-9 * expected.Far * 1000);
        EXPECT_NEAR(galaxies.Galaxies[2].Distance, expected.Swift * 1000, 1e-9 * expected.Swift * 1000);
        // The row gives only a velocity, and the redshift worked out from it is kept with the
        // galaxy.
        EXPECT_DOUBLE_EQ(galaxies.Galaxies[2].Redshift, swiftZ);
        EXPECT_EQ(galaxies.HubbleLawText(), expected.Text);
        const bool hubble = !expected.Method;
        // Both redshifts, 1.5 and about 0.2, are past 0.1. The cosmological distances hold there,
        // so with those methods nothing is counted and the warning is empty.
        EXPECT_EQ(galaxies.HubbleLawBeyondItsReach, hubble ? 2u : 0u);
        EXPECT_EQ(galaxies.HubbleLawWarning().empty(), !hubble);
        // The warning must be among the notes exactly once, not once for each galaxy. With the
        // other methods the text searched for is empty, so this also checks that no empty note was
        // added.
        EXPECT_EQ(std::count(galaxies.Notes.begin(), galaxies.Notes.end(), galaxies.HubbleLawWarning()), hubble ? 1 : 0);
    }
    EXPECT_EQ(GalaxiesOf(table).HubbleLawWarning(),
              "warning: 2 galaxies were placed by the Hubble law beyond z = 0.1, where the law puts galaxies too "
              "far (1.3 times the comoving distance at z = 1); choose the comoving or luminosity distance "
              "(--redshift-distance)");
    EXPECT_TRUE(GalaxiesOf("name,ra,dec,z\nA,1,2,0.1\n").HubbleLawWarning().empty()) << "z = 0.1 is still near";

    // No method is chosen here, so the Hubble law applies and the density would not be used, yet
    // it is still refused: the options are checked whether or not the table needs them.
    GalaxyOptions unphysical;
    unphysical.MatterDensity = 1.5;
    EXPECT_EQ(ErrorOf(table, unphysical), "The matter density \u03A9m must be a number from 0.01 to 1");
}

TEST(TableDistances, LeftOutRowsAndHubbleLawAreReported)
{
    const TableGalaxies galaxies = GalaxiesOf("name,ra,dec,z\nM 31,1,2,-0.001\nB,1,2,0.01\n");
    // The total counts the galaxies placed, not the rows read, so the row left out makes it "1 of
    // 1".
    EXPECT_EQ(galaxies.HubbleLawText(), "1 of 1 galaxy placed by the Hubble law (H0 = 70 km/s/Mpc)");
    EXPECT_EQ(galaxies.LeftOutText(), "1 row left out: its redshift, velocity or parallax gives no distance");
    ASSERT_FALSE(galaxies.Notes.empty());
    EXPECT_EQ(galaxies.Notes[0],
              "left out \"t.csv\", line 2: its redshift \"-0.001\" is not above 0, so it has no distance");
}

// A finite value can give an infinite distance; a NaN is named as what was written. Either row is
// left out and reported as any bad row is, not the whole table refused.
TEST(TableDistances, RowsWithoutAFiniteDistanceAreBadRows)
{
    // The first two overflow a double, whose largest value is about 1.8e308: 1e306 * C / 70 is
    // about 4e309, and 1000 / 1e-320 is 1e323. Both inputs are finite, so checking the cell alone
    // would not find them.
    const std::pair<std::string, std::string> cases[] = {
        {"name,ra,dec,z\nA,1,2,0.01\nB,1,2,1e306\n",
         "\"t.csv\", line 3, column \"z\": \"1e306\" gives a distance too large to place"},
        {"name,ra,dec,plx\nA,1,2,20\nB,1,2,1e-320\n",
         "\"t.csv\", line 3, column \"plx\": \"1e-320\" gives a distance too large to place"},
        {"name,ra,dec,dist\nA,1,2,3\nB,1,2,nan\n", "\"t.csv\", line 3, column \"dist\": \"nan\" is not a finite number"},
    };
    for (const auto& [table, message] : cases) {
        SCOPED_TRACE(table);
        // The same table is read twice: without the option the bad row refuses all of it, and with
        // SkipBadRows it costs only that row. The note is then the same message after "skipped ".
        EXPECT_EQ(ErrorOf(table), message);
        GalaxyOptions lenient;
        lenient.SkipBadRows = true;
        const TableGalaxies galaxies = GalaxiesOf(table, lenient);
        ASSERT_EQ(galaxies.Galaxies.size(), 1u);
        EXPECT_EQ(galaxies.Galaxies[0].Name, "A");
        EXPECT_EQ(galaxies.SkippedBadRows, 1u);
        EXPECT_NE(std::find(galaxies.Notes.begin(), galaxies.Notes.end(), "skipped " + message),
                  galaxies.Notes.end());
        auto set = std::make_unique<GalaxySet>();
        FillGalaxySet(galaxies, "t", *set);
        // The bad row must not reach the set either, where an infinite distance would spoil the
        // fitting of the positions.
        EXPECT_EQ(set->GalaxyCount, 1);
    }
}

// cfitsio flags a NaN and an infinity alike as a null; the reasons stay apart.
TEST(TableDistances, NonFiniteFitsDistancesSayWhatTheyAre)
{
    std::ifstream file(std::string(TABLE_FIXTURES_DIRECTORY) + "/fits-example.fits", std::ios::binary);
    // The whole file is taken as bytes, so that single values can be overwritten in place without
    // changing the length or the header.
    std::string fits(std::istreambuf_iterator<char>(file), {});
    // Rows of 43 bytes from byte 5760; DIST_KPC is the double at byte 24 of a row.
    fits.replace(5760 + 1 * 43 + 24, 8, std::string("\x7F\xF8\0\0\0\0\0\0", 8));
    // FITS stores doubles with the high byte first: 7F F0 and zeros is infinity, and 7F F8 above
    // is a NaN. The length 8 is needed because a string made from the bare literal would stop at
    // the first zero byte. The offset is 5760 + 86 + 24 = 5870, in the third row, which the
    // message calls row 3.
    fits.replace(5760 + 2 * 43 + 24, 8, std::string("\x7F\xF0\0\0\0\0\0\0", 8));
    const CatalogueTable table = ReadFitsTable(fits, "t.fits");
    GalaxyOptions lenient;
    lenient.SkipBadRows = true;
    const TableGalaxies galaxies = TableToGalaxies(table, lenient);
    EXPECT_EQ(galaxies.SkippedBadRows, 2u);
    ASSERT_GE(galaxies.Notes.size(), 2u);
    EXPECT_EQ(galaxies.Notes[0], "skipped \"t.fits\", HDU 2, row 2, column \"DIST_KPC\": \"NaN\" is not a finite number");
    EXPECT_EQ(galaxies.Notes[1], "skipped \"t.fits\", HDU 2, row 3, column \"DIST_KPC\": \"inf\" is not a finite number");
}

// Each message must list the columns found and name the options that help, since this is what
// someone at the command line has to go by.
TEST(TableRoles, MissingRolesNameTheOptionThatGivesThem)
{
    const std::pair<std::string, std::string> cases[] = {
        {"ra,dec,dist\n1,2,3\n", "\"t.csv\" has no name column; its columns are \"ra\", \"dec\", \"dist\". "
                                 "Name it with --name-column"},
        {"name,dec,dist\nA,2,3\n",
         "\"t.csv\" has no pair of angle columns (ra and dec, l and b, or sgl and sgb); its columns are "
         "\"name\", "
         "\"dec\", \"dist\". Name them with --longitude-column and --latitude-column, and the system with "
         "--data-system"},
        {"name,ra,dec\nA,1,2\n",
         "\"t.csv\" has no distance column; its columns are \"name\", \"ra\", \"dec\". Name it with "
         "--distance-column\n(a redshift, velocity or parallax column serves too: --redshift-column, "
         "--velocity-column, --parallax-column)"},
        {"name,ra,dec,dist\nA,1,2,3\n", "\"t.csv\" has no column \"Vel\" (--velocity-column); its columns "
                                        "are \"name\", \"ra\", \"dec\", \"dist\""},
    };
    GalaxyOptions velocity;
    // Used for the last case only, picked out below by how its table ends. That table has a usable
    // distance column, but a column asked for by name and not found is refused all the same.
    velocity.VelocityColumn = "Vel";
    for (const auto& [table, message] : cases) {
        SCOPED_TRACE(table);
        EXPECT_EQ(ErrorOf(table, table.ends_with("A,1,2,3\n") ? velocity : GalaxyOptions{}), message);
    }
    // The table has a distance column and never needs the Hubble law, but the constant is checked
    // first.
    GalaxyOptions noExpansion;
    noExpansion.HubbleConstant = 0;
    EXPECT_EQ(ErrorOf("name,ra,dec,dist\nA,1,2,3\n", noExpansion),
              "The Hubble constant must be a number above 0 (km/s/Mpc)");
    // The two handlers must stay in this order: MissingColumnError is a TableError, so with the
    // general one first the special one would never be reached and the test could not tell them
    // apart.
    try {
        GalaxiesOf("name,ra,dec,z\nA,1,2,0.1\n", velocity);
        ADD_FAILURE() << "no error";
    } catch (const MissingColumnError&) {
        ADD_FAILURE() << "a column named by an option is no missing role";
    } catch (const TableError&) {
    }
    // Here no option names a column, so the error must be the special type, with the role that was
    // not found.
    try {
        GalaxiesOf("name,ra,dec\nA,1,2\n");
        ADD_FAILURE() << "no error";
    } catch (const MissingColumnError& error) {
        EXPECT_EQ(error.Role, ColumnRole::Distance) << "the role a dialog would ask for";
    }
    EXPECT_EQ(ErrorOf("name,ra,dec,dist\nA,1,2,3\n"
                      "B,1,2,x\n"),
              "\"t.csv\", line 3, column \"dist\": \"x\" is not a number");
}

// The distance falls by one with each row, from "rows" down to 1, so the farthest galaxies come
// first. A reader that merely kept the first rows would then keep the wrong ones. The right
// ascension goes through the 24 hours again and again to stay in range.
std::string TableOfRows(int rows)
{
    std::string table = "name,ra,dec,distance\n";
    for (int row = 0; row < rows; ++row)
        table += "G" + std::to_string(row) + "," + std::to_string(row % 24) + "h,0," +
                 std::to_string(rows - row) + "\n";
    return table;
}

TEST(TableCapacity, NearestKeepsTheNearestInTableOrderAndCountsTheRest)
{
    // Ten more than a set can hold, 5810 against 5800. Without the Nearest option the table is
    // refused rather than cut short.
    const std::string table = TableOfRows(GalaxyCapacity + 10);
    EXPECT_TRUE(
        ErrorOf(table).starts_with("\"t.csv\" holds 5810 galaxies, more than a set can hold: the limit is "
                                   "5800. Split the table into several sets"));
    GalaxyOptions options;
    options.Nearest = true;
    const TableGalaxies nearest = GalaxiesOf(table, options);
    ASSERT_EQ(nearest.Galaxies.size(), static_cast<std::size_t>(GalaxyCapacity));
    EXPECT_EQ(nearest.BeyondCapacity, 10u);
    // G10 lies at 5810 - 10 = 5800 and G5809 at 1. The nearest galaxy is still last, which shows
    // that the choice is made by distance but the order stays that of the table.
    EXPECT_EQ(nearest.Galaxies.front().Name, "G10") << "the ten farthest were the first ten rows";
    EXPECT_EQ(nearest.Galaxies.back().Name, "G5809");
    EXPECT_EQ(nearest.LeftOutText(), "10 rows left out: farther than the 5800 nearest a set holds");
}

TEST(TableSet, FillsTheSetAndKeepsEveryColumnOfEachGalaxy)
{
    auto table = std::make_shared<CatalogueTable>(
        ReadDelimitedText("name,ra,dec,Distance (Mpc),type,BT,note\nM 31,00 42 44.3,+41 16 09,0.78,Sb,4.36,\n"
                          "M 87,12h30m49.4s,+12:23:28,16.4,E,9.59,\"Virgo A\"\n",
                          "t.csv"));
    const TableGalaxies galaxies = TableToGalaxies(*table, {});
    auto set = std::make_unique<GalaxySet>();
    FillGalaxySet(galaxies, "Two", *set);
    EXPECT_EQ(set->Title, "Two");
    ASSERT_EQ(set->GalaxyCount, 2);
    EXPECT_EQ(set->Names[1], "M 87");
    EXPECT_EQ(set->DataUnit, Mpc);
    // "00 42 44.3" is read as hours, minutes and seconds, about 0.7123 hours.
    EXPECT_NEAR(set->RecordsAsRead[0].FirstAngle, 42 / 60.0 + 44.3 / 3600, Tolerance);
    EXPECT_EQ(set->LegendCount, 2);
    EXPECT_EQ(set->LegendTexts[1], "E");
    // A galaxy's colour has to equal that of its class in the legend; "E" is the second class met,
    // so here both indices happen to be 1.
    EXPECT_EQ(set->Colours[1], set->LegendColours[1]);
    EXPECT_TRUE(set->LabelsOn);
    EXPECT_FALSE(set->HasBackgroundMap);
    for (int i = 0; i < set->GalaxyCount; ++i)
        EXPECT_GE(set->Positions[i].Z, 0) << "fitted onto the grid";

    const GalaxyAttributes attributes = AttributesOf(table, galaxies);
    // All 7 columns are kept, also "BT" and "note", which have no part in placing a galaxy.
    ASSERT_EQ(attributes.ColumnCount(), 7u);
    EXPECT_EQ(attributes.Column(5).Name, "BT");
    // The galaxy comes first and the column second, both counted from 0. The cell still has its
    // number, not just its text.
    EXPECT_EQ(attributes.Cell(1, 5).Number, 9.59);
    // One line for each column, the name and the value as written with a tab between them, so the
    // angles keep their original form rather than the hours worked out from them.
    EXPECT_EQ(attributes.CopyLines(1), "name\tM 87\nra\t12h30m49.4s\ndec\t+12:23:28\nDistance (Mpc)\t16.4\n"
                                       "type\tE\nBT\t9.59\nnote\tVirgo A\n");
    // "note\t\n" is 6 characters long, hence the 6: a missing value still gets its line, with
    // nothing after the tab.
    EXPECT_EQ(attributes.CopyLines(0).substr(attributes.CopyLines(0).size() - 6), "note\t\n")
        << "missing: empty";
}

// The frame of a table's positions, from each place a table may say it, the one that says most
// precisely first; tables that say nothing are ICRS.
struct FrameCase {
    const char* Name;
    std::string Table; // the bytes of a table; a name ending in .fits is an astropy fixture
    // Filled in only by the last case; when empty, the table itself has to say its frame.
    std::optional<CelestialFrame> Chosen;
    CelestialFrame Frame;
    const char* Why;  // the start of FrameText's reason
    bool Note = false; // the reading says what it took for granted
};

// Builds a table of one row. Cells belong to fields by position, so extraField and extraCell have
// to be given together, and both go last. The definitions stand before the TABLE, where a COOSYS
// can be referred to by the fields.
std::string VoTableWith(const std::string& definitions, const std::string& ra, const std::string& dec,
                        const std::string& extraField = {}, const std::string& extraCell = {})
{
    return "<VOTABLE><RESOURCE>" + definitions + "<TABLE><FIELD name=\"name\" datatype=\"char\" arraysize=\"*\"/>" +
           ra + dec + "<FIELD name=\"dist\" datatype=\"double\" unit=\"Mpc\"/>" + extraField +
           "<DATA><TABLEDATA><TR><TD>M 31</TD><TD>10.68</TD><TD>41.27</TD><TD>0.78</TD>" + extraCell +
           "</TR></TABLEDATA></DATA></TABLE></RESOURCE></VOTABLE>";
}

// Without a ref, a UCD or an epoch in the name, so that only the definitions or the extra column
// of a case can decide the frame.
const std::string PlainRa = "<FIELD name=\"ra\" datatype=\"double\" unit=\"deg\"/>";
const std::string PlainDec = "<FIELD name=\"dec\" datatype=\"double\" unit=\"deg\"/>";

// Most cases give one clue each, and two of them set clues against each other: a COOSYS referred
// to by the columns beats the name "RAJ2000", and the frame chosen in the options beats that name
// too. A galactic COOSYS says nothing about right ascension and declination, so it is passed over
// and ICRS is assumed. An equinox of J2010 is taken as J2000, and a note has to say so.
const FrameCase FrameCases[] = {
    {"NothingSaidIsIcrs", "name,ra,dec,dist\nM 31,10.68,41.27,0.78\n", {}, CelestialFrame::Icrs,
     "taken for granted: the table names no frame"},
    {"NameJ2000IsFk5", "name,RAJ2000,DEJ2000,dist\nM 31,10.68,41.27,0.78\n", {}, CelestialFrame::Fk5J2000,
     "by the column name \"RAJ2000\""},
    {"NameIcrs", "name,RA_ICRS,DE_ICRS,dist\nM 31,10.68,41.27,0.78\n", {}, CelestialFrame::Icrs,
     "by the column name \"RA_ICRS\""},
    {"NameB1950IsFk4", "name,RAB1950,DEB1950,dist\nM 31,10.08,40.99,0.78\n", {}, CelestialFrame::Fk4B1950,
     "by the column name \"RAB1950\""},
    {"ServiceCoosysLine", "#Coosys\tJ2000:\teq_FK5 J2000\nname\tra\tdec\tdist\nM 31\t10.68\t41.27\t0.78\n", {},
     CelestialFrame::Fk5J2000, "by #Coosys (eq_FK5 J2000)"},
    {"CoosysReferredToWinsOverTheName",
     VoTableWith("<COOSYS ID=\"sys\" system=\"ICRS\"/>",
                 "<FIELD name=\"RAJ2000\" datatype=\"double\" unit=\"deg\" ref=\"sys\"/>",
                 "<FIELD name=\"DEJ2000\" datatype=\"double\" unit=\"deg\" ref=\"sys\"/>"),
     {}, CelestialFrame::Icrs, "by COOSYS \"sys\" (ICRS)"},
    {"OnlyCoosysOfTheDocument", VoTableWith("<COOSYS ID=\"B\" system=\"eq_FK4\" equinox=\"B1950\"/>", PlainRa, PlainDec),
     {}, CelestialFrame::Fk4B1950, "by COOSYS \"B\" (eq_FK4 B1950)"},
    {"CoosysFk4WithoutETerms", VoTableWith("<COOSYS ID=\"B\" system=\"FK4-NO-E\"/>", PlainRa, PlainDec), {},
     CelestialFrame::Fk4NoETermsB1950, "by COOSYS \"B\" (FK4-NO-E)"},
    {"EquinoxNotPrecessedIsNoted",
     VoTableWith("<COOSYS ID=\"J\" system=\"eq_FK5\" equinox=\"J2010\"/>", PlainRa, PlainDec), {},
     CelestialFrame::Fk5J2000, "by COOSYS \"J\" (eq_FK5 J2010)", true},
    {"GalacticCoosysNamesNoEquatorialFrame", VoTableWith("<COOSYS ID=\"G\" system=\"galactic\"/>", PlainRa, PlainDec),
     {}, CelestialFrame::Icrs, "taken for granted: the table names no frame"},
    {"UcdPosFrameColumn",
     VoTableWith("", PlainRa, PlainDec, "<FIELD name=\"frame\" datatype=\"char\" arraysize=\"*\" ucd=\"pos.frame\"/>",
                 "<TD>FK4</TD>"),
     {}, CelestialFrame::Fk4B1950, "by the column \"frame\" (FK4)"},
    {"FitsRadesys", "b1950-galaxies.fits", {}, CelestialFrame::Fk4B1950, "by RADESYS (FK4 1950.0)"},
    {"ChosenWinsOverEverything", "name,RAJ2000,DEJ2000,dist\nM 31,10.68,41.27,0.78\n", CelestialFrame::SetFile,
     CelestialFrame::SetFile, "as chosen"},
};

class TableFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(TableFrames, ComeFromWhatTheTableSaysFirst)
{
    const FrameCase& expected = GetParam();
    const std::string_view table = expected.Table;
    // The reader is picked from the text itself: a name ending in ".fits" is opened as a file, "<"
    // starts a VOTable, and the rest is delimited text. The cases separate fields by commas or
    // tabs under the one name "t.tsv", so the separator has to be found from the content.
    const CatalogueTable read =
        table.ends_with(".fits") ? ReadCatalogueTable(std::string(ASTROPY_FIXTURES_DIRECTORY) + "/" + expected.Table)
        : table.starts_with("<")  ? ReadVoTable(expected.Table, "t.vot")
                                  : ReadDelimitedText(expected.Table, "t.tsv");
    GalaxyOptions options;
    options.Frame = expected.Chosen;
    const TableGalaxies galaxies = TableToGalaxies(read, options);
    EXPECT_EQ(galaxies.Frame, expected.Frame);
    // The frame's name and the reason are compared as one whole text, since this is what tells
    // which of several clues was used; two clues can lead to the same frame.
    EXPECT_EQ(galaxies.FrameText, CelestialFrameName(expected.Frame) + ", " + expected.Why) << galaxies.FrameText;
    // Looks for the word "equinox" only, so other notes may come and go without breaking the test.
    const bool noted = std::any_of(galaxies.Notes.begin(), galaxies.Notes.end(),
                                   [](const std::string& note) { return note.find("equinox") != std::string::npos; });
    EXPECT_EQ(noted, expected.Note);

    // The frame has to travel on into the set, or the positions would later be taken to be in
    // another one.
    GalaxySet set;
    FillGalaxySet(galaxies, "t", set);
    EXPECT_EQ(set.Frame, expected.Frame);
}

INSTANTIATE_TEST_SUITE_P(Sources, TableFrames, testing::ValuesIn(FrameCases),
                         [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.Name); });

TEST(TableFrames, FrameTextsReadBackAsTheirFrames)
{
    // Each key must read back as its own frame, also in lower case and with spaces around it, as
    // it might be typed.
    for (const CelestialFrame frame : {CelestialFrame::SetFile, CelestialFrame::Icrs, CelestialFrame::Fk5J2000,
                                       CelestialFrame::Fk4B1950, CelestialFrame::Fk4NoETermsB1950}) {
        EXPECT_EQ(CelestialFrameFromText(CelestialFrameKey(frame)), frame);
        EXPECT_EQ(CelestialFrameFromText(" " + AsciiLower(CelestialFrameKey(frame)) + " "), frame);
    }
    EXPECT_EQ(CelestialFrameFromText("J2000"), CelestialFrame::Fk5J2000);
    EXPECT_EQ(CelestialFrameFromText("B1950"), CelestialFrame::Fk4B1950);
    // A system that is not one of the equatorial frames gives an empty result, not a default, so
    // the caller can tell that the text was not understood.
    EXPECT_FALSE(CelestialFrameFromText("galactic"));
}

} // namespace
