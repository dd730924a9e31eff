// ECSV as astropy writes it: the header's units, datatypes and descriptions taken, masked values
// missing, space, comma or tab between fields, the units reaching the galaxies (kpc, hourangle);
// damaged and hostile headers refused with a message that names the file and the line.
#include "tables/CatalogueTable.h"
#include "tables/EcsvReader.h"
#include "tables/TableGalaxies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Reads the bytes as a table called "t.ecsv", the name the expected messages quote, and returns
// the text of the TableError. A table that is accepted gives "(read)", so one list of cases can
// hold both refusals and a header that must pass. An exception of another type is not caught here
// and fails the test.
std::string MessageOf(const std::string& text)
{
    try {
        ReadCatalogueTableFromBytes(text, "t.ecsv");
    } catch (const TableError& error) {
        return error.what();
    }
    return "(read)";
}

// What the header must yield for one column, with the text of that column's cell in the first data
// row in FirstWritten. Values that are neither plain text nor one number, True and [190.5,61.7] in
// the comma example, are expected as Text and kept as written.
struct ColumnExpectation {
    std::string Name, Unit, Description;
    ColumnKind Kind;
    std::string FirstWritten;
};

// The two forms astropy 5.2 writes (tests/fixtures/tables/make-ecsv-examples.py).
TEST(EcsvReader, ReadsTheFormsAstropyWrites)
{
    const struct {
        const char* File;
        const char* FormatText;
        std::vector<ColumnExpectation> Columns;
        // Counted from 0: 6, 4 is the "morph" cell of the seventh data row, and 2, 3 is the "Vel"
        // cell of the third.
        std::size_t MissingRow, MissingColumn;
        // Counted from 1 over the whole file, header lines included, because messages point to a
        // row by this number.
        int FirstRowLine;
        double SecondRowSecondValue;
    } examples[] = {
        {"ecsv-space-example.ecsv",
         "ECSV (space-separated)",
         {{"name", "", "", ColumnKind::Text, "NGC 224"},
          {"ra", "hourangle", "", ColumnKind::Number, "0.712313"},
          {"dec", "deg", "", ColumnKind::Number, "41.269"},
          {"dist", "kpc", "Distance from the Sun", ColumnKind::Number, "780.0"},
          {"morph", "", "Morphological type", ColumnKind::Text, "Sb"}},
         6, 4, 17, 1.56414},
        {"ecsv-comma-example.ecsv",
         "ECSV (comma-separated)",
         {{"Galaxy", "", "", ColumnKind::Text, "NGC 224"},
          {"RAJ2000", "deg", "", ColumnKind::Number, "10.684695"},
          {"DEJ2000", "deg", "", ColumnKind::Number, "41.269"},
          {"Vel", "km / s", "", ColumnKind::Number, "-300.0"},
          {"N", "", "", ColumnKind::Number, "1"},
          {"bright", "", "", ColumnKind::Text, "True"},
          {"size", "arcmin", "", ColumnKind::Text, "[190.5,61.7]"}},
         2, 3, 14, 23.4621},
    };
    for (const auto& example : examples) {
        SCOPED_TRACE(example.File);
        const std::string path = std::string(TABLE_FIXTURES_DIRECTORY) + "/" + example.File;
        const CatalogueTable table = ReadCatalogueTable(path);
        EXPECT_EQ(table.Format, TableFormat::Ecsv);
        EXPECT_EQ(table.FormatText, example.FormatText);
        // Both sizes are asserted rather than expected, because the loop and the lookups below
        // index by them and a shorter table would be read past its end.
        ASSERT_EQ(table.Columns.size(), example.Columns.size());
        ASSERT_EQ(table.Rows.size(), 8u);
        for (std::size_t i = 0; i < table.Columns.size(); ++i) {
            SCOPED_TRACE(example.Columns[i].Name);
            EXPECT_EQ(table.Columns[i].Name, example.Columns[i].Name);
            EXPECT_EQ(table.Columns[i].Unit, example.Columns[i].Unit);
            EXPECT_EQ(table.Columns[i].Description, example.Columns[i].Description);
            EXPECT_EQ(table.Columns[i].Kind, example.Columns[i].Kind);
            EXPECT_EQ(table.Rows[0].Cells[i].Written, example.Columns[i].FirstWritten);
        }
        EXPECT_EQ(table.Rows[0].Place, example.FirstRowLine) << "the file's line";
        // Both fields are checked because they are separate: a cell written as "nan" is missing
        // too, yet keeps its text, while a masked one has nothing written.
        const TableCell& masked = table.Rows[example.MissingRow].Cells[example.MissingColumn];
        EXPECT_TRUE(masked.Missing);
        EXPECT_EQ(masked.Written, "");
        // No tolerance: the cell must hold the very double that the literal gives, so a reader
        // that loses digits on the way fails.
        EXPECT_EQ(table.Rows[1].Cells[1].Number, example.SecondRowSecondValue);
    }
}

