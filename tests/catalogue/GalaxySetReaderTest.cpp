// Tests of the galaxy set reader: the header lines, the legend block, the ten-line records, the
// shapes a file may end in, the conversions and fit it hands on, and every failure with its message.
#include "catalogue/CatalogueError.h"
#include "catalogue/CelestialTransforms.h"
#include "catalogue/DistanceUnits.h"
#include "catalogue/GalaxySetReader.h"
#include "catalogue/SceneFitting.h"
#include "tests/fixtures/NamedRows.h"
#include "tests/fixtures/SetFileText.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace {

using testrows::PrintTo; // parameter rows print as their names

using testfiles::GalaxyRecord;
using testfiles::SetFile;
using testfiles::ValueLine;

// Angles recovered from fitted positions pass through one scaling and one atan2.
constexpr double AngleTolerance = 1e-9; // degrees

// A galaxy at the Sun: the origin from which the direction of the others can be read back after
// the fit, which scales and shifts but never turns.
GalaxyRecord AtTheSun() { return {.Name = "Sun", .Distance = "0"}; }

// Takes the angles and the distance as text, so that tests can also pass words, empty values or
// numbers with stray spaces. The name comes last because many tests don't care about it.
GalaxyRecord Galaxy(std::string first, std::string second, std::string distance, std::string name = "G")
{
    return {.Name = std::move(name), .FirstAngle = std::move(first), .SecondAngle = std::move(second),
            .Distance = std::move(distance)};
}

// Direction from galaxy `from` to galaxy `to` in the fitted x-y plane, degrees in [0, 360).
double DirectionDegrees(const GalaxySet& set, int from, int to)
{
    // Takes the difference of two positions, because the fit moves the whole scene: a single
    // position says nothing about direction. The height is left out, so this suits galaxies at
    // latitude 0.
    const double dx = set.Positions[to].X - set.Positions[from].X;
    const double dy = set.Positions[to].Y - set.Positions[from].Y;
    const double degrees = std::atan2(dy, dx) * 180 / std::numbers::pi;
    // atan2 gives -180 to 180, so a negative angle gets a full turn added: -52.9 becomes 307.1.
    return degrees < 0 ? degrees + 360 : degrees;
}

// What a correct read must hand on: the catalogue's own fit of the expected Cartesian positions.
std::unique_ptr<GalaxySet> FitOf(const std::vector<TPoint3DDouble>& cartesian, DistanceUnit unit,
                                 CoordinateSystem display)
{
    auto set = std::make_unique<GalaxySet>();
    // The positions must already be in the given unit and along the axes of the display system,
    // since the fit is simply told both. An empty list is allowed and gives the fit of a set
    // without galaxies.
    FitGalaxiesToScene(cartesian.data(), static_cast<int>(cartesian.size()), unit, display, *set);
    return set;
}

// Compares for equality, without a tolerance. That works because both sets pass through the same
// fit, so equal inputs give equal bits, and one extra rounding in the reader shows up as a
// failure.
void ExpectSameFit(const GalaxySet& actual, const GalaxySet& expected, int count)
{
    // Ends this helper on a wrong count, so that the loop doesn't compare entries that were never
    // filled. The calling test itself carries on.
    ASSERT_EQ(actual.GalaxyCount, count);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("galaxy " + std::to_string(i));
        EXPECT_EQ(actual.Positions[i].X, expected.Positions[i].X);
        EXPECT_EQ(actual.Positions[i].Y, expected.Positions[i].Y);
        EXPECT_EQ(actual.Positions[i].Z, expected.Positions[i].Z);
    }
    // The grid is part of the fit as well; comparing it catches a wrong unit or display system
    // that left the positions alike.
    EXPECT_EQ(actual.GridCaption, expected.GridCaption);
    EXPECT_EQ(actual.GridWidthText, expected.GridWidthText);
    EXPECT_EQ(actual.GridDepth, expected.GridDepth);
}

// The framework builds a new object for each test, so every test starts with a fresh set and
// folder. A test that needs leftovers of an earlier set has to plant them before it reads.
class GalaxySetReaderTest : public testing::Test {
protected:
    // Reads from memory. "test.txt" is merely the name that error messages quote, and the folder
    // is where a background map's description file is looked for.
    void Read(const SetFile& file) { ReadGalaxySetFromText(file.Text(), "test.txt", Folder.Path, *Set); }

    // Reads and expects failure with exactly this message.
    // line, when not 0: the line the error must place itself at.
    void ExpectReadFails(const SetFile& file, const std::string& message, int line = 0)
    {
        // Any other type of exception gets past this handler and fails the test through the
        // framework, so a passing test also shows that the type was right.
        try {
            Read(file);
            ADD_FAILURE() << "no error, expected: " << message;
        } catch (const CatalogueError& error) {
            EXPECT_EQ(std::string(error.what()), message);
            // The file name is checked along with the line, so a test that gives no line compares
            // the message alone.
            if (line != 0) {
                EXPECT_EQ(error.File(), "test.txt");
                EXPECT_EQ(error.Line(), line);
            }
        }
    }

