// Reading a set from a catalogue table: each format as services and astropy write it opens with
// every column kept and says what it read, a .txt file is a table only when it is no set file, a
// table longer than a set opens with the nearest galaxies and counts the rest, and a table whose
// columns cannot be found opens with the columns remembered for it.
#include "catalogue/CatalogueError.h"
#include "tables/ColumnRoles.h"
#include "tests/fixtures/NamedRows.h"
#include "tests/fixtures/SetFileText.h"
#include "viewer/model/ColumnChoices.h"
#include "viewer/model/SetSource.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The expected right ascensions below are written to six or nine decimals, so the comparison has
// to allow for their rounding.
constexpr double AngleTolerance = 1e-7; // hours and degrees

// TABLE_FIXTURES_DIRECTORY has to be a macro that holds a string literal: it is joined to "/"
// while compiling, which a variable could not be.
QString TableFixture(const char* name)
{
    return QStringLiteral(TABLE_FIXTURES_DIRECTORY "/") + QLatin1String(name);
}

class TableSourceTest : public ::testing::Test {
public:
    // Truncation lets a test write the same name again and again, with nothing left of the longer
    // text before. The QFile closes as it goes out of scope, so the bytes are on disk before the
    // caller reads the path returned.
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return file.fileName();
    }
    TReadSet Read(const QString& file) const { return ReadSet(file, Folder.path() + "/"); }

    // Each test gets a fixture object of its own, so the folder starts empty and goes with its
    // files when the test ends.
    QTemporaryDir Folder;
};

struct FormatRow {
    const char* Name;
    const char* File;
    int Galaxies;
    int Columns;
    std::string FirstName;
    double FirstRightAscension; // hours
    // Distances are compared in the file's own unit: NGC 224 is 0.78 in some fixtures and 780 in
    // others, and neither is converted first.
    double FirstDistance;       // as read (the redshift before the velocity by the Hubble law)
    std::string ExtraLine;      // one Ctrl+C line of the first galaxy, of a column no role took
    std::string LeftOut;        // the start of what was left out, "" for nothing
};

TEST_F(TableSourceTest, EachFormatOpensAsASetWithEveryColumnKept)
{
    // Right ascensions given in degrees come out in hours: 0.712313333 h is 10.6847 degrees / 15.
    // The NED row has its distance worked out from the redshift: 0.000811 * 299792.458 / 70 is
    // about 3.4733.
    const FormatRow rows[] = {
        {"VizieR TSV with units row", "vizier-example.tsv", 8, 6, "NGC 224", 0.712313333, 0.78, "BT\t4.36\n",
         ""},
        {"NED CSV, Hubble law", "ned-example.csv", 5, 17, "NGC 0253", 0.792533333, 0.000811 * 299792.458 / 70,
         "Magnitude and Filter\t8.0g\n", "3 rows left out"},
        {"VOTable TABLEDATA", "votable-tabledata-example.vot", 8, 6, "NGC 224", 0.712313333, 0.78,
         "Btot\t4.36\n", ""},
        {"VOTable BINARY2", "votable-binary2-example.vot", 8, 6, "NGC 224", 0.712313333, 0.78, "Btot\t4.36\n",
         ""},
        {"FITS binary table", "fits-example.fits", 8, 6, "NGC 224", 0.712313333, 780, "Btot\t4.36\n", ""},
        {"ECSV, hourangle and kpc", "ecsv-space-example.ecsv", 8, 5, "NGC 224", 0.712313, 780, "dist\t780.0\n", ""},
    };
    for (const FormatRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const TReadSet read = Read(TableFixture(row.File));
        // These two are ASSERTs because the lines after them dereference the set and its table. A
        // failure here ends the whole test, so the formats further down are then not tried.
        ASSERT_TRUE(read.Set);
        ASSERT_TRUE(read.Table.FromTable());
        EXPECT_EQ(read.Set->GalaxyCount, row.Galaxies);
        EXPECT_EQ(read.Set->Names[0], row.FirstName);
        EXPECT_NEAR(read.Set->RecordsAsRead[0].FirstAngle, row.FirstRightAscension, AngleTolerance);
        EXPECT_NEAR(read.Set->RecordsAsRead[0].Distance, row.FirstDistance, 1e-7);
        EXPECT_EQ(read.Table.Attributes.ColumnCount(), std::size_t(row.Columns));
        EXPECT_EQ(read.Table.Attributes.RowOfGalaxy.size(), std::size_t(row.Galaxies));
        EXPECT_NE(read.Table.Attributes.CopyLines(0).find(row.ExtraLine), std::string::npos)
            << read.Table.Attributes.CopyLines(0);
        // Finding "" succeeds in any text, so for a row that expects nothing left out this check
        // proves nothing; the comparison of the two empty() results after it does.
        EXPECT_NE(read.Table.LeftOutText.find(row.LeftOut), std::string::npos) << read.Table.LeftOutText;
        EXPECT_EQ(read.Table.LeftOutText.empty(), row.LeftOut.empty());
        // Titled after the file; no map.
        EXPECT_TRUE(read.Set->Title.starts_with(QFileInfo(row.File).completeBaseName().toStdString()));
        EXPECT_FALSE(read.Set->HasBackgroundMap);
    }
}