// Without its header the space-separated file was refused and the comma one put 780 kpc at 780
// Mpc with the right ascension guessed: the header's units now reach the galaxies.
TEST(EcsvReader, TheHeadersUnitsPlaceTheGalaxies)
{
    const CatalogueTable space =
        ReadCatalogueTable(std::string(TABLE_FIXTURES_DIRECTORY) + "/ecsv-space-example.ecsv");
    const TableGalaxies galaxies = TableToGalaxies(space, GalaxyOptions());
    // The unit of the "dist" column becomes the unit of the whole result, so the 780 checked below
    // stays 780 and is not turned into 0.78 Mpc.
    EXPECT_EQ(galaxies.DataUnit, kpc);
    EXPECT_FALSE(galaxies.Unsure());
    ASSERT_EQ(galaxies.Galaxies.size(), 8u);
    EXPECT_EQ(galaxies.Galaxies[0].Name, "NGC 224");
    EXPECT_DOUBLE_EQ(galaxies.Galaxies[0].FirstAngle, 0.712313) << "hours, as the hourangle unit says";
    EXPECT_DOUBLE_EQ(galaxies.Galaxies[0].Distance, 780);
    // Row 6 is the row whose "morph" cell the first test finds missing. A missing class does not
    // cost a galaxy its place, which is why all 8 are still there.
    EXPECT_EQ(galaxies.Galaxies[6].ClassText, NoClassText) << "the masked morphology";

    // Degrees, and velocities in km / s: NGC 4486 at 1284 km/s lies 1284 / H0 Mpc away.
    const CatalogueTable comma =
        ReadCatalogueTable(std::string(TABLE_FIXTURES_DIRECTORY) + "/ecsv-comma-example.ecsv");
    GalaxyOptions skipBadRows;
    skipBadRows.SkipBadRows = true; // the masked velocity
    const TableGalaxies byVelocity = TableToGalaxies(comma, skipBadRows);
    // The 8 rows add up: 1 skipped as bad, 3 left out because a negative velocity gives no
    // distance, and 4 placed. The two reasons are counted apart, so a row that is merely without a
    // distance must not raise SkippedBadRows.
    EXPECT_EQ(byVelocity.SkippedBadRows, 1u);
    EXPECT_EQ(byVelocity.WithoutDistance, 3u) << "the three approaching galaxies";
    ASSERT_EQ(byVelocity.Galaxies.size(), 4u);
    // The index runs over the galaxies placed, not over the rows: NGC 224, the first row, has -300
    // km/s and is left out.
    EXPECT_EQ(byVelocity.Galaxies[1].Name, "NGC 4486");
    EXPECT_DOUBLE_EQ(byVelocity.Galaxies[1].FirstAngle, 187.705905 / 15) << "hours, from degrees";
    // At the default of 70 km/s/Mpc this is about 18.34. No column gives a length unit here, so
    // the result is in Mpc.
    EXPECT_DOUBLE_EQ(byVelocity.Galaxies[1].Distance, 1284 / DefaultHubbleConstant);
    EXPECT_EQ(byVelocity.DataUnit, Mpc);
    EXPECT_FALSE(byVelocity.Unsure());
}