    // A set that looks as if a previous set and its map were still there.
    void FillAsIfAnotherSetWasRead()
    {
        Set->GalaxyCount = 3;
        Set->LegendCount = 2;
        Set->HasBackgroundMap = true;
        Set->BackgroundMapPicture = QImage(4, 4, QImage::Format_ARGB32);
        // A mark for finding out later whether the third entry was written: a failed read resets
        // the counts but may leave old entries in the arrays.
        Set->Names[2] = "old";
    }

    // Checks the counts, not the arrays: with a count of 0 the remaining entries no longer belong
    // to the set. The map's flag and picture must go together.
    void ExpectClearedAfterFailure()
    {
        EXPECT_EQ(Set->GalaxyCount, 0);
        EXPECT_EQ(Set->LegendCount, 0);
        EXPECT_FALSE(Set->HasBackgroundMap);
        EXPECT_TRUE(Set->BackgroundMapPicture.isNull());
    }

    testfiles::ProgramFolder Folder;
    // Kept on the heap, as the set holds arrays with room for GalaxyCapacity galaxies. The tests
    // that read more than once reuse this same set, so what one read leaves behind is there for
    // the next.
    std::unique_ptr<GalaxySet> Set = std::make_unique<GalaxySet>();
};

// ---- Header lines ----

struct HeaderCase {
    // Becomes part of the test's name, so it must be unique within its suite and made of letters
    // and digits.
    const char* Name;
    int Line;
    std::string Value;
    // A function and not an expected value, because the cases look at fields of different types,
    // and one of them looks at two fields.
    std::function<void(const GalaxySet&)> Check;
};

class HeaderLine : public GalaxySetReaderTest, public testing::WithParamInterface<HeaderCase> {};

// The file has no galaxies, which is a valid set, so nothing but the header line under test
// decides the result.
TEST_P(HeaderLine, SetsItsField)
{
    Read(SetFile{.Header = {{GetParam().Line, GetParam().Value}}});
    GetParam().Check(*Set);
}

// Both arguments must give the same T, which is why the cases spell out PaletteIndex{13},
// SizeStep{0} or -10.0: a plain 13 or -10 would not compile.
template <typename T>
std::function<void(const GalaxySet&)> Is(T GalaxySet::*field, T expected)
{
    // Captures copies, since the check runs long after this call has returned.
    return [field, expected](const GalaxySet& set) { EXPECT_EQ(set.*field, expected); };
}

