// Runs the built nebrivanta-make-set over small tables written here, as a person would, and reads
// every set it writes with the catalogue's own reader: names, colours and legend through
// ReadGalaxySet, the angles and distances line by line as the reader takes them.
#include "catalogue/DistanceUnits.h"
#include "catalogue/GalaxySet.h"
#include "catalogue/GalaxySetReader.h"
#include "catalogue/NumberText.h"
#include "catalogue/SceneFitting.h"
#include "catalogue/TextLineReader.h"
#include "tests/fixtures/NamedRows.h"
#include "tests/fixtures/ToolRun.h"
#include "tools/TableToSet.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using testrows::PrintTo; // parameter rows print as their names

// One number serves three units. For right ascension in hours it is the strictest in effect to
// remember: 1e-7 hours are 1.5e-6 degrees, or about 0.005 arcseconds on the sky.
constexpr double ReadBackTolerance = 1e-7; // hours, degrees or the distance's unit
// Colour numbers as a set file's reader returns them. DefaultColour is no colour of its own: a
// galaxy with 18 takes the set's default, which is why it stays 18 below even when the default is
// set to green.
constexpr int Yellow = 4, Blue = 8, Red = 0, Green = 6, DefaultColour = 18;

using testtools::RunResult;

// Starts the built tool as a separate process, so the tests see what a user sees: the exit code,
// standard output and standard error. Qt needs the application object made in main for this.
RunResult RunMakeSet(const QStringList& arguments)
{
    return testtools::RunTool(QStringLiteral(MAKE_SET_TOOL_PATH), arguments);
}

// Without a line break the whole text is the first line, so empty output gives an empty string and
// the comparison fails normally.
std::string FirstLine(const QByteArray& text)
{
    const qsizetype end = text.indexOf('\n');
    return (end < 0 ? text : text.left(end)).toStdString();
}