TEST_F(TableSourceTest, ASetPlacedByTheHubbleLawSaysSoInItsTitle)
{
    const TReadSet read = Read(TableFixture("ned-example.csv"));
    // The title is the file's base name with HubbleLawText in brackets. The three rows left out
    // are not in its count, which speaks of the 5 galaxies in the set.
    EXPECT_EQ(read.Set->Title, "ned-example (5 of 5 galaxies placed by the Hubble law (H0 = 70 km/s/Mpc))");
    EXPECT_EQ(read.Table.HubbleLawText, "5 of 5 galaxies placed by the Hubble law (H0 = 70 km/s/Mpc)");
    EXPECT_EQ(read.Table.LeftOutCount, 3u);
}

TEST_F(TableSourceTest, ATxtFileIsATableOnlyWhenItDoesNotReadAsASetFile)
{
    FixtureSet set;
    // Two galaxies, while each table below has one row, so the galaxy count also tells which
    // reader took the file.
    set.Galaxies = FixtureGalaxies(2);
    const QByteArray setText = QByteArray::fromStdString(SetFileText(set));
    QByteArray brokenSet = setText;
    // The text must match the fixture's spacing exactly. If the set file's layout changed, nothing
    // would be replaced, and the ASSERT stops the test before an intact file is taken for a broken
    // one.
    brokenSet.replace("Distance:                    1\n", "Distance:                    far\n");
    ASSERT_NE(brokenSet, setText);

    struct Row {
        const char* Name;
        QByteArray Text;
        bool Table;        // read as a table
        const char* Error; // part of the error, "" when it reads
    };
    const Row rows[] = {
        {"a set file", setText, false, ""},
        {"a tab-separated table", "name\tra\tdec\tdist\nM 31\t10.68\t41.27\t0.78\n", true, ""},
        {"a comma-separated table", "# a note\nname,ra,dec,dist\nM 31,10.68,41.27,0.78\n", true, ""},
        {"an ECSV table", "# %ECSV 1.0\n# ---\n# datatype:\n# - {name: name, datatype: string}\n"
                          "# - {name: ra, unit: deg, datatype: float64}\n# - {name: dec, unit: deg, datatype: float64}\n"
                          "# - {name: dist, unit: Mpc, datatype: float64}\nname ra dec dist\n\"M 31\" 10.68 41.27 0.78\n",
         true, ""},
        {"a set file with a bad number", brokenSet, false, "'far' is not a valid floating point value"},
        {"a table with a bad row", "name,ra,dec,dist\nM 31,10.68,95,0.78\n", false, "line 2, column \"dec\""},
        {"neither", "just some words\n", false, "The set file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // The name is the same for each row, so only the contents can decide how the file is read.
        const QString file = Write("galaxies.txt", row.Text);
        try {
            const TReadSet read = Read(file);
            // Reached only when Read did not throw, so a row that expects an error fails here.
            EXPECT_STREQ(row.Error, "");
            EXPECT_EQ(read.Table.FromTable(), row.Table);
            EXPECT_EQ(read.Set->GalaxyCount, row.Table ? 1 : 2);
        } catch (const std::exception& error) {
            // An empty Error is found in any message, so the check after this one is what fails a
            // row that should have been read.
            EXPECT_NE(std::string(error.what()).find(row.Error), std::string::npos) << error.what();
            EXPECT_STRNE(row.Error, "") << error.what();
        }
    }
}

// A compressed table is said to be compressed, whatever its name ends in, not read as a broken set.
TEST_F(TableSourceTest, ACompressedTableIsSaidToBeCompressed)
{
    for (const char* name : {"galaxies.vot.gz", "galaxies.txt"}) {
        SCOPED_TRACE(name);
        // The length 10 is given because the header holds zero bytes; without it the array would
        // end before the first of them. The first two bytes are the gzip signature, and the 40
        // after the header are mere filler.
        const QString file = Write(name, QByteArray("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10) +
                                             QByteArray(40, '\x01'));
        try {
            Read(file);
            ADD_FAILURE() << "read";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find("compressed with gzip"), std::string::npos) << error.what();
        }
    }
}

TEST_F(TableSourceTest, ALargeTableOpensWithTheNearestAndCountsTheRowsLeftOut)
{
    // 20,000 rows whose distances run down and up again, and two rows without a distance.
    constexpr int Rows = 20'000;
    QByteArray text = "name,ra,dec,redshift,Distance (Mpc)\n";
    std::vector<double> distances;
    for (int row = 0; row < Rows; ++row) {
        // 7919 is prime and does not divide 20,000, so the remainders take each value from 0 to
        // 19,999 once, and the distances are 1 to 20,000. Rows 0 to 3 get 1, 7920, 15839 and 3758.
        // The largest product, about 158 million, fits an int.
        const double distance = 1 + (row * 7919) % Rows; // every value once
        distances.push_back(distance);
        // The redshift is left empty, so these rows have only their distance to be placed by.
        // Declinations run from -85 to 84, within the valid range.
        text += QByteArray("G") + QByteArray::number(row) + "," + QByteArray::number(row % 360) + "," +
                QByteArray::number(row % 170 - 85) + ",," + QByteArray::number(distance) + "\n";
    }
    // With no distance given, only the redshift is left, and one that is negative or zero yields
    // no positive distance by the Hubble law.
    text += "Near,1,1,-0.001,\nFar,2,2,0,\n";
    const TReadSet read = Read(Write("large.csv", text));

    ASSERT_EQ(read.Set->GalaxyCount, GalaxyCapacity);
    EXPECT_EQ(read.Table.RowCount, std::size_t(Rows + 2));
    // 20,002 rows less the 5800 kept leave 14,202: the 2 without a usable redshift and 14,200 that
    // are too far. The texts below spell these numbers out, so they must change whenever
    // GalaxyCapacity does.
    EXPECT_EQ(read.Table.LeftOutCount, std::size_t(Rows + 2 - GalaxyCapacity));
    EXPECT_NE(read.Table.LeftOutText.find("2 rows left out: their redshift"), std::string::npos)
        << read.Table.LeftOutText;
    EXPECT_NE(read.Table.LeftOutText.find("14200 rows left out: farther than the 5800 nearest"),
              std::string::npos)
        << read.Table.LeftOutText;
    // The nearest: distances 1 to 5800, each galaxy's row kept for its columns.
    double farthest = 0;
    for (int galaxy = 0; galaxy < GalaxyCapacity; ++galaxy)
        farthest = std::max(farthest, read.Set->RecordsAsRead[galaxy].Distance);
    // The distances are distinct whole numbers from 1 up, so 5800 galaxies whose farthest is at
    // 5800 can only be the nearest ones.
    EXPECT_EQ(farthest, GalaxyCapacity);
    // A galaxy's index in the set need not be its row in the table; RowOfGalaxy leads from one to
    // the other. The first cell of that row is the name, which must be the galaxy's own.
    const std::size_t row = read.Table.Attributes.RowOfGalaxy[100];
    EXPECT_EQ(read.Table.Attributes.Table->Rows[row].Cells[0].Written, read.Set->Names[100]);
}

TEST_F(TableSourceTest, ATableWhoseColumnsAreNotFoundOpensWithTheColumnsRememberedForIt)
{
    const QString file =
        Write("odd.csv", "object,where_x,where_y,how_far\nM 31,10.68,41.27,0.78\nM 33,23.46,30.66,0.86\n");
    try {
        Read(file);
        ADD_FAILURE() << "opened without its columns";
    } catch (const MissingColumnError& error) {
        // The error carries the role that found no column, so a caller can tell which one to ask
        // for.
        EXPECT_EQ(error.Role, ColumnRole::RightAscension) << error.what();
    }

    GalaxyOptions choices;
    choices.NameColumn = "object";
    choices.DataSystem = Equatorial;
    choices.LongitudeColumn = "where_x";
    choices.LatitudeColumn = "where_y";
    choices.DistanceColumn = "how_far";
    choices.NoClass = true;
    // The choices are kept under the file's path, so the path with an "x" added gives back options
    // with an empty name column.
    RememberColumnChoices(file, choices);
    const GalaxyOptions remembered = RememberedColumnChoices(file);
    EXPECT_EQ(remembered.NameColumn, "object");
    EXPECT_EQ(remembered.DataSystem, Equatorial);
    EXPECT_TRUE(remembered.NoClass);
    EXPECT_TRUE(RememberedColumnChoices(file + "x").NameColumn.empty()) << "remembered per file";

    // The call is the same as the one that threw above and passes no choices, so reading has to
    // look up the remembered ones by itself.
    const TReadSet read = Read(file);
    ASSERT_EQ(read.Set->GalaxyCount, 2);
    EXPECT_EQ(read.Set->Names[1], "M 33");
    // The column chosen is in degrees and the angle read is in hours: 23.46 / 15 = 1.564.
    EXPECT_NEAR(read.Set->RecordsAsRead[1].FirstAngle, 23.46 / 15, AngleTolerance);
}

TEST(ColumnChoicesTest, OnlyTheLatestFilesAreRemembered)
{
    // The <= makes one file more than can be remembered, so file 0, the oldest, is dropped while
    // file 1 is still there. No files are written at these paths; the path alone is the key.
    for (int file = 0; file <= MaxRememberedTables; ++file) {
        GalaxyOptions choices;
        choices.NameColumn = "name" + std::to_string(file);
        RememberColumnChoices(QStringLiteral("/tables/%1.csv").arg(file), choices);
    }
    EXPECT_TRUE(RememberedColumnChoices("/tables/0.csv").NameColumn.empty());
    EXPECT_EQ(RememberedColumnChoices("/tables/1.csv").NameColumn, "name1");
    EXPECT_EQ(RememberedColumnChoices(QStringLiteral("/tables/%1.csv").arg(MaxRememberedTables)).NameColumn,
              "name" + std::to_string(MaxRememberedTables));
}

} // namespace