// Sizes run from -8 to 8 in the file and are stored 8 higher, so "3" gives 11. A text in another
// form, or out of range, gives the middle step 8 and is not clamped: "+1", "08" and "9" all do.
// Camera and grid height are clamped instead, infinities included, to -120 to -10 and -50 to 50;
// what is no number, or NaN, gives -70 and 15. Yes and no are matched by exact spelling, so "NO"
// leaves the stems on and "YES" the second grid off.
INSTANTIATE_TEST_SUITE_P(
    GalaxySetReader, HeaderLine,
    testing::Values(
        HeaderCase{"TitleKeepsTrailingSpaces", 5, "My set  ", Is(&GalaxySet::Title, std::string("My set  "))},
        HeaderCase{"TitleKeepsLeadingSpaces", 5, "  x", Is(&GalaxySet::Title, std::string("  x"))},
        HeaderCase{"DisplaySystemGalactic", 8, "Galactic", Is(&GalaxySet::DisplaySystem, Galactic)},
        HeaderCase{"DisplaySystemSupragalactic", 8, "Supragalactic", Is(&GalaxySet::DisplaySystem, Supergalactic)},
        HeaderCase{"DisplaySystemNotTrimmed", 8, "Galactic ", Is(&GalaxySet::DisplaySystem, Equatorial)},
        HeaderCase{"DefaultColourPink", 10, "Pink", Is(&GalaxySet::DefaultColour, PaletteIndex{13})},
        HeaderCase{"DefaultColourNotTrimmed", 10, "Pink ", Is(&GalaxySet::DefaultColour, PaletteIndex{8})},
        HeaderCase{"DefaultColourDefault", 10, "Default", Is(&GalaxySet::DefaultColour, PaletteIndex{18})},
        HeaderCase{"SphereStepLowest", 11, "-8", Is(&GalaxySet::SphereStep, SizeStep{0})},
        HeaderCase{"SphereStepHighest", 11, "8", Is(&GalaxySet::SphereStep, SizeStep{16})},
        HeaderCase{"SphereStepTrimmed", 11, "3 \t", Is(&GalaxySet::SphereStep, SizeStep{11})},
        HeaderCase{"SphereStepPlusSign", 11, "+1", Is(&GalaxySet::SphereStep, SizeStep{8})},
        HeaderCase{"SphereStepLeadingZero", 11, "08", Is(&GalaxySet::SphereStep, SizeStep{8})},
        HeaderCase{"SphereStepLeadingSpace", 11, " 1", Is(&GalaxySet::SphereStep, SizeStep{8})},
        HeaderCase{"SphereStepTooLarge", 11, "9", Is(&GalaxySet::SphereStep, SizeStep{8})},
        HeaderCase{"SphereStepEmpty", 11, "", Is(&GalaxySet::SphereStep, SizeStep{8})},
        HeaderCase{"LineStep", 12, "-1", Is(&GalaxySet::LineStep, SizeStep{7})},
        HeaderCase{"LabelStep", 13, "5", Is(&GalaxySet::LabelStep, SizeStep{13})},
        HeaderCase{"StemsNo", 14, "No", Is(&GalaxySet::LinesOn, false)},
        HeaderCase{"StemsFalseTrimmed", 14, "false  ", Is(&GalaxySet::LinesOn, false)},
        HeaderCase{"StemsNoInCapitals", 14, "NO", Is(&GalaxySet::LinesOn, true)},
        HeaderCase{"StemsYesInCapitals", 14, "YES", Is(&GalaxySet::LinesOn, true)},
        HeaderCase{"StemsEmpty", 14, "", Is(&GalaxySet::LinesOn, true)},
        HeaderCase{"LabelsFalse", 15, "False", Is(&GalaxySet::LabelsOn, false)},
        HeaderCase{"SecondGridYesTrimmed", 16, "Yes   ", Is(&GalaxySet::SecondGridOn, true)},
        HeaderCase{"SecondGridTrue", 16, "true", Is(&GalaxySet::SecondGridOn, true)},
        HeaderCase{"SecondGridYesInCapitals", 16, "YES", Is(&GalaxySet::SecondGridOn, false)},
        HeaderCase{"SecondGridEmpty", 16, "", Is(&GalaxySet::SecondGridOn, false)},
        HeaderCase{"CameraAboveRange", 17, "-5", Is(&GalaxySet::CameraZ, -10.0)},
        HeaderCase{"CameraBelowRange", 17, "-200", Is(&GalaxySet::CameraZ, -120.0)},
        HeaderCase{"CameraInRange", 17, "-70.5", Is(&GalaxySet::CameraZ, -70.5)},
        HeaderCase{"CameraExponent", 17, "-1e2", Is(&GalaxySet::CameraZ, -100.0)},
        HeaderCase{"CameraLeadingSpaces", 17, "  -20", Is(&GalaxySet::CameraZ, -20.0)},
        HeaderCase{"CameraDefault", 17, "Default ", Is(&GalaxySet::CameraZ, -70.0)},
        HeaderCase{"CameraNotANumber", 17, "abc", Is(&GalaxySet::CameraZ, -70.0)},
        HeaderCase{"CameraEmpty", 17, "", Is(&GalaxySet::CameraZ, -70.0)},
        HeaderCase{"CameraNan", 17, "NAN", Is(&GalaxySet::CameraZ, -70.0)},
        HeaderCase{"CameraInfinity", 17, "INF", Is(&GalaxySet::CameraZ, -10.0)},
        HeaderCase{"CameraMinusInfinity", 17, "-inf", Is(&GalaxySet::CameraZ, -120.0)},
        HeaderCase{"GridHeightAboveRange", 18, "60", Is(&GalaxySet::GridHeight, 50.0)},
        HeaderCase{"GridHeightBelowRange", 18, "-60", Is(&GalaxySet::GridHeight, -50.0)},
        HeaderCase{"GridHeightInRange", 18, "12.5", Is(&GalaxySet::GridHeight, 12.5)},
        HeaderCase{"GridHeightNotANumber", 18, "x", Is(&GalaxySet::GridHeight, 15.0)},
        HeaderCase{"GridHeightNan", 18, "nan", Is(&GalaxySet::GridHeight, 15.0)},
        HeaderCase{"GridHeightInfinity", 18, "+INF", Is(&GalaxySet::GridHeight, 50.0)},
        HeaderCase{"NoMap", 19, "none",
                   [](const GalaxySet& set) {
                       // Both are checked: the flag says there is no map, while the word itself is
                       // kept as the file name.
                       EXPECT_FALSE(set.HasBackgroundMap);
                       EXPECT_EQ(set.BackgroundMapFile, "none");
                   }},
        HeaderCase{"NoMapCapitalised", 19, "None", Is(&GalaxySet::HasBackgroundMap, false)}),
    [](const auto& info) { return std::string(info.param.Name); });

// Any other line 19 names a description file in the program's directory; none exists here, so
// the read fails naming the path it built.
struct MapNameCase {
    const char* Name;
    std::string Value;
    std::string FileName;
};

class MapName : public GalaxySetReaderTest, public testing::WithParamInterface<MapNameCase> {};

TEST_P(MapName, NamesADescriptionFileBesideTheProgram)
{
    // Folder and name are joined with nothing added between them, just as the reader is expected
    // to join them.
    const std::string path = Folder.Path + GetParam().FileName;
    ExpectReadFails(SetFile{.Header = {{19, GetParam().Value}}},
                    "Cannot open file \"" + path + "\". No such file or directory");
    // The path stays in the set after the failure, although the map's flag and picture are
    // cleared.
    EXPECT_EQ(Set->BackgroundMapFile, path);
    ExpectClearedAfterFailure();
}