std::string EcsvText(const std::string& header, const std::string& data)
{
    return "# %ECSV 1.0\n# ---\n# datatype:\n# - {name: name, datatype: string}\n"
           "# - {name: d, unit: Mpc, datatype: float64}\n" +
           header + data;
}

// Each case pairs a text with the cells it must give. With spaces a run of them is one separator,
// so a missing value has to be written as ""; with commas nothing after the comma is enough, as in
// "M 87,".
TEST(EcsvReader, FieldsAreSeparatedAsTheHeaderSays)
{
    const struct {
        const char* Name;
        std::string Text;
        std::vector<std::vector<std::string>> Rows; // as written; "" is missing
    } cases[] = {
        {"spaces, any number", EcsvText("", "name d\n  \"NGC 224\"    0.78  \n\"M 87\" 16.4\n"),
         {{"NGC 224", "0.78"}, {"M 87", "16.4"}}},
        {"a missing value between spaces", EcsvText("", "name d\n\"NGC 224\" \"\"\n\"\" 3\n"),
         {{"NGC 224", ""}, {"", "3"}}},
        {"commas, spaces around fields dropped", EcsvText("# delimiter: ','\n", "name,d\n NGC 224 , 0.78\nM 87,\n"),
         {{"NGC 224", "0.78"}, {"M 87", ""}}},
        {"tabs", EcsvText("# delimiter: \"\\t\"\n", "name\td\nNGC 224\t0.78\n\"a\tb\"\tnan\n"),
         {{"NGC 224", "0.78"}, {"a\tb", "nan"}}},
        {"quotes hold the delimiter, a line break and a quote",
         EcsvText("# delimiter: ','\n", "name,d\n\"Virgo A, M 87\",16.4\n\"two\nlines \"\"x\"\"\",1\n"),
         {{"Virgo A, M 87", "16.4"}, {"two\nlines \"x\"", "1"}}},
        {"blank and comment lines, CRLF, no last line break",
         EcsvText("## a header comment\n", "name d\r\n\r\n# a comment\r\nA 1\r\n   \r\nB 2"),
         {{"A", "1"}, {"B", "2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const CatalogueTable table = ReadCatalogueTableFromBytes(c.Text, "t.ecsv");
        ASSERT_EQ(table.Rows.size(), c.Rows.size());
        for (std::size_t r = 0; r < c.Rows.size(); ++r)
            for (std::size_t f = 0; f < 2; ++f) {
                EXPECT_EQ(table.Rows[r].Cells[f].Written, c.Rows[r][f]) << "row " << r;
                // Two spellings count as missing, nothing at all and "nan". The second still has
                // to come back in Written, which the line above has checked.
                const bool missing = c.Rows[r][f].empty() || c.Rows[r][f] == "nan";
                EXPECT_EQ(table.Rows[r].Cells[f].Missing, missing) << "row " << r;
            }
    }
    EXPECT_EQ(ReadCatalogueTableFromBytes(EcsvText("", "name d\nA 2.5\n"), "t.ecsv").Rows[0].Cells[1].Number, 2.5);
    // The line a row starts on, for messages.
    EXPECT_EQ(ReadCatalogueTableFromBytes(EcsvText("", "name d\n\nA 2.5\n"), "t.ecsv").Rows[0].Place, 8);
}

TEST(EcsvReader, DamagedFilesAreRefusedNamingTheLine)
{
    const struct {
        const char* Name;
        std::string Text;
        std::string Message;
    } cases[] = {
        {"no version", "# %ECSV one\n# ---\nname\n",
         "\"t.ecsv\", line 1: an ECSV table starts with \"# %ECSV\" and its version"},
        {"not YAML", "# %ECSV 1.0\n# ---\n# datatype: [\n# - {name: a\nname\n",
         "\"t.ecsv\", line 4: the ECSV header is not valid YAML (illegal block entry)"},
        {"no column list", "# %ECSV 1.0\n# ---\n# schema: astropy-2.0\na\n1\n",
         "\"t.ecsv\": the ECSV header has no \"datatype\" list of the columns"},
        {"a column without a name", "# %ECSV 1.0\n# ---\n# datatype:\n# - {datatype: string}\na\n",
         "\"t.ecsv\", line 4: a column of the ECSV header has no name"},
        {"another delimiter", EcsvText("# delimiter: ';'\n", "name;d\n"),
         "\"t.ecsv\", line 6: an ECSV delimiter is a space, a comma or a tab, not \";\""},
        {"names unlike the header's", EcsvText("", "name dist\nA 1\n"),
         "\"t.ecsv\", line 6: the column names differ from the ECSV header's (2 columns, the first \"name\")"},
        {"no names line", EcsvText("", "\n# only a comment\n"),
         "\"t.ecsv\", line 6: the column names differ from the ECSV header's (2 columns, the first \"name\")"},
        {"a field too many", EcsvText("", "name d\nA 1\nB 2 3\n"),
         "\"t.ecsv\", line 8: the row has 3 fields where the header names 2 columns"},
        {"a number that is not one", EcsvText("", "name d\nA 1\nB 2,5\n"),
         "\"t.ecsv\", line 8, column \"d\": \"2,5\" is not a number, as its datatype float64 needs"},
        {"an unclosed quote", EcsvText("", "name d\n\"A 1\nB 2\n"),
         "\"t.ecsv\", line 7: a quoted field is never closed (a quote inside a quoted field is written twice: "
         "\"\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MessageOf(c.Text), c.Message);
    }
}

// yaml-cpp reads nested nodes by recursion and keeps what it reads: a header nested thousands deep
// or megabytes long is refused before it gets there.
TEST(EcsvReader, AHostileHeaderIsRefusedBeforeTheYamlParserSeesIt)
{
    const std::string start = "# %ECSV 1.0\n# ---\n";
    std::string dashes;
    // One line that opens 100000 sequences, each inside the one before, so neither the number of
    // lines nor the indentation shows how deep it goes.
    for (int i = 0; i < 100000; ++i)
        dashes += "- ";
    std::string indented = start + "# datatype:\n";
    for (int level = 0; level < 1000; ++level)
        indented += "# " + std::string(std::size_t(level), ' ') + "a:\n";
    std::string longHeader = start + "# datatype:\n# - {name: a, datatype: string, description: \"";
    while (longHeader.size() <= MaxEcsvHeaderBytes + 10000)
        longHeader += "# " + std::string(1000, 'x') + "\n";
    const struct {
        const char* Name;
        std::string Text;
        std::string Message;
    } cases[] = {
        {"flow brackets", start + "# datatype: " + std::string(200000, '[') + "\nname\n",
         "\"t.ecsv\", line 3: the ECSV header nests deeper than 64 levels, the most a header may"},
        {"sequences in sequences on one line", start + "# datatype:\n# " + dashes + "a\nname\n",
         "\"t.ecsv\", line 4: the ECSV header nests deeper than 64 levels, the most a header may"},
        {"mappings in mappings by indentation", indented + "name\n",
         "\"t.ecsv\", line 68: the ECSV header nests deeper than 64 levels, the most a header may"},
        {"longer than a header may be", longHeader + "# \"}\na\n",
         "\"t.ecsv\", line 1051: the ECSV header is longer than 1024 KB, the most a header may hold"},
        {"as deep as a header may be",
         start + "# meta: " + std::string(60, '[') + std::string(60, ']') + "\n# datatype:\n# - {name: a}\na\nx\n",
         "(read)"},
    };
    // The last case has 60 brackets, opened and closed, and must give "(read)": it fails if the
    // depth limit is made too strict or if closed brackets are mishandled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MessageOf(c.Text), c.Message);
    }
}

} // namespace