// A folder holding one table, named so that the set lands beside it as "<name>.txt".
class TableFolder {
public:
    // EXPECT is used because ASSERT contains a return statement that a constructor does not allow.
    // A folder that could not be made is therefore recorded as a failure, and the test goes on.
    // The file is closed when the constructor ends, before the tool opens it.
    explicit TableFolder(const std::string& table, const QString& name = "galaxies.csv")
    {
        EXPECT_TRUE(Folder.isValid());
        TablePath = Folder.filePath(name);
        QFile file(TablePath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(table.data(), static_cast<qint64>(table.size()));
    }
    // Follows the tool's rule for a set without -o. completeBaseName removes just the last ending,
    // so "galaxies.csv" gives "galaxies.txt". A table that itself ends in .txt gets its own path
    // back, which the usage test makes use of.
    QString SetPath() const { return Folder.filePath(QFileInfo(TablePath).completeBaseName() + ".txt"); }
    std::string Table() const { return TablePath.toStdString(); }

    // Deletes the folder with everything in it when the object goes, so a set has to be read while
    // its TableFolder still exists.
    QTemporaryDir Folder;
    QString TablePath;
};

// Reads a set the way the viewer's library does. The second argument is the set's own folder with
// a closing slash.
std::unique_ptr<GalaxySet> ReadSet(const QString& path)
{
    auto set = std::make_unique<GalaxySet>();
    ReadGalaxySet(path.toStdString(), QFileInfo(path).absolutePath().toStdString() + "/", *set);
    return set;
}

// What the reader takes from the file itself, before any conversion: the data unit and system
// (lines 6 and 7) and the first angle, second angle and distance of every record.
struct RawSet {
    // Complements ReadSet: the tests take names, colours and titles from the GalaxySet, and the
    // numbers as they stand in the file from here.
    std::string DataUnit;
    std::string DataSystem;
    std::vector<std::array<double, 3>> Records;
};

RawSet ReadRawSet(const QString& path)
{
    const std::string text = ReadFileBytes(path.toStdString());
    TextLineReader reader(text);
    RawSet raw;
    // The header has 21 lines, and all of them must be read even though two are kept, since the
    // reader knows no other way to reach the records.
    for (int line = 1; line <= 21; ++line) {
        const std::string_view value = LineValue(reader.ReadLine());
        if (line == 6)
            raw.DataUnit = value;
        if (line == 7)
            raw.DataSystem = value;
    }
    if (reader.ReadLine().starts_with("Legend")) {
        while (TrimTrailing(SplitLabelColumn(reader.ReadLine()).Label) != "&&&") {
        }
        reader.ReadLine();
    }
    while (!reader.RemainingIsBlank()) {
        reader.ReadLine();
        reader.ReadLine();
        std::array<double, 3> numbers{};
        // A line that holds no number becomes -999. This lies outside all the expected values, so
        // the comparison fails at the right galaxy instead of the helper stopping.
        for (double& number : numbers)
            number = ParseFloat(TrimTrailing(LineValue(reader.ReadLine()))).value_or(-999);
        raw.Records.push_back(numbers);
        for (int line = 6; line <= 10; ++line)
            reader.ReadLine();
    }
    return raw;
}

// ---- Angle forms and delimiters, through the tool and back through the reader ----------------------

struct ExpectedGalaxy {
    // Where a galaxy must be found in the set file, in the units of that file. Tables that give
    // right ascension in degrees therefore have their value divided by 15 in the expectations.
    std::string Name;
    double FirstAngle;  // hours for equatorial sets, else degrees
    double SecondAngle; // degrees
    double Distance;
};

// A table, the options it is converted with, and the set that must result. Name becomes part of
// the GoogleTest name, so it has to stay free of spaces and punctuation.
struct TableCase {
    const char* Name;
    std::string Table;
    QStringList Options;
    const char* DataSystem;
    const char* DataUnit;
    std::vector<ExpectedGalaxy> Galaxies;
};

// Works on the size alone; a southern angle is negated as a whole. -Sexagesimal(72, 48, 1) is
// -72.8003, whereas passing -72 would add the minutes in the wrong direction and give -71.1997.
double Sexagesimal(double whole, double minutes, double seconds)
{
    return whole + minutes / 60 + seconds / 3600;
}

const TableCase TableCases[] = {
    {"CommaDecimalDegrees",
     "name,ra,dec,Distance (Mpc)\nM 31,10.684708,41.26875,0.78\nLMC,80.894,-69.756,0.05\n",
     {},
     "Equatorial",
     "Mpc",
     {{"M 31", 10.684708 / 15, 41.26875, 0.78}, {"LMC", 80.894 / 15, -69.756, 0.05}}},
    {"TabHoursNamedByColumn",
     "name\tra_hours\tdec_deg\tdist_kpc\nM 31\t0.712314\t41.26875\t778\n",
     {},
     "Equatorial",
     "kpc",
     {{"M 31", 0.712314, 41.26875, 778}}},
    {"SemicolonSpaces",
     "Name;RA;Dec;D [kly]\nM 31;00 42 44.3;+41 16 09;2540\nSMC;00 52 38;-72 48 01;200\n",
     {},
     "Equatorial",
     "kly",
     {{"M 31", Sexagesimal(0, 42, 44.3), Sexagesimal(41, 16, 9), 2540},
      {"SMC", Sexagesimal(0, 52, 38), -Sexagesimal(72, 48, 1), 200}}},
    {"CommaColonsQuotedCrLfWithByteOrderMark",
     "\xEF\xBB\xBFname,RAJ2000,DEJ2000,dist_mpc\r\n\"M 87, Virgo A\",12:30:49.4,+12:23:28,16.4\r\n"
     "\"The \"\"Cigar\"\"\",09:55:52.4,+69:40:47,3.5\r\n",
     {},
     "Equatorial",
     "Mpc",
     {{"M 87, Virgo A", Sexagesimal(12, 30, 49.4), Sexagesimal(12, 23, 28), 16.4},
      {"The \"Cigar\"", Sexagesimal(9, 55, 52.4), Sexagesimal(69, 40, 47), 3.5}}},
    {"TabUnitLetters",
     "name\tra\tdec\tdistance\nM 31\t00h42m44.3s\t+41d16m09s\t0.78\nNear the pole\t23h 59m "
     "59.99s\t-00d30m00s\t1\n",
     {"--distance-unit", "Mly"},
     "Equatorial",
     "Mly",
     {{"M 31", Sexagesimal(0, 42, 44.3), Sexagesimal(41, 16, 9), 0.78},
      {"Near the pole", Sexagesimal(23, 59, 59.99), -0.5, 1}}},
    {"DegreeSignsMarkedDecimalsAndUnicodeMinus",
     "name,ra,dec,distance\nA,10.5d,\xE2\x88\x92"
     "41\xC2\xB0"
     "16\xE2\x80\xB2"
     "09\xE2\x80\xB3,1\nB,0.7h,41\xC2\xB0,2\n",
     {},
     "Equatorial",
     "Mpc",
     {{"A", 0.7, -Sexagesimal(41, 16, 9), 1}, {"B", 0.7, 41, 2}}},
    {"PlainHoursByOption",
     "name,ra,dec,distance\nA,5.5,10,1\nB,23.25,-10,2\n",
     {"--ra-unit", "hours"},
     "Equatorial",
     "Mpc",
     {{"A", 5.5, 10, 1}, {"B", 23.25, -10, 2}}},
    {"GalacticDegrees",
     "name,GLON,GLAT,Distance (kpc)\nLMC,280.4652,-32.8884,50\nX,-10,05 30 00,1\n",
     {},
     "Galactic",
     "kpc",
     {{"LMC", 280.4652, -32.8884, 50}, {"X", -10, 5.5, 1}}},
    {"SupergalacticSemicolon",
     "name;SGL;SGB;dist\nA;50;-10;3\n",
     {"--distance-unit", "Mpc"},
     "Supergalactic",
     "Mpc",
     {{"A", 50, -10, 3}}},
    {"ServiceTsvWithCommentsAndRule",
     "# a catalogue service's "
     "preamble\n#\n_RAJ2000\t_DEJ2000\tMain_ID\tDist\n--------\t--------\t------\t----\n"
     "010.6847\t+41.2687\tM 31\t0.78\n",
     {"--distance-unit", "Mpc"},
     "Equatorial",
     "Mpc",
     {{"M 31", 10.6847 / 15, 41.2687, 0.78}}},
};

class MakeSetTable : public testing::TestWithParam<TableCase> {};

TEST_P(MakeSetTable, WritesEveryFieldSoThatTheReaderGetsItBack)
{
    const TableCase& expected = GetParam();
    const TableFolder folder(expected.Table);
    // Without -o the set lands beside the table, which is where SetPath looks for it.
    const RunResult run = RunMakeSet(QStringList{folder.TablePath} + expected.Options);
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();

    // The same file is read twice, since neither view is enough: GalaxySet has the names and
    // colours, and RawSet has the angles and distance before they are turned into positions.
    const std::unique_ptr<GalaxySet> set = ReadSet(folder.SetPath());
    const RawSet raw = ReadRawSet(folder.SetPath());
    EXPECT_EQ(raw.DataSystem, expected.DataSystem);
    EXPECT_EQ(raw.DataUnit, expected.DataUnit);
    EXPECT_EQ(CoordinateSystemName(set->DisplaySystem), expected.DataSystem) << "shown as the data is";
    // With no --title given, the title is the table's file name without its ending.
    EXPECT_EQ(set->Title, "galaxies");
    EXPECT_EQ(set->LegendCount, 0);
    // Both counts are asserted because the loop indexes the names, the colours and the raw records
    // by the same number.
    ASSERT_EQ(set->GalaxyCount, static_cast<int>(expected.Galaxies.size()));
    ASSERT_EQ(raw.Records.size(), expected.Galaxies.size());
    for (std::size_t i = 0; i < expected.Galaxies.size(); ++i) {
        const ExpectedGalaxy& galaxy = expected.Galaxies[i];
        SCOPED_TRACE(galaxy.Name);
        EXPECT_EQ(set->Names[i], galaxy.Name);
        // None of these tables has a class column, so the galaxies must be left with the set's
        // default colour.
        EXPECT_EQ(set->Colours[i], DefaultColour);
        EXPECT_NEAR(raw.Records[i][0], galaxy.FirstAngle, ReadBackTolerance);
        EXPECT_NEAR(raw.Records[i][1], galaxy.SecondAngle, ReadBackTolerance);
        EXPECT_NEAR(raw.Records[i][2], galaxy.Distance, ReadBackTolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, MakeSetTable, testing::ValuesIn(TableCases),
                         [](const testing::TestParamInfo<TableCase>& info) {
                             return std::string(info.param.Name);
                         });

// ---- Classes, colours and the legend ---------------------------------------------------------------

TEST(MakeSet, ClassColumnGivesEachClassAColourAndALegendRowInOrderOfAppearance)
{
    // The table holds three difficult classes besides a repeated one: E has none, F differs from B
    // only by a capital letter, and C returns to the class of A after another has come between.
    const TableFolder folder("name,ra,dec,distance,Type\n"
                             "A,1,1,1,spiral\nB,2,2,2,elliptical\nC,3,3,3,spiral\nD,4,4,4,irregular\n"
                             "E,5,5,5,\nF,6,6,6,Elliptical\n");
    const RunResult run = RunMakeSet({folder.TablePath});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const std::unique_ptr<GalaxySet> set = ReadSet(folder.SetPath());

    // Rows follow the first appearance. The empty class gets a row of its own, "(no class)", and
    // "Elliptical" stays apart from "elliptical" because classes are compared with their case.
    const std::vector<std::string> texts = {"spiral", "elliptical", "irregular", "(no class)", "Elliptical"};
    const std::vector<int> colours = {Yellow, Blue, Red, Green, ParseColourName("White")};
    ASSERT_EQ(set->LegendCount, 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(set->LegendTexts[row], texts[row]);
        EXPECT_EQ(set->LegendColours[row], colours[row]);
    }
    // One colour for each galaxy: C repeats A's yellow, E takes the fourth colour as the first
    // galaxy without a class, and F the fifth.
    const std::vector<int> galaxyColours = {Yellow, Blue, Yellow, Red, Green, ParseColourName("White")};
    ASSERT_EQ(set->GalaxyCount, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(set->Colours[i], galaxyColours[i]) << set->Names[i];

    // --no-class: one colour, no legend.
    const RunResult plain = RunMakeSet({folder.TablePath, "--no-class", "--default-colour", "green"});
    // This run writes over the set of the first one, which has already been read into memory.
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err.toStdString();
    const std::unique_ptr<GalaxySet> single = ReadSet(folder.SetPath());
    EXPECT_EQ(single->LegendCount, 0);
    // The chosen colour goes into the header, and the galaxies keep the number that refers to it.
    // Writing green into each record would look the same but would break the link to the default.
    EXPECT_EQ(single->DefaultColour, Green);
    EXPECT_EQ(single->Colours[3], DefaultColour);
}

TEST(MakeSet, OptionsReachTheHeader)
{
    const TableFolder folder("name,l,b,distance\nA,10,20,3\nB,30,-40,5\n");
    const QString output = folder.Folder.filePath("Two Galaxies.txt");
    // The list mixes "--title=..." with options whose value is the next argument. The values -2,
    // -90.5 and -12 begin with a dash and must still be taken as values. Everything is set to
    // something other than the expected default, so an option that is dropped shows up below.
    const RunResult run = RunMakeSet({folder.TablePath,
                                      "-o",
                                      output,
                                      "--title=Two of them",
                                      "--distance-unit",
                                      "kpc",
                                      "--display-system",
                                      "supergalactic",
                                      "--display-unit",
                                      "ly",
                                      "--sphere-step",
                                      "3",
                                      "--stem-step",
                                      "-2",
                                      "--label-step",
                                      "8",
                                      "--stems",
                                      "off",
                                      "--labels",
                                      "off",
                                      "--second-grid",
                                      "on",
                                      "--camera-z",
                                      "-90.5",
                                      "--grid-height",
                                      "-12"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // The summary names the data's system and unit, galactic and kpc, and not the system and unit
    // chosen for display.
    EXPECT_EQ(FirstLine(run.Out),
              "Wrote \"" + output.toStdString() + "\": 2 galaxies, 0 legend rows; Galactic, kpc");
    const std::unique_ptr<GalaxySet> set = ReadSet(output);
    EXPECT_EQ(set->Title, "Two of them");
    EXPECT_EQ(set->DisplaySystem, Supergalactic);
    // The display unit is looked for in the caption of the grid, where the viewer's reader puts
    // it.
    EXPECT_NE(set->GridCaption.find(" ly"), std::string::npos) << set->GridCaption;
    // A step option counts from the neutral size, so 3 and -2 are stored as offsets from
    // NeutralSizeStep and not as absolute steps.
    EXPECT_EQ(set->SphereStep, NeutralSizeStep + 3);
    EXPECT_EQ(set->LineStep, NeutralSizeStep - 2);
    EXPECT_EQ(set->LabelStep, NeutralSizeStep + 8);
    EXPECT_FALSE(set->LinesOn);
    EXPECT_FALSE(set->LabelsOn);
    EXPECT_TRUE(set->SecondGridOn);
    // -90.5 has an exact binary form, so the value can go to text and back and still be compared
    // without a tolerance.
    EXPECT_EQ(set->CameraZ, -90.5);
    EXPECT_EQ(set->GridHeight, -12);
    EXPECT_FALSE(QFile::exists(folder.SetPath())) << "-o names the only file written";
}

// ---- Failures --------------------------------------------------------------------------------------

struct FailureCase {
    const char* Name;
    std::string Table;
    QStringList Options;
    // 1 is for a table or a file that cannot be used, and 2 for a command line that makes no
    // sense.
    int ExitCode;
    std::string Message; // after the quoted table path; "" when the message names no table
};

TEST(MakeSet, BadRowsAndBadTablesFailNamingFileLineAndColumn)
{
    const std::string header = "name,ra,dec,distance\nGood,1,2,3\n";
    // Some places need care. A quoted name that runs over a line break is reported at the line
    // where it starts. A row that is too short counts as having an empty distance, while one with
    // a value too many is refused for its field count. Long input is cut before it is quoted: "+1"
    // and 78 zeros make 80 characters, followed by an ellipsis. A missing column has no line, so
    // its message lists the columns that are there.
    const FailureCase cases[] = {
        {"declination beyond the pole",
         header + "Bad,1,+95 00 00,3\n",
         {},
         1,
         ", line 3, column \"dec\": \"+95 00 00\" lies outside -90 to 90 degrees"},
        {"61 minutes",
         header + "Bad,00 61 00,2,3\n",
         {},
         1,
         ", line 3, column \"ra\": \"00 61 00\" is not an angle: 61 is not below 60 minutes"},
        {"right ascension past 24 hours",
         header + "Bad,25h,2,3\n",
         {},
         1,
         ", line 3, column \"ra\": \"25h\" lies outside 0 to 24 hours"},
        {"a part of four hundred digits",
         header + "Bad,1,+1" + std::string(400, '0') + " 00 01,3\n",
         {},
         1,
         ", line 3, column \"dec\": \"+1" + std::string(78, '0') +
             "\xE2\x80\xA6\" is not an angle: its first part has too many digits to be a number"},
        {"words for a distance",
         header + "Bad,1,2,far\n",
         {},
         1,
         ", line 3, column \"distance\": \"far\" is not a number"},
        {"short row", header + "Bad,1,2\n", {}, 1, ", line 3, column \"distance\": the distance is empty"},
        {"name hidden by a star",
         header + "*Bad,1,2,3\n",
         {},
         1,
         ", line 3, column \"name\": the name \"*Bad\" begins with \"*\", which a set file reads as \"show "
         "no "
         "label\""},
        {"name over two lines",
         header + "\"Two\nlines\",1,2,3\nAfter,1,2,3\n",
         {},
         1,
         ", line 3, column \"name\": the name holds a line break or another control character, which a set "
         "file cannot hold"},
        {"extra fields", header + "Bad,1,2,3,4\n", {}, 1, ", line 3: the row has 5 fields, the header 4"},
        {"unclosed quote",
         header + "\"Bad,1,2,3\n",
         {},
         1,
         ", line 3: a quoted field is never closed (a quote inside a quoted field is written twice: \"\")"},
        {"no distance column",
         "name,ra,dec\nA,1,2\n",
         {},
         1,
         " has no distance column; its columns are \"name\", \"ra\", \"dec\". Name it with "
         "--distance-column"},
        {"unknown option", header, {"--colour", "red"}, 2, ""},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.Name);
        const TableFolder folder(failure.Table);
        const RunResult run = RunMakeSet(QStringList{folder.TablePath} + failure.Options);
        EXPECT_EQ(run.ExitCode, failure.ExitCode) << run.Err.toStdString();
        // The unknown option is a usage error whose first line does not begin with the table's
        // path, so its exit code is checked and its text is not.
        if (!failure.Message.empty()) {
            EXPECT_EQ(FirstLine(run.Err), "\"" + folder.Table() + "\"" + failure.Message);
        }
        EXPECT_FALSE(QFile::exists(folder.SetPath()));
        // A failed run must not leave a half-written set or a temporary file, so the folder's
        // complete list of files is compared.
        EXPECT_EQ(QDir(folder.Folder.path()).entryList(QDir::Files), QStringList{"galaxies.csv"})
            << "nothing but the table is left behind";
    }
}

TEST(MakeSet, SkipBadRowsReportsEachSkippedRowAndWritesTheRest)
{
    const TableFolder folder("name,ra,dec,Distance (Mpc)\nA,100,2,3\nB,100,2,\nC,40,5,6\nD,x,5,6\n");
    const RunResult run = RunMakeSet({folder.TablePath, "--skip-bad-rows"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const std::string quoted = "\"" + folder.Table() + "\"";
    // Standard error is compared as a whole, which fixes the order too: the skipped rows in file
    // order, then the total. The run still ends with exit code 0.
    EXPECT_EQ(run.Err.toStdString(),
              "skipped " + quoted +
                  ", line 3, column \"Distance (Mpc)\": the distance is empty\n"
                  "skipped " +
                  quoted +
                  ", line 5, column \"ra\": \"x\" is not an angle: write a number, or "
                  "sexagesimal text such as \"00 42 44.3\", \"+41:16:09\" or \"00h42m44.3s\"\n"
                  "skipped 2 rows of 4\n");
    const std::unique_ptr<GalaxySet> set = ReadSet(folder.SetPath());
    ASSERT_EQ(set->GalaxyCount, 2);
    // The good rows keep their order and close up, so C becomes the second galaxy.
    EXPECT_EQ(set->Names[0], "A");
    EXPECT_EQ(set->Names[1], "C");
}

// A million bad rows print twenty lines and a count, and a row of a million empty fields costs
// no more than its text.
TEST(MakeSet, SkippedRowsAreListedUpToTwentyAndLongRowsStayCheap)
{
    // The good row is followed by a million empty fields. They must count as absent, or the row
    // would be refused for its field count and no galaxy would be left.
    std::string table = "name,ra,dec,Distance (Mpc)\nGood,1h,2,3" + std::string(1'000'000, ',') + "\n";
    for (int row = 0; row < 30; ++row)
        table += "Bad" + std::to_string(row) + ",1h,2,far\n";
    const TableFolder folder(table);
    const RunResult run = RunMakeSet({folder.TablePath, "--skip-bad-rows"});
    // The output is cut to 2000 bytes in the failure message, because a tool that listed long rows
    // in full could flood the log.
    ASSERT_EQ(run.ExitCode, 0) << run.Err.left(2000).toStdString();
    // Trimming removes the last line break, which would otherwise give an empty element at the
    // end. The 22 lines are 20 listed rows, one line for the 10 that are not listed, and the
    // total.
    const QList<QByteArray> lines = run.Err.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 22);
    EXPECT_TRUE(lines[19].contains("line 22, column \"Distance (Mpc)\": \"far\" is not a number"));
    EXPECT_EQ(lines[20], "... and 10 more skipped rows, not listed");
    EXPECT_EQ(lines[21], "skipped 30 rows of 31");
    EXPECT_EQ(ReadSet(folder.SetPath())->GalaxyCount, 1);
}

// Makes rows that are all valid, whatever their number: right ascension runs from 0 to 23 hours,
// declination from -85 to 84 degrees and distance from 1 to 50. The pattern of distances is what
// the test of --nearest calculates with.
std::string TableOfRows(int rows)
{
    std::string table = "name,ra,dec,distance\n";
    for (int row = 0; row < rows; ++row)
        table += "G" + std::to_string(row) + "," + std::to_string(row % 24) + "h," +
                 std::to_string(row % 170 - 85) + "," + std::to_string(1 + row % 50) + "\n";
    return table;
}

TEST(MakeSet, HoldsAtMostTheViewersGalaxyCapacity)
{
    // The capacity itself must still fit; the table after this one has a single row more. The pair
    // together fixes the limit on both sides.
    const TableFolder full(TableOfRows(GalaxyCapacity));
    const RunResult fits = RunMakeSet({full.TablePath});
    ASSERT_EQ(fits.ExitCode, 0) << fits.Err.toStdString();
    EXPECT_EQ(ReadSet(full.SetPath())->GalaxyCount, GalaxyCapacity);
    // No option asked for this: the tool chooses it by the number of galaxies.
    EXPECT_FALSE(ReadSet(full.SetPath())->LabelsOn) << "labels start off for a large set";

    const TableFolder over(TableOfRows(GalaxyCapacity + 1));
    const RunResult fails = RunMakeSet({over.TablePath});
    EXPECT_EQ(fails.ExitCode, 1);
    EXPECT_EQ(FirstLine(fails.Err), "\"" + over.Table() +
                                        "\" holds 5801 galaxies, more than a set can hold: "
                                        "the limit is 5800. Split the table into several sets");
    EXPECT_FALSE(QFile::exists(over.SetPath()));

    // With --skip-bad-rows more rows are read, but not without end.
    const TableFolder huge(TableOfRows(static_cast<int>(SkipBadRowsReadLimit) + 1));
    // These rows are all good, so nothing would be skipped. The limit applies to the rows read,
    // and the message gives it as 116000, which is 20 times the 5800 galaxies of a set.
    const RunResult refused = RunMakeSet({huge.TablePath, "--skip-bad-rows"});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_EQ(FirstLine(refused.Err), "\"" + huge.Table() + "\" holds 116001 rows; with --skip-bad-rows at most "
                                                             "116000 are read. Split the table into several sets");
}

// The set is written through a link and never through a name planted beside it; what is not a
// regular file is refused.
TEST(MakeSet, OutputIsReplacedWholeAndOnlyAsARegularFile)
{
    const TableFolder folder("name,ra,dec,Distance (Mpc)\nA,1,2,3\n");
    const QString target = folder.Folder.filePath("target.txt");
    const QString link = folder.Folder.filePath("link.txt");
    const QString planted = folder.Folder.filePath("planted.txt");
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(target).open(QIODevice::WriteOnly);
    QFile(planted).open(QIODevice::WriteOnly);
    // Owner read and write is mode 0600, narrower than the usual default for new files, so a
    // target that was replaced by a new file with default permissions would be noticed.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    // The link's target is a relative name, which is resolved from the folder of the link.
    ASSERT_TRUE(QFile::link("target.txt", link));
    // The names the old tool wrote through: a link there must change nothing.
    ASSERT_TRUE(QFile::link("planted.txt", link + ".partial"));
    ASSERT_TRUE(QFile::link("planted.txt", folder.SetPath() + ".partial"));

    const RunResult run = RunMakeSet({folder.TablePath, "-o", link});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // Writing through a link has two sides: the link must still be one, and the set must have
    // arrived in the file it points to.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadSet(target)->Names[0], "A");
    // The word struct is needed because stat is also the name of the function called on the next
    // line.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
    // The mask takes off the file type and keeps the permission bits together with the set-id and
    // sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0600u) << "the target keeps its permissions";
    // The planted file was created empty, so any size above zero would mean that the tool had
    // written through one of the two ".partial" links.
    EXPECT_EQ(QFileInfo(planted).size(), 0);

    const QString pipe = folder.Folder.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Hidden and System entries are included so that pipes and temporary files beginning with a
    // dot are in the list. It is taken after the pipe is made and compared again at the end.
    const QStringList before = QDir(folder.Folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    // Two kinds of output that are no regular file: a pipe, and a folder written with a closing
    // slash.
    for (const QString& output : {pipe, folder.Folder.path() + "/"}) {
        const RunResult refused = RunMakeSet({folder.TablePath, "-o", output});
        EXPECT_EQ(refused.ExitCode, 1);
        EXPECT_TRUE(FirstLine(refused.Err).starts_with("Cannot write the set file \"" + output.toStdString() + "\": "))
            << refused.Err.toStdString();
    }
    // Replacing the pipe by renaming a finished file over it would leave a regular file under this
    // name.
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile()) << "the pipe is still a pipe";
    EXPECT_EQ(QDir(folder.Folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
}

// A set the viewer would refuse is reported at the table's line, and nothing is written.
TEST(MakeSet, AReadBackFailureNamesTheTableLine)
{
    // The number 1e300 is a valid double, so the row itself parses. One Gpc is about 2.06e14 AU,
    // so shown in AU the distance would be about 2e314, above the largest double, and the failure
    // comes when the set is read back.
    const TableFolder folder("name,ra,dec,Distance (Gpc)\nA,1,2,3\nHuge,1,2,1e300\n");
    const RunResult run = RunMakeSet({folder.TablePath, "--display-unit", "AU", "--ra-unit", "hours"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(FirstLine(run.Err), "The set \"" + folder.SetPath().toStdString() + "\" made from \"" + folder.Table() +
                                      "\", line 3 (galaxy \"Huge\") does not read back as written: The galaxy "
                                      "\"Huge\" on lines 33 to 42 of \"" + folder.SetPath().toStdString() +
                                      "\" has no finite position: its angles or distance are too large");
    EXPECT_EQ(QDir(folder.Folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"galaxies.csv"});
}

TEST(MakeSet, HelpExplainsAndBadUsageGivesTheUsageLine)
{
    // Help that was asked for is a success and goes to standard output, whereas the usage line
    // after a mistake goes to standard error with exit code 2.
    const RunResult help = RunMakeSet({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_EQ(FirstLine(help.Out), "usage: nebrivanta-make-set TABLE [-o SET.txt] [options]");
    EXPECT_TRUE(help.Out.contains("Example")) << help.Out.toStdString();

    // The table is called galaxies.txt, so the default name of its set is the table itself. The
    // second misuse below is this collision: naming only the table must be refused as a usage
    // error.
    const TableFolder folder("name\tra\tdec\tdistance\nA\t1\t2\t3\n", "galaxies.txt");
    const QStringList misuses[] = {{}, {folder.TablePath}, {folder.TablePath, "--stems", "maybe"}};
    for (const QStringList& arguments : misuses) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const RunResult run = RunMakeSet(arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_TRUE(run.Err.contains("usage: nebrivanta-make-set TABLE [-o SET.txt] [options]"));
    }
    // Reads the table back after all the runs. If one of them had written the set under its
    // default name, the file would no longer begin with the header.
    QFile table(folder.TablePath);
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    EXPECT_TRUE(table.readAll().startsWith("name\tra")) << "the table is never overwritten";
}

// ---- Tables as services and astropy write them ------------------------------------------------------
//
// Each example opens without options, and every galaxy lands where the file's own numbers put it:
// the expected places are worked out here from the file's bytes with plain formulas, apart from the
// tool and its library.

constexpr double SpeedOfLight = 299792.458; // km/s
constexpr double HubbleConstant = 70;       // km/s/Mpc, the tool's default

// A file that cannot be opened is recorded as a failure and gives empty bytes, so the expectation
// functions below return an empty or short list, or zero values, and the comparison fails after
// it.
QByteArray FixtureBytes(const QString& name)
{
    QFile file(QStringLiteral(TABLE_FIXTURES_DIRECTORY) + "/" + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Starts with one field, so "a,,b" gives three fields and an empty line gives one. Quotes are
// dropped but do not protect anything: a delimiter inside quotes still splits, so this suits just
// those fixtures whose quoted fields contain none.
std::vector<std::string> SplitOn(const std::string& line, char delimiter)
{
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == delimiter)
            fields.emplace_back();
        else if (c != '"')
            fields.back() += c;
    }
    return fields;
}

// "00 42 44.328" or "+41 16 08.40": whole, minutes and seconds, with the sign of the text.
double SexagesimalText(const std::string& text)
{
    // The sign is taken from the text and not from the first number, because "-00 30 00" would be
    // read as minus zero, and the sign would be lost in the sum.
    double whole = 0, minutes = 0, seconds = 0;
    EXPECT_EQ(std::sscanf(text.c_str(), "%lf %lf %lf", &whole, &minutes, &seconds), 3) << text;
    const double magnitude = std::fabs(whole) + minutes / 60 + seconds / 3600;
    return text.find('-') != std::string::npos ? -magnitude : magnitude;
}

double BigEndianDouble(const QByteArray& bytes, qsizetype offset)
{
    std::uint64_t bits = 0;
    // Puts the eight bytes together with the most significant first, whatever order the machine
    // uses. The cast to unsigned char is needed: where char is signed, a byte such as 0xC0 would
    // be widened to a negative number and set all the bits above it. The caller must make sure
    // that eight bytes follow the offset.
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | static_cast<unsigned char>(bytes[offset + i]);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A fixture and a function that works out its galaxies independently. LeftOut and the length of
// Expected's list must add up to the eight rows of the file.
struct ExampleTable {
    const char* Name;
    QString File;
    const char* DataUnit;
    std::vector<ExpectedGalaxy> (*Expected)();
    std::size_t LeftOut; // rows that give no distance
};

std::vector<ExpectedGalaxy> VizierExpected()
{
    std::vector<ExpectedGalaxy> galaxies;
    int row = 0;
    for (const QByteArray& line : FixtureBytes("vizier-example.tsv").split('\n')) {
        // The order of the conditions matters: row is counted up only when the line is neither
        // empty nor a comment, so the first three lines that count are skipped wherever the
        // comments stand.
        if (line.isEmpty() || line.startsWith('#') || ++row <= 3) // header, units, dashes
            continue;
        // The fields are right ascension, declination, name, type and distance. The right
        // ascension is in hours already and is not divided by 15.
        const std::vector<std::string> f = SplitOn(line.toStdString(), '\t');
        galaxies.push_back({f[2], SexagesimalText(f[0]), SexagesimalText(f[1]), std::stod(f[4])});
    }
    return galaxies;
}

std::vector<ExpectedGalaxy> NedExpected()
{
    std::vector<ExpectedGalaxy> galaxies;
    const QList<QByteArray> lines = FixtureBytes("ned-example.csv").split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const std::vector<std::string> f = SplitOn(lines[i].toStdString(), ',');
        const double redshift = std::stod(f[6]);
        // This table has redshifts and no distances, so the Hubble law gives them: z = 0.001 is
        // 299.79 / 70, or 4.28 Mpc. NGC 224 approaches us with z = -0.001001, which would give a
        // negative distance, so rows like it are left out.
        if (redshift > 0)
            galaxies.push_back({f[1], std::stod(f[2]) / 15, std::stod(f[3]), SpeedOfLight * redshift / HubbleConstant});
    }
    return galaxies;
}

std::vector<ExpectedGalaxy> TabledataExpected()
{
    std::vector<ExpectedGalaxy> galaxies;
    std::vector<std::string> cells;
    const std::string text = FixtureBytes("votable-tabledata-example.vot").toStdString();
    // Collects the cells of the whole document in one list, without looking at the rows. This
    // relies on the fixture writing each cell as <TD>...</TD>: one written as <TD/> would be
    // missed and shift all that follow.
    for (std::size_t at = text.find("<TD>"); at != std::string::npos; at = text.find("<TD>", at + 1))
        cells.push_back(text.substr(at + 4, text.find("</TD>", at) - at - 4));
    // Six cells make a row: name, right ascension in degrees, declination, distance, morphology
    // and magnitude. The condition leaves out an incomplete group at the end.
    for (std::size_t i = 0; i + 6 <= cells.size(); i += 6)
        galaxies.push_back({cells[i], std::stod(cells[i + 1]) / 15, std::stod(cells[i + 2]), std::stod(cells[i + 3])});
    return galaxies;
}

// BINARY2 rows: a flag byte, ID (8 UCS-2 characters), RA, Dec, distance (doubles), morphology (3
// characters), magnitude (double).
std::vector<ExpectedGalaxy> Binary2Expected()
{
    const QByteArray text = FixtureBytes("votable-binary2-example.vot");
    // The data begin after the bracket that closes the STREAM tag, so the tag's attributes do not
    // matter.
    const qsizetype start = text.indexOf('>', text.indexOf("<STREAM")) + 1;
    const QByteArray stream = QByteArray::fromBase64(text.mid(start, text.indexOf("</STREAM>") - start).trimmed());
    // 55 bytes. The flag byte shifts everything by one, so the name is at 1, right ascension at
    // 17, declination at 25 and distance at 33, the offsets used below. The flags themselves are
    // not looked at.
    constexpr int RowBytes = 1 + 16 + 8 + 8 + 8 + 6 + 8;
    std::vector<ExpectedGalaxy> galaxies;
    for (qsizetype row = 0; row + RowBytes <= stream.size(); row += RowBytes) {
        std::string name;
        // The characters are two bytes each with the high byte first, and this takes the low one,
        // which is enough for plain ASCII names. A zero ends a name shorter than eight characters.
        for (int c = 0; c < 8 && stream[row + 1 + 2 * c + 1] != '\0'; ++c)
            name += stream[row + 1 + 2 * c + 1];
        galaxies.push_back({name, BigEndianDouble(stream, row + 17) / 15, BigEndianDouble(stream, row + 25),
                            BigEndianDouble(stream, row + 33)});
    }
    return galaxies;
}

// The rows after two header records of 2880 bytes: ID (8 characters), RA, Dec, distance in kpc
// (doubles), morphology (3 characters), magnitude (double).
// astropy's space-separated ECSV: after the "#" header and the names line, a quoted name, then right
// ascension (hourangle), declination and distance (kpc).
std::vector<ExpectedGalaxy> EcsvExpected()
{
    std::vector<ExpectedGalaxy> galaxies;
    for (const QByteArray& line : FixtureBytes("ecsv-space-example.ecsv").split('\n')) {
        // The names in this fixture are quoted, which tells the data rows from the header and the
        // line of column names.
        if (!line.startsWith('"'))
            continue;
        const qsizetype close = line.indexOf('"', 1);
        // Skips the closing quote and the space after it. The name has been taken out beforehand
        // because it contains spaces itself, and SplitOn would divide it.
        const std::vector<std::string> f = SplitOn(line.mid(close + 2).toStdString(), ' ');
        // The right ascension is in hour angles already, so it goes in unchanged.
        galaxies.push_back({line.mid(1, close - 1).toStdString(), std::stod(f[0]), std::stod(f[1]), std::stod(f[2])});
    }
    return galaxies;
}

std::vector<ExpectedGalaxy> FitsExpected()
{
    const QByteArray bytes = FixtureBytes("fits-example.fits");
    // 8 bytes for the name, three doubles of 8, 3 for the morphology and 8 for the magnitude. FITS
    // puts the fields next to each other without padding, so 43 needs no rounding up.
    constexpr int RowBytes = 43;
    std::vector<ExpectedGalaxy> galaxies;
    for (int row = 0; row < 8; ++row) {
        const qsizetype at = 2 * 2880 + row * RowBytes;
        // FITS fills short strings with spaces or zero bytes, and both have to go before the name
        // can be compared. The offsets count from the start of the row: right ascension at 8,
        // declination at 16, distance at 24.
        galaxies.push_back({bytes.mid(at, 8).trimmed().replace('\0', "").toStdString(), BigEndianDouble(bytes, at + 8) / 15,
                            BigEndianDouble(bytes, at + 16), BigEndianDouble(bytes, at + 24)});
    }
    return galaxies;
}

// The unit is the one the table uses, so the FITS and ECSV sets stay in kpc. The NED set is in Mpc
// because its distances come from the Hubble law. It is also the one table that loses rows, three
// of eight.
const ExampleTable ExampleTables[] = {
    {"VizierTsv", "vizier-example.tsv", "Mpc", VizierExpected, 0},
    {"NedCsv", "ned-example.csv", "Mpc", NedExpected, 3},
    {"VoTableTabledata", "votable-tabledata-example.vot", "Mpc", TabledataExpected, 0},
    {"VoTableBinary2", "votable-binary2-example.vot", "Mpc", Binary2Expected, 0},
    {"FitsTable", "fits-example.fits", "kpc", FitsExpected, 0},
    {"EcsvSpaceSeparated", "ecsv-space-example.ecsv", "kpc", EcsvExpected, 0},
};

class MakeSetExample : public testing::TestWithParam<ExampleTable> {};

TEST_P(MakeSetExample, OpensWithoutOptionsAndPlacesEveryGalaxy)
{
    const ExampleTable& example = GetParam();
    const QByteArray bytes = FixtureBytes(example.File);
    // The fixture is copied to a temporary folder under its own name: the ending is kept for the
    // tool, and the set is written there and not among the fixtures.
    const TableFolder folder(bytes.toStdString(), example.File);
    const RunResult run = RunMakeSet({folder.TablePath});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();

    const std::vector<ExpectedGalaxy> expected = example.Expected();
    // Checks the test's own reading before the tool is judged by it. A helper that found too few
    // rows would otherwise make the comparison look better than it is.
    ASSERT_EQ(expected.size(), 8 - example.LeftOut) << "the independent reading";
    const std::unique_ptr<GalaxySet> set = ReadSet(folder.SetPath());
    const RawSet raw = ReadRawSet(folder.SetPath());
    EXPECT_EQ(raw.DataSystem, "Equatorial");
    EXPECT_EQ(raw.DataUnit, example.DataUnit);
    ASSERT_EQ(raw.Records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(set->Names[i], expected[i].Name);
        EXPECT_NEAR(raw.Records[i][0], expected[i].FirstAngle, ReadBackTolerance);
        EXPECT_NEAR(raw.Records[i][1], expected[i].SecondAngle, ReadBackTolerance);
        EXPECT_NEAR(raw.Records[i][2], expected[i].Distance, ReadBackTolerance);
    }
    if (example.LeftOut > 0) {
        // The user must learn that rows were dropped and why the distances are not the table's
        // own. The count goes to standard error, and the method goes into the title, where 5 of 5
        // refers to the galaxies that were kept.
        EXPECT_TRUE(run.Err.contains("left out " + QByteArray::number(example.LeftOut) + " rows of 8 without a distance"))
            << run.Err.toStdString();
        EXPECT_TRUE(set->Title.ends_with("(5 of 5 galaxies placed by the Hubble law (H0 = 70 km/s/Mpc))")) << set->Title;
    }
}

INSTANTIATE_TEST_SUITE_P(Services, MakeSetExample, testing::ValuesIn(ExampleTables),
                         [](const testing::TestParamInfo<ExampleTable>& info) { return std::string(info.param.Name); });

TEST(MakeSet, NearestKeepsTheNearestOfALongTableAndSaysHowManyWereLeftOut)
{
    // 6000 rows, 200 above the capacity. The first run shows that the tool does not shorten a
    // table by itself; it takes --nearest to allow it.
    const TableFolder folder(TableOfRows(GalaxyCapacity + 200));
    const RunResult fails = RunMakeSet({folder.TablePath});
    EXPECT_EQ(fails.ExitCode, 1);
    EXPECT_TRUE(fails.Err.contains("the limit is 5800")) << fails.Err.toStdString();

    const RunResult run = RunMakeSet({folder.TablePath, "--nearest"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("left out 200 rows: only the 5800 nearest galaxies fit in a set")) << run.Err.toStdString();
    const RawSet raw = ReadRawSet(folder.SetPath());
    ASSERT_EQ(raw.Records.size(), static_cast<std::size_t>(GalaxyCapacity));
    // TableOfRows gives distances 1 to 50 in turn, 120 rows each: the 200 left out are the 120 at 50
    // and 80 of those at 49.
    const auto at = [&](double distance) {
        // The exact comparison works because the distances are whole numbers, which pass through
        // the set's text unchanged.
        return std::count_if(raw.Records.begin(), raw.Records.end(),
                             [&](const std::array<double, 3>& record) { return record[2] == distance; });
    };
    EXPECT_EQ(at(50), 0);
    EXPECT_EQ(at(49), 40);
    EXPECT_EQ(at(1), 120);
}

TEST(MakeSet, HelpListsEveryFormatWithAnExample)
{
    const RunResult help = RunMakeSet({"--help"});
    ASSERT_EQ(help.ExitCode, 0);
    // One or two words for each form of table, taken from its example in the help, and the options
    // a user needs for distances. The loop names the word that is missing.
    for (const char* text : {"Delimited text (.csv", "VizieR", "NED-style CSV", "VOTable 1.1 to 1.4", "<FIELD name=",
                             "FITS (.fits", "TTYPE4", "ECSV (.ecsv", "hourangle", "--nearest", "--hubble-constant",
                             "--redshift-column"})
        EXPECT_TRUE(help.Out.contains(text)) << text;
}

} // namespace

// The tests below this function run as well: GoogleTest registers a test when its file's static
// objects are set up, before main begins.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv); // QProcess needs an application object
    // Removes GoogleTest's own flags, such as --gtest_filter, from the arguments. The application
    // object was made before it and lives until the tests have finished.
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

// ---- Frames and distances from redshift, against astropy -----------------------------------------------

constexpr double AstropyAgreement = 1e-6; // degrees

// The rows of an astropy fixture's CSV, each split at its commas, without the header.
std::vector<QStringList> AstropyRows(const char* name)
{
    QFile file(QStringLiteral(ASTROPY_FIXTURES_DIRECTORY "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    std::vector<QStringList> rows;
    // Drops the line with the column names. The fields are addressed by number from here on, so
    // the order of the fixture's columns matters. The split knows no quotes, so a value must not
    // contain a comma.
    file.readLine();
    while (!file.atEnd())
        rows.push_back(QString::fromUtf8(file.readLine().trimmed()).split(','));
    return rows;
}

// A J2000 table shown across the equatorial turn is written in its display system, at astropy's
// coordinates: the set file's own 1950 frame would put it up to 0.7 degrees off. Between galactic
// and supergalactic a set file turns as astropy does, so such a set keeps its data as given.
TEST(MakeSet, ATableShownInAnotherSystemIsWrittenThereByItsOwnFrame)
{
    const std::vector<QStringList> expected = AstropyRows("j2000-galaxies-expected.csv");
    ASSERT_EQ(expected.size(), 4u);
    // The expected file has the longitude and latitude of a system side by side: columns 1 and 2
    // are galactic, 3 and 4 supergalactic. The latitude is taken as Longitude + 1.
    const struct {
        const char* Display;
        const char* DataSystem;
        int Longitude; // column of expected
    } displays[] = {{"galactic", "Galactic", 1}, {"supergalactic", "Supergalactic", 3}};
    for (const auto& display : displays) {
        SCOPED_TRACE(display.Display);
        QTemporaryDir folder;
        const QString output = folder.filePath("j2000.txt");
        // The table is read straight from the fixtures, so -o is needed to put the set in the
        // temporary folder.
        const RunResult run = RunMakeSet({QStringLiteral(ASTROPY_FIXTURES_DIRECTORY "/j2000-galaxies.vot"), "-o", output,
                                          "--display-system", display.Display});
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        // The frame must come from the file's own COOSYS, and the tool has to say so, because the
        // user gave no frame on the command line.
        EXPECT_TRUE(run.Out.contains("Frame: FK5 (J2000), by COOSYS \"J2000\" (eq_FK5 J2000)\n")) << run.Out.toStdString();
        EXPECT_TRUE(run.Err.contains("turned from the table's FK5 (J2000) ones")) << run.Err.toStdString();
        const RawSet raw = ReadRawSet(output);
        // The table is equatorial. Finding the display system here shows that the positions were
        // turned before writing and were not left for the set's reader to turn.
        EXPECT_EQ(raw.DataSystem, display.DataSystem);
        ASSERT_EQ(raw.Records.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(raw.Records[i][0], expected[i][display.Longitude].toDouble(), AstropyAgreement);
            EXPECT_NEAR(raw.Records[i][1], expected[i][display.Longitude + 1].toDouble(), AstropyAgreement);
        }
        // A lambda called on the spot, so that the text can be const and the file is closed again
        // before the checks.
        const QByteArray text = [&] {
            QFile file(output);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            return file.readAll();
        }();
        EXPECT_TRUE(text.contains("\nXML line ")) << "the record's note names the table's place as it is spelt";
        EXPECT_TRUE(text.contains("; positions FK5 (J2000), by COOSYS")) << "the free lines say the frame";
    }

    const TableFolder galactic("name,l,b,distance\nA,10,20,3\n");
    // The opposite case: galactic data shown as supergalactic must keep "Galactic" as their system
    // in the file.
    const RunResult run = RunMakeSet({galactic.TablePath, "--display-system", "supergalactic"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(ReadRawSet(galactic.SetPath()).DataSystem, "Galactic");
}

// Distances from redshift by the method asked for, as astropy's FlatLambdaCDM gives them; the
// Hubble law past z = 0.1 is warned about on standard error.
TEST(MakeSet, RedshiftsGiveTheDistanceAskedFor)
{
    // Zero means not found. If the fixture had no row for these three values, the assertion after
    // the loop would stop the test instead of comparing with zero.
    double comoving = 0, luminosity = 0;
    for (const QStringList& row : AstropyRows("distances.csv"))
        if (row[0] == "67.66" && row[1] == "0.30966" && row[2] == "0.5") {
            comoving = row[3].toDouble();
            luminosity = row[4].toDouble();
        }
    ASSERT_GT(comoving, 0);
    const TableFolder folder("name,ra,dec,z\nFar,10,20,0.5\n");
    // For the same redshift the Hubble law gives 0.5 * 299792.458 / 67.66, or about 2215.4 Mpc. In
    // a flat universe the luminosity distance is 1 + z times the comoving one, here 1.5 times, so
    // a mix-up of the two methods cannot pass.
    const struct {
        const char* Method;
        double Distance; // Mpc
        const char* Title;
    } cases[] = {
        {"hubble", 0.5 * SpeedOfLight / 67.66, "galaxies (1 of 1 galaxy placed by the Hubble law (H0 = 67.66 km/s/Mpc))"},
        {"comoving", comoving,
         "galaxies (1 of 1 galaxy placed at their comoving distance (flat \u039BCDM, H0 = 67.66 km/s/Mpc, "
         "\u03A9m = 0.30966))"},
        {"luminosity", luminosity,
         "galaxies (1 of 1 galaxy placed at their luminosity distance (flat \u039BCDM, H0 = 67.66 km/s/Mpc, "
         "\u03A9m = 0.30966))"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.Method);
        // The Hubble constant and the matter density are given in all three runs, also to the
        // Hubble law, which has no use for the density. Each run writes over the set of the one
        // before.
        const RunResult run = RunMakeSet({folder.TablePath, "--redshift-distance", expected.Method, "--hubble-constant",
                                          "67.66", "--omega-m=0.30966"});
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        const RawSet raw = ReadRawSet(folder.SetPath());
        ASSERT_EQ(raw.Records.size(), 1u);
        // The tolerance is relative because the distances are in the thousands: at 2215 Mpc it is
        // about 0.002 Mpc.
        EXPECT_NEAR(raw.Records[0][2], expected.Distance, 1e-6 * expected.Distance);
        EXPECT_EQ(ReadSet(folder.SetPath())->Title, expected.Title);
        // Comparing two truth values checks both directions: the warning must come with the Hubble
        // law and must be absent for the other two methods, which remain valid at z = 0.5.
        EXPECT_EQ(run.Err.contains("warning: 1 galaxy was placed by the Hubble law beyond z = 0.1"),
                  std::string(expected.Method) == "hubble")
            << run.Err.toStdString();
    }
    // Values outside what an option accepts are usage errors. A matter density of 0 is refused as
    // well as one above 1, and "galactic" is a coordinate system but no frame.
    for (const QStringList& misuse : {QStringList{"--redshift-distance", "far"}, QStringList{"--omega-m", "1.5"},
                                      QStringList{"--omega-m", "0"}, QStringList{"--frame", "galactic"}}) {
        SCOPED_TRACE(misuse.join(' ').toStdString());
        const RunResult run = RunMakeSet(QStringList{folder.TablePath} + misuse);
        EXPECT_EQ(run.ExitCode, 2);
        // The message is compared up to "is not", since the rest depends on the option. It must
        // begin with the tool's name, the option and the value as typed.
        EXPECT_TRUE(run.Err.startsWith(("nebrivanta-make-set: " + misuse[0] + ": \"" + misuse[1] + "\" is not").toUtf8()))
            << run.Err.toStdString();
    }
}

} // namespace