// Just the exact words for no map count, so "NONE" is a file name. "none " is one too: the word is
// compared with its trailing space, which is cut off before ".txt" is added. Leading spaces stay
// part of the name.
INSTANTIATE_TEST_SUITE_P(GalaxySetReader, MapName,
                         testing::Values(MapNameCase{"Capitals", "NONE", "NONE.txt"},
                                         MapNameCase{"NoneWithTrailingSpace", "none ", "none.txt"},
                                         MapNameCase{"Empty", "", ".txt"},
                                         MapNameCase{"LeadingSpaceKept", " Milky Way\t ", " Milky Way.txt"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GalaxySetReaderTest, DisplaySystemStaysWhenLine8NamesNone)
{
    // A new set starts as Equatorial, so another system is set first: otherwise keeping the value
    // and resetting it would look the same. The lower-case "galactic" matches no system.
    Set->DisplaySystem = Supergalactic;
    Read(SetFile{.Header = {{8, "galactic"}}});
    EXPECT_EQ(Set->DisplaySystem, Supergalactic);
}

// ---- Legend ----

TEST_F(GalaxySetReaderTest, LegendRowsUpToTheEndLine)
{
    // Shows four rules at once: the marker need only begin with "Legend"; "&&&" ends the block
    // even with more text on its line; one further line is skipped unread; and the records start
    // right after that.
    Read(SetFile{.Header = {{22, "Legendary galaxies"}},
                 .Legend = {ValueLine("Red", "  two leading spaces \t"), ValueLine("Pink   ", "x"),
                            ValueLine("blue", "y"), ValueLine("&&&", "more text on the end line"),
                            "the line after the end line is skipped"},
                 .Galaxies = {Galaxy("1", "2", "3", "First"), Galaxy("4", "5", "6", "Second")}});
    ASSERT_EQ(Set->LegendCount, 3);
    EXPECT_EQ(Set->LegendColours[0], 0);
    EXPECT_EQ(Set->LegendTexts[0], "  two leading spaces");
    EXPECT_EQ(Set->LegendColours[1], 13);
    // "blue" in lower case names no colour and falls back to 8.
    EXPECT_EQ(Set->LegendColours[2], 8);
    EXPECT_EQ(Set->LegendTexts[2], "y");
    ASSERT_EQ(Set->GalaxyCount, 2);
    // The names would come out wrong if the reader skipped one line too many or too few after the
    // legend, since a record is found by counting lines.
    EXPECT_EQ(Set->Names[0], "First");
    EXPECT_EQ(Set->Names[1], "Second");
}

TEST_F(GalaxySetReaderTest, LegendMarkerIsCaseSensitiveAndOtherwiseLegendIsLeftAlone)
{
    // Planted so that a reset would show. Without a legend block the old count stays, so a set
    // that is read into again keeps its previous legend.
    Set->LegendCount = 2;
    Read(SetFile{.Header = {{22, "legend"}}, .Galaxies = {Galaxy("1", "2", "3", "First")}});
    EXPECT_EQ(Set->LegendCount, 2);
    ASSERT_EQ(Set->GalaxyCount, 1);
    EXPECT_EQ(Set->Names[0], "First");
}

TEST_F(GalaxySetReaderTest, LegendReachingTheEndOfTheFileEndsThere)
{
    // No "&&&" follows the rows: the end of the file closes the legend, and the set simply has no
    // galaxies.
    Read(SetFile{.Header = {{22, "Legend"}}, .Legend = {ValueLine("Red", "a"), ValueLine("Green", "b")}});
    EXPECT_EQ(Set->LegendCount, 2);
    EXPECT_EQ(Set->GalaxyCount, 0);

    // The last row counts even when no line break follows it.
    SetFile noFinalBreak{.Header = {{22, "Legend"}}, .Legend = {ValueLine("Red", "a")}};
    noFinalBreak.FinalLineBreak = false;
    Read(noFinalBreak);
    EXPECT_EQ(Set->LegendCount, 1);
}

TEST_F(GalaxySetReaderTest, EmptyLegendBlock)
{
    // An old count again, but this file does have a legend block, and an empty one must bring the
    // count down to 0.
    Set->LegendCount = 4;
    Read(SetFile{.Header = {{22, "Legend"}}, .Legend = {"&&&", ""}, .Galaxies = {Galaxy("1", "2", "3")}});
    EXPECT_EQ(Set->LegendCount, 0);
    EXPECT_EQ(Set->GalaxyCount, 1);
}

// ---- Records ----

TEST_F(GalaxySetReaderTest, RecordNamesColoursAndModes)
{
    const auto record = [](std::string name, std::string colour, std::string lineMode, std::string labelMode) {
        return GalaxyRecord{.Name = std::move(name), .Distance = "2", .Colour = std::move(colour),
                            .LineMode = std::move(lineMode), .LabelMode = std::move(labelMode)};
    };
    Read(SetFile{.Galaxies = {record("*hidden", "Default", "always", "never"),
                              record("M31   ", "blue", "Always", ""),
                              record(" M32", "DarkBlue ", "never \t", "toggle"),
                              record("", "", "", "always")}});
    ASSERT_EQ(Set->GalaxyCount, 4);
    // A name that starts with an asterisk is stored as a single space, unlike an empty name, which
    // stays empty.
    EXPECT_EQ(Set->Names[0], " ");
    EXPECT_EQ(Set->Names[1], "M31");
    EXPECT_EQ(Set->Names[2], " M32");
    EXPECT_EQ(Set->Names[3], "");
    // The default is stored as its own index and not resolved to the set's colour here; that is
    // left to whoever uses it.
    EXPECT_EQ(Set->Colours[0], DefaultPaletteIndex);
    EXPECT_EQ(Set->Colours[1], 8);
    EXPECT_EQ(Set->Colours[2], 17);
    EXPECT_EQ(Set->Colours[3], 8);
    EXPECT_EQ(Set->LineModes[0], Always);
    EXPECT_EQ(Set->LabelModes[0], Never);
    // "Always" with a capital is not recognised. Unknown and empty modes both follow the toggle,
    // while trailing blanks, as in "never \t", are cut off before comparing.
    EXPECT_EQ(Set->LineModes[1], FollowToggle);
    EXPECT_EQ(Set->LabelModes[1], FollowToggle);
    EXPECT_EQ(Set->LineModes[2], Never);
    EXPECT_EQ(Set->LabelModes[2], FollowToggle);
    EXPECT_EQ(Set->LabelModes[3], Always);
}

// ---- Positions: systems, hours, offsets, units ----

struct SystemsCase {
    const char* Name;
    CoordinateSystem Data;
    CoordinateSystem Display;
};

class Systems : public GalaxySetReaderTest, public testing::WithParamInterface<SystemsCase> {};

// Every pair of systems: the reader must turn hours into degrees for equatorial data only, and
// hand the pair and the distances to the transforms and the fit unchanged.
TEST_P(Systems, PositionsAreTheFitOfTheTransformedDirections)
{
    // Indexed with the enumeration itself, so the names must stand in the order of its values.
    const std::string names[] = {"Equatorial", "Galactic", "Supergalactic"};
    const struct {
        // 300 is also read as hours for equatorial data: 4500 degrees, which is twelve turns and a
        // half. First angles beyond one turn are accepted.
        double First, Second, Distance;
    } galaxies[] = {{1.5, 20, 3}, {13.25, -45.5, 7.5}, {300, 89, 1}, {22, 0, 12}};

    SetFile file{.Header = {{7, names[GetParam().Data]}, {8, names[GetParam().Display]}}};
    std::vector<TPoint3DDouble> expected;
    for (const auto& galaxy : galaxies) {
        // to_string writes six decimals, and these values have at most two, so the reader gets the
        // same doubles back.
        file.Galaxies.push_back(Galaxy(std::to_string(galaxy.First), std::to_string(galaxy.Second),
                                       std::to_string(galaxy.Distance)));
        const double longitude = GetParam().Data == Equatorial ? galaxy.First * 15 : galaxy.First;
        expected.push_back(DirectionToDisplayCartesian(GetParam().Data, GetParam().Display,
                                                       Direction{longitude, galaxy.Second}, galaxy.Distance));
    }
    Read(file);
    EXPECT_EQ(Set->DisplaySystem, GetParam().Display);
    // Mpc is the unit that applies here, as the test leaves both unit lines as the fixture writes
    // them.
    ExpectSameFit(*Set, *FitOf(expected, Mpc, GetParam().Display), 4);
}

INSTANTIATE_TEST_SUITE_P(
    GalaxySetReader, Systems,
    testing::Values(SystemsCase{"EquatorialToEquatorial", Equatorial, Equatorial},
                    SystemsCase{"EquatorialToGalactic", Equatorial, Galactic},
                    SystemsCase{"EquatorialToSupergalactic", Equatorial, Supergalactic},
                    SystemsCase{"GalacticToEquatorial", Galactic, Equatorial},
                    SystemsCase{"GalacticToGalactic", Galactic, Galactic},
                    SystemsCase{"GalacticToSupergalactic", Galactic, Supergalactic},
                    SystemsCase{"SupergalacticToEquatorial", Supergalactic, Equatorial},
                    SystemsCase{"SupergalacticToGalactic", Supergalactic, Galactic},
                    SystemsCase{"SupergalacticToSupergalactic", Supergalactic, Supergalactic}),
    [](const auto& info) { return std::string(info.param.Name); });

struct DirectionCase {
    const char* Name;
    std::string DataSystem;
    std::string DisplaySystem;
    std::string FirstAngle;
    double Degrees; // direction of the galaxy seen from the Sun in the fitted scene
};

class DirectionFromTheSun : public GalaxySetReaderTest, public testing::WithParamInterface<DirectionCase> {};

TEST_P(DirectionFromTheSun, FollowsTheFirstAngle)
{
    // The Sun at distance 0 is galaxy 0 and marks the origin in the fitted scene; the other galaxy
    // lies at latitude 0, so its whole direction is in the x-y plane.
    Read(SetFile{.Header = {{7, GetParam().DataSystem}, {8, GetParam().DisplaySystem}},
                 .Galaxies = {AtTheSun(), Galaxy(GetParam().FirstAngle, "0", "10")}});
    EXPECT_NEAR(DirectionDegrees(*Set, 0, 1), GetParam().Degrees, AngleTolerance);
}

// A supergalactic display is turned by 257.1 degrees about the pole: 50 gives 307.1, 200 gives
// 457.1 - 360 = 97.1, and 500 gives 757.1, which is 37.1 after two turns.
INSTANTIATE_TEST_SUITE_P(
    GalaxySetReader, DirectionFromTheSun,
    testing::Values(DirectionCase{"SixHoursAre90Degrees", "Equatorial", "Equatorial", "6", 90},
                    // A line 7 naming no system (here: not trimmed) reads as Equatorial.
                    DirectionCase{"UnknownDataSystemIsEquatorial", "Galactic ", "Equatorial", "6", 90},
                    DirectionCase{"Supergalactic50", "Supergalactic", "Supergalactic", "50", 307.1},
                    DirectionCase{"Supergalactic200", "Supergalactic", "Supergalactic", "200", 97.1},
                    DirectionCase{"Supergalactic500", "Supergalactic", "Supergalactic", "500", 397.1 - 360}),
    [](const auto& info) { return std::string(info.param.Name); });

struct UnitsCase {
    const char* Name;
    std::string DataUnit;
    std::string DisplayUnit;
};

class Units : public GalaxySetReaderTest, public testing::WithParamInterface<UnitsCase> {};

// Distances are converted only when the two units differ; equal units take them exactly as read,
// since a round trip through parsecs would change their last bits.
TEST_P(Units, DistancesReachTheFitInTheDisplayUnit)
{
    const DistanceUnit data = ParseDistanceUnit(GetParam().DataUnit);
    const DistanceUnit display = ParseDistanceUnit(GetParam().DisplayUnit);
    const struct {
        // Most of these decimals have no exact binary form, so an unneeded conversion is likely to
        // change a last bit, and the comparison for equality then catches it.
        const char *First, *Second, *Distance;
    } galaxies[] = {{"1.1", "10", "1.1"}, {"7.3", "-20", "2.3"}, {"15.7", "33", "3.7"}, {"20", "-5", "0.3"}};

    SetFile file{.Header = {{6, GetParam().DataUnit}, {9, GetParam().DisplayUnit}}};
    std::vector<TPoint3DDouble> expected;
    for (const auto& galaxy : galaxies) {
        file.Galaxies.push_back(Galaxy(galaxy.First, galaxy.Second, galaxy.Distance));
        // Converts the same text that goes into the file, so both sides begin with the same
        // double.
        double distance = std::stod(galaxy.Distance);
        if (data != display)
            distance = ConvertDistance(distance, data, display);
        expected.push_back(DirectionToDisplayCartesian(
            Equatorial, Equatorial, Direction{std::stod(galaxy.First) * 15, std::stod(galaxy.Second)}, distance));
    }
    Read(file);
    ExpectSameFit(*Set, *FitOf(expected, display, Equatorial), 4);
}

// The last case differs by a trailing space alone: "AU " is not trimmed, so it names no unit. For
// unknown units the test asks just that the reader passes on what the conversion gives.
INSTANTIATE_TEST_SUITE_P(GalaxySetReader, Units,
                         testing::Values(UnitsCase{"EqualLightYears", "ly", "ly"},
                                         UnitsCase{"EqualKiloLightYears", "kly", "kly"},
                                         UnitsCase{"KiloparsecsToParsecs", "kpc", "pc"},
                                         UnitsCase{"MegaparsecsToMillionLightYears", "Mpc", "Mly"},
                                         UnitsCase{"UnknownDataUnit", "parsec", "kpc"},
                                         UnitsCase{"UnknownDisplayUnit", "AU", "AU "}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- How a file may end ----

TEST_F(GalaxySetReaderTest, FileEndingBeforeTheRecordsGivesNoGalaxiesButStillFits)
{
    // Asks the fit itself for the caption of an empty set, so the test doesn't depend on its
    // wording.
    const std::string zeroFitCaption = FitOf({}, Mpc, Equatorial)->GridCaption;
    const SetFile afterLine22;
    const SetFile afterLegend{.Header = {{22, "Legend"}}, .Legend = {ValueLine("Red", "a"), "&&&", "skipped"}};
    for (const SetFile* file : {&afterLine22, &afterLegend}) {
        for (const bool finalBreak : {true, false}) {
            SCOPED_TRACE(finalBreak ? "with final line break" : "without final line break");
            SetFile shape = *file;
            shape.FinalLineBreak = finalBreak;
            // Planted anew for each shape: after the first read the right values are already
            // there, and a read that did nothing would pass.
            Set->GalaxyCount = 5;
            Set->GridCaption = "stale";
            Read(shape);
            EXPECT_EQ(Set->GalaxyCount, 0);
            EXPECT_EQ(Set->GridCaption, zeroFitCaption);
        }
    }
}

// A file emptied or cut inside its header says so, rather than naming a map file its missing
// line 19 would stand for.
TEST_F(GalaxySetReaderTest, AFileCutInsideItsHeaderSaysSo)
{
    std::string tenLines;
    for (int line = 1; line <= 10; ++line)
        tenLines += "line\n";
    const struct {
        std::string Text;
        std::string Message;
    } cases[] = {
        {"", "The set file \"test.txt\" is empty"},
        {"\n\n  \r\n", "The set file \"test.txt\" is empty"},
        {tenLines, "The set file \"test.txt\" ends after line 10, before its header (22 lines) is complete"},
        {tenLines + "last", "The set file \"test.txt\" ends after line 11, before its header (22 lines) is complete"},
    };
    for (const auto& [text, message] : cases) {
        // Filled again for each case, because the failure before it has cleared the set.
        FillAsIfAnotherSetWasRead();
        try {
            ReadGalaxySetFromText(text, "test.txt", Folder.Path, *Set);
            ADD_FAILURE() << "no error for: " << text;
        } catch (const CatalogueError& error) {
            EXPECT_EQ(std::string(error.what()), message);
            EXPECT_EQ(error.File(), "test.txt");
        }
        ExpectClearedAfterFailure();
    }
}

struct TextShapeCase {
    const char* Name;
    std::string LineEnd;
    bool FinalLineBreak;
    bool Bom;
    std::string Tail; // appended after the last record
};

class TextShape : public GalaxySetReaderTest, public testing::WithParamInterface<TextShapeCase> {};

// The same set read from a real file in every shape its text may take.
TEST_P(TextShape, ReadsTheSameSet)
{
    // The title ends in spaces to show that line ends are removed exactly: a carriage return left
    // behind, or too much trimmed, would change it.
    SetFile file{.Header = {{5, "Shapes  "}, {22, "Legend"}},
                 .Legend = {ValueLine("Green", "row"), "&&&", ""},
                 .Galaxies = {Galaxy("1", "2", "3", "A"), Galaxy("4", "5", "6", "B"), Galaxy("7", "8", "9", "C")}};
    file.LineEnd = GetParam().LineEnd;
    file.FinalLineBreak = GetParam().FinalLineBreak;
    const std::string path =
        Folder.Write("set.txt", (GetParam().Bom ? "\xEF\xBB\xBF" : "") + file.Text() + GetParam().Tail);
    ReadGalaxySet(path, Folder.Path, *Set);
    EXPECT_EQ(Set->Title, "Shapes  ");
    EXPECT_EQ(Set->LegendCount, 1);
    EXPECT_EQ(Set->LegendTexts[0], "row");
    ASSERT_EQ(Set->GalaxyCount, 3);
    // The third name shows that the last record was read whole, even where its final line has no
    // break.
    EXPECT_EQ(Set->Names[2], "C");
}

// The tail of the last case mixes line ends and includes a line with just a control character,
// which counts as blank too. No fourth record may start there.
INSTANTIATE_TEST_SUITE_P(
    GalaxySetReader, TextShape,
    testing::Values(TextShapeCase{"Lf", "\n", true, false, ""},
                    TextShapeCase{"CrLf", "\r\n", true, false, ""},
                    TextShapeCase{"LoneCr", "\r", true, false, ""},
                    TextShapeCase{"NoFinalBreak", "\n", false, false, ""},
                    TextShapeCase{"CrLfNoFinalBreak", "\r\n", false, false, ""},
                    TextShapeCase{"Bom", "\r\n", true, true, ""},
                    TextShapeCase{"TrailingBlankLines", "\n", true, false, "\n  \n\t\r\n\x01\n   "}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Failures ----

TEST_F(GalaxySetReaderTest, FileThatCannotBeOpenedLeavesTheSetUntouched)
{
    // A set that was filled beforehand tells "untouched" from "cleared": other failures bring the
    // counts to 0, but a file that can't be opened must leave the current set usable.
    FillAsIfAnotherSetWasRead();
    Set->Title = "Before";
    const std::string path = Folder.Path + "No Such Set.txt";
    try {
        ReadGalaxySet(path, Folder.Path, *Set);
        FAIL() << "no error";
    } catch (const CatalogueError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + path + "\". No such file or directory");
    }
    EXPECT_EQ(Set->Title, "Before");
    EXPECT_EQ(Set->GalaxyCount, 3);
    EXPECT_EQ(Set->LegendCount, 2);
    EXPECT_TRUE(Set->HasBackgroundMap);
}

struct BadNumberCase {
    const char* Name;
    GalaxyRecord Record;
    std::string Message;
    int Line; // of the bad value: the second record spans lines 36 to 45
};

class BadNumber : public GalaxySetReaderTest, public testing::WithParamInterface<BadNumberCase> {};

// The second of three records is broken: the read stops there, and nothing of it or after it
// counts.
TEST_P(BadNumber, FailsWithTheValueInTheMessage)
{
    FillAsIfAnotherSetWasRead();
    ExpectReadFails(SetFile{.Header = {{22, "Legend"}},
                            .Legend = {ValueLine("Red", "a"), "&&&", ""},
                            .Galaxies = {Galaxy("1", "2", "3"), GetParam().Record, Galaxy("1", "2", "3")}},
                    GetParam().Message, GetParam().Line);
    ExpectClearedAfterFailure();
    // The third entry still holds the planted name, so nothing after the broken record was stored.
    EXPECT_EQ(Set->Names[2], "old");
}

// The message quotes the value as it was parsed: trailing blanks are gone, a leading tab is kept.
// NaN and infinities do parse as numbers and are refused afterwards, so they have a message of
// their own.
INSTANTIATE_TEST_SUITE_P(
    GalaxySetReader, BadNumber,
    testing::Values(
        BadNumberCase{"FirstAngleWord", Galaxy("abc", "0", "1"), "'abc' is not a valid floating point value", 38},
        BadNumberCase{"SecondAngleEmpty", Galaxy("1", "", "1"), "'' is not a valid floating point value", 39},
        BadNumberCase{"DistanceCommaTrimmed", Galaxy("1", "2", "1,5  "), "'1,5' is not a valid floating point value", 40},
        BadNumberCase{"DistanceLeadingTabKept", Galaxy("1", "2", "\t1"), "'\t1' is not a valid floating point value", 40},
        BadNumberCase{"FirstAngleNan", Galaxy("NAN", "0", "1"), "'NAN' is not a finite number", 38},
        BadNumberCase{"SecondAngleInfinity", Galaxy("1", "inf", "1"), "'inf' is not a finite number", 39},
        BadNumberCase{"DistanceMinusInfinity", Galaxy("1", "2", "-INF"), "'-INF' is not a finite number", 40}),
    [](const auto& info) { return std::string(info.param.Name); });

// A value of a megabyte is quoted as a short clean excerpt: the message stays one short line.
TEST_F(GalaxySetReaderTest, HugeBadValueIsQuotedAsAnExcerpt)
{
    std::string value(1 << 20, 'x');
    // A control character early in the value, so that it falls inside the excerpt and has to be
    // replaced there.
    value[3] = '\x01';
    ExpectReadFails(SetFile{.Galaxies = {Galaxy(value, "0", "1")}},
                    "'xxx\xEF\xBF\xBD" + std::string(76, 'x') + "\xE2\x80\xA6' is not a valid floating point value",
                    25);
}

TEST_F(GalaxySetReaderTest, PartialRecordAfterTheLastFails)
{
    // Unlike a blank tail, a tail with text starts a record, and its missing lines read as empty.
    const SetFile file{.Galaxies = {Galaxy("1", "2", "3")}};
    FillAsIfAnotherSetWasRead();
    try {
        // The record stops after its name, so the first angle is the first number to be read as
        // empty, and the read fails there.
        ReadGalaxySetFromText(file.Text() + "Galaxy\n" + ValueLine("Name:", "Half") + "\n", "test.txt",
                              Folder.Path, *Set);
        FAIL() << "no error";
    } catch (const CatalogueError& error) {
        EXPECT_EQ(std::string(error.what()), "'' is not a valid floating point value");
    }
    ExpectClearedAfterFailure();
}

TEST_F(GalaxySetReaderTest, PositionThatOverflowsFailsNamingTheRecord)
{
    // 1e308 hours become an infinite number of degrees; 1e307 Gpc overflow in astronomical units.
    const struct {
        SetFile File;
        std::string Message;
    } cases[] = {
        {SetFile{.Galaxies = {Galaxy("1", "2", "3"), Galaxy("1e308", "0", "1", "Far")}},
         "The galaxy \"Far\" on lines 33 to 42 of \"test.txt\" has no finite position: its angles or distance "
         "are too large"},
        {SetFile{.Header = {{6, "Gpc"}, {9, "AU"}}, .Galaxies = {Galaxy("1", "2", "1e307", "Huge")}},
         "The galaxy \"Huge\" on lines 23 to 32 of \"test.txt\" has no finite position: its angles or distance "
         "are too large"},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(message);
        FillAsIfAnotherSetWasRead();
        // No line is passed, since the message already gives the record's range.
        ExpectReadFails(file, message);
        ExpectClearedAfterFailure();
    }
}

TEST_F(GalaxySetReaderTest, GalaxyLimit)
{
    SetFile file;
    // Exactly as many as fit: the limit itself is allowed, and the last place must be usable.
    file.Galaxies.assign(GalaxyCapacity, Galaxy("1", "2", "3"));
    file.Galaxies.back().Name = "Last";
    Read(file);
    EXPECT_EQ(Set->GalaxyCount, GalaxyCapacity);
    EXPECT_EQ(Set->Names[GalaxyCapacity - 1], "Last");

    file.Galaxies.push_back(Galaxy("1", "2", "3"));
    FillAsIfAnotherSetWasRead();
    // The number is written out, so a change of GalaxyCapacity has to be followed here and in the
    // legend test.
    ExpectReadFails(file, "Too many galaxies: the limit is 5800");
    ExpectClearedAfterFailure();
}

TEST_F(GalaxySetReaderTest, LegendLimit)
{
    SetFile file{.Header = {{22, "Legend"}}};
    // The end line and the skipped line after it are not rows, so a full legend may still be
    // closed properly.
    file.Legend.assign(GalaxyCapacity, ValueLine("Red", "row"));
    file.Legend.push_back("&&&");
    file.Legend.push_back("");
    Read(file);
    EXPECT_EQ(Set->LegendCount, GalaxyCapacity);

    // Put in front, because a row added at the back would come after the end line and not count as
    // a legend row.
    file.Legend.insert(file.Legend.begin(), ValueLine("Red", "one too many"));
    FillAsIfAnotherSetWasRead();
    ExpectReadFails(file, "Too many legend rows: the limit is 5800");
    ExpectClearedAfterFailure();
}

} // namespace
