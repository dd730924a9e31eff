// The table readers over the forms people and services write: every column kept with its name,
// unit and UCD, numbers as numbers, text as text, nulls as missing, each value as written; and
// damaged or hostile files refused with a message that names the file and the place.
#include "tables/CatalogueTable.h"
#include "tables/DelimitedText.h"
#include "tables/FitsTableReader.h"
#include "tables/VoTableReader.h"
#include "tests/fixtures/NamedRows.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using testrows::PrintTo;

// TABLE_FIXTURES_DIRECTORY has to be a string literal naming the folder without a final slash,
// since the slash is added here. Nothing checks that the file exists: a wrong name surfaces later,
// as the reader's error or as an empty string from FixtureBytes.
std::string Fixture(const std::string& name)
{
    return std::string(TABLE_FIXTURES_DIRECTORY) + "/" + name;
}

// Binary mode matters because the FITS tests cut and patch these bytes at fixed offsets. A file
// that cannot be opened gives an empty string and no failure, so a caller has to check the size
// before cutting, as the damaged-file test does with 8640.
std::string FixtureBytes(const std::string& name)
{
    std::ifstream file(Fixture(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// What one column must look like after reading. An empty FirstWritten has a second meaning: the
// first row's cell must then be marked missing.
struct ColumnExpectation {
    std::string Name, Unit, Ucd;
    ColumnKind Kind;
    std::string FirstWritten; // the first row's value as written
};

// One fixture file and what reading it must give. Name becomes part of the GoogleTest test name,
// so it has to be unique in the list and made of letters, digits and underscores.
struct ExampleCase {
    const char* Name;
    std::string File;
    std::string FormatText;
    // The file's leading columns, in file order. The test compares them by position and lets the
    // table have further columns after them, so a list may stop early but may not skip a column.
    std::vector<ColumnExpectation> Columns;
    std::size_t Rows;
};

// The forms all begin with the same galaxy, NGC 224, which makes their differences easy to see:
// its distance is 0.78 in Mpc but 780 in the FITS table's kpc, and the NED file's "10.684700" must
// keep its trailing zeros. The empty "Redshift Flag" is the one first-row cell expected to be
// missing.
const ExampleCase Examples[] = {
    {"VizierTsvWithUnitsRow",
     "vizier-example.tsv",
     "tab-separated text",
     {{"_RAJ2000", "h:m:s", "pos.eq.ra;meta.main", ColumnKind::Text, "00 42 44.328"},
      {"_DEJ2000", "d:m:s", "pos.eq.dec;meta.main", ColumnKind::Text, "+41 16 08.40"},
      {"Galaxy", "", "meta.id;meta.main", ColumnKind::Text, "NGC 224"},
      {"TType", "", "src.morph.type", ColumnKind::Text, "Sb"},
      {"D", "Mpc", "pos.distance", ColumnKind::Number, "0.78"},
      {"BT", "mag", "phot.mag;em.opt.B", ColumnKind::Number, "4.36"}},
     8},
    {"NedCsvWithQuotedHeaders",
     "ned-example.csv",
     "comma-separated text",
     {{"No.", "", "", ColumnKind::Number, "1"},
      {"Object Name", "", "", ColumnKind::Text, "NGC 0224"},
      {"RA", "", "", ColumnKind::Number, "10.684700"},
      {"DEC", "", "", ColumnKind::Number, "41.269000"},
      {"Type", "", "", ColumnKind::Text, "G"},
      {"Velocity", "", "", ColumnKind::Number, "-300"},
      {"Redshift", "", "", ColumnKind::Number, "-0.001001"},
      {"Redshift Flag", "", "", ColumnKind::Text, ""}},
     8},
    {"VoTableTabledata",
     "votable-tabledata-example.vot",
     "VOTable (TABLEDATA)",
     {{"ID", "", "meta.id;meta.main", ColumnKind::Text, "NGC 224"},
      {"RA_ICRS", "deg", "pos.eq.ra;meta.main", ColumnKind::Number, "10.6847"},
      {"DE_ICRS", "deg", "pos.eq.dec;meta.main", ColumnKind::Number, "41.269"},
      {"Dmpc", "Mpc", "pos.distance", ColumnKind::Number, "0.78"},
      {"Morphology", "", "src.morph.type", ColumnKind::Text, "Sb"},
      {"Btot", "mag", "phot.mag;em.opt.B", ColumnKind::Number, "4.36"}},
     8},
    {"VoTableBinary2",
     "votable-binary2-example.vot",
     "VOTable (BINARY2)",
     {{"ID", "", "meta.id;meta.main", ColumnKind::Text, "NGC 224"},
      {"RA_ICRS", "deg", "pos.eq.ra;meta.main", ColumnKind::Number, "10.6847"},
      {"DE_ICRS", "deg", "pos.eq.dec;meta.main", ColumnKind::Number, "41.269"},
      {"Dmpc", "Mpc", "pos.distance", ColumnKind::Number, "0.78"},
      {"Morphology", "", "src.morph.type", ColumnKind::Text, "Sb"},
      {"Btot", "mag", "phot.mag;em.opt.B", ColumnKind::Number, "4.36"}},
     8},
    {"FitsBinaryTable",
     "fits-example.fits",
     "FITS binary table",
     {{"ID", "", "", ColumnKind::Text, "NGC 224"},
      {"RA_ICRS", "deg", "", ColumnKind::Number, "10.6847"},
      {"DE_ICRS", "deg", "", ColumnKind::Number, "41.269"},
      {"DIST_KPC", "kpc", "", ColumnKind::Number, "780"},
      {"Morphology", "", "", ColumnKind::Text, "Sb"},
      {"Btot", "mag", "", ColumnKind::Number, "4.36"}},
     8},
};

class ExampleTables : public testing::TestWithParam<ExampleCase> {};

// The file goes through the general entry point and not through one particular reader, so
// FormatText also proves that the form was recognised from the file. The two size assertions stop
// the test before the loop indexes the first row and the columns.
TEST_P(ExampleTables, KeepEveryColumnWithItsUnitUcdKindAndWrittenValue)
{
    const ExampleCase& expected = GetParam();
    const CatalogueTable table = ReadCatalogueTable(Fixture(expected.File));
    EXPECT_EQ(table.FormatText, expected.FormatText);
    ASSERT_EQ(table.Rows.size(), expected.Rows);
    ASSERT_GE(table.Columns.size(), expected.Columns.size());
    for (std::size_t i = 0; i < expected.Columns.size(); ++i) {
        const ColumnExpectation& column = expected.Columns[i];
        SCOPED_TRACE(column.Name);
        EXPECT_EQ(table.Columns[i].Name, column.Name);
        EXPECT_EQ(table.Columns[i].Unit, column.Unit);
        EXPECT_EQ(table.Columns[i].Ucd, column.Ucd);
        EXPECT_EQ(table.Columns[i].Kind, column.Kind);
        const TableCell& cell = table.Rows[0].Cells[i];
        EXPECT_EQ(cell.Written, column.FirstWritten);
        // The expected text decides both states: "" demands a missing cell, and any other text
        // demands a present one.
        EXPECT_EQ(cell.Missing, column.FirstWritten.empty());
        // std::stod throws on text that is no number, so text columns are kept away from it. The
        // comparison is exact on purpose: a cell's number must be the very double its written text
        // parses to, also where the file stores binary doubles and the reader had to make the
        // text.
        if (column.Kind == ColumnKind::Number) {
            EXPECT_EQ(cell.Number, std::stod(column.FirstWritten)) << "the number is the written one";
        }
    }
    // The loop above looks at the first row alone. This one makes sure that later rows have a cell
    // for each column too, so that indexing by column holds throughout the table.
    for (const TableRecord& row : table.Rows)
        EXPECT_EQ(row.Cells.size(), table.Columns.size());
}

INSTANTIATE_TEST_SUITE_P(Forms, ExampleTables, testing::ValuesIn(Examples),
                         [](const testing::TestParamInfo<ExampleCase>& info) {
                             // GoogleTest would otherwise number the cases; with this a failure
                             // reads Forms/ExampleTables.…/NedCsvWithQuotedHeaders.
                             return std::string(info.param.Name);
                         });

// ---- Delimited text ------------------------------------------------------------------------------

TEST(DelimitedText, CommentsAnywhereUnitsRowAndDecimalCommas)
{
    const CatalogueTable table = ReadDelimitedText("# a preamble\n"
                                                   "Name;RA;Dist;Note\n"
                                                   "   ;deg;Mpc;\n"
                                                   "# a comment between rows\n"
                                                   "M 31;10,5;0,78;near\n"
                                                   "\n"
                                                   "M 33;23,25;;\n"
                                                   "#END#\n",
                                                   "t.csv");
    EXPECT_TRUE(table.DecimalComma);
    ASSERT_EQ(table.Columns.size(), 4u);
    EXPECT_EQ(table.Columns[1].Unit, "deg") << "a row of units alone is the units row";
    EXPECT_EQ(table.Columns[2].Unit, "Mpc");
    EXPECT_EQ(table.Columns[2].Kind, ColumnKind::Number);
    ASSERT_EQ(table.Rows.size(), 2u);
    EXPECT_EQ(table.Rows[0].Place, 5);
    EXPECT_EQ(table.Rows[1].Place, 7);
    EXPECT_EQ(table.Rows[0].Cells[2].Number, 0.78);
    EXPECT_EQ(table.Rows[0].Cells[2].Written, "0,78") << "kept as written";
    // CellText gives the decimal comma as a point, "10,5" becoming "10.5", while Written above
    // keeps the comma.
    EXPECT_EQ(table.CellText(table.Rows[0], 1), "10.5");
    EXPECT_TRUE(table.Rows[1].Cells[2].Missing);
    EXPECT_TRUE(table.Rows[1].Cells[3].Missing);

    // Chosen by the caller, the comma stays a comma; a comma table never has decimal commas.
    EXPECT_FALSE(ReadDelimitedText("a;b\nx;1,5\n", "t.csv", 0, false).DecimalComma);
    // "1,5" alone would suggest a decimal comma, but "2.5" in the same column uses a point, and
    // one such value is enough to turn the guess off.
    EXPECT_FALSE(ReadDelimitedText("a;b\nx;1,5\ny;2.5\n", "t.csv").DecimalComma) << "points settle it";
}

TEST(DelimitedText, FirstRowIsDataUnlessItLooksLikeUnits)
{
    // A first row of text followed by data, without a rule, is data.
    const CatalogueTable table = ReadDelimitedText("name\ttype\nM 31\tSb\nM 33\tSc\n", "t.tsv");
    // If "M 31, Sb" were mistaken for a units row, one row would remain and the second column
    // would have the unit "Sb"; the two checks cover both signs of that mistake.
    ASSERT_EQ(table.Rows.size(), 2u);
    EXPECT_EQ(table.Columns[1].Unit, "");
}

// Gives a header of equal names, so ManyColumns(3) is "c,c,c". The count must be at least 1,
// because the first name is written before the loop.
std::string ManyColumns(std::size_t count)
{
    std::string header = "c";
    for (std::size_t i = 1; i < count; ++i)
        header += ",c";
    return header;
}

// An input and the complete message it must cause. The VOTable test further down uses the same
// type for its documents.
struct DelimitedFailure {
    const char* Name;
    std::string Text;
    std::string Message;
};

TEST(DelimitedText, BadTablesNameFileAndLine)
{
    // Inputs that contain zero bytes and are given with a length need it, because a std::string
    // made from a bare literal ends at the first zero. The digit 1 is spelt \x31 since "\0"
    // followed by "1" would be read as one octal escape. UTF-32 little-endian begins with FF FE,
    // the same two bytes as UTF-16's mark, so the reader must look for the longer mark first. The
    // two long quoted cases differ in whether the quote is closed, and the messages must differ
    // accordingly.
    const DelimitedFailure cases[] = {
        {"no header", "# only comments\n\n", "\"t.csv\" has no header row"},
        {"UTF-16",
         "\xFF\xFE"
         "a\0,\0b\0",
         "\"t.csv\" is UTF-16 text: save the table as UTF-8"},
        {"unclosed quote", "a,b\n1,\"2\n",
         "\"t.csv\", line 2: a quoted field is never closed (a quote inside a quoted field is written twice: "
         "\"\")"},
        {"field too long", "a,b\n1," + std::string(MaxCellBytes + 1, 'x') + "\n",
         "\"t.csv\", line 2: a field is longer than 64 KB, the most a value may hold"},
        {"too many columns", ManyColumns(MaxTableColumns + 1) + "\n1\n",
         "\"t.csv\", line 1: the header row has 1001 columns; a table may have at most 1000"},
        {"UTF-32 little-endian", std::string("\xFF\xFE\0\0a\0\0\0", 8),
         "\"t.csv\" is UTF-32 text: save the table as UTF-8"},
        {"UTF-32 big-endian", std::string("\0\0\xFE\xFF\0\0\0a", 8),
         "\"t.csv\" is UTF-32 text: save the table as UTF-8"},
        {"UTF-16 without a byte-order mark", std::string("n\0a\0,\0r\0a\0\n\0M\0,\0\x31\0\n\0", 20),
         "\"t.csv\" is UTF-16 text without a byte-order mark: save the table as UTF-8"},
        {"zero byte", std::string("name,ra\nM 31,1\nM\0 33,2\n", 24),
         "\"t.csv\", line 3: the file holds a zero byte, which no text table has: is it a text table?"},
        {"unclosed quote before more than a field's length of text",
         "a,b\n1,\"2\n" + std::string(MaxCellBytes, 'x') + "\n",
         "\"t.csv\", line 2: a quoted field is never closed (a quote inside a quoted field is written twice: "
         "\"\")"},
        {"quoted field too long", "a,b\n1,\"" + std::string(MaxCellBytes + 1, 'x') + "\"\n",
         "\"t.csv\", line 2: a quoted field is longer than 64 KB, the most a value may hold: is its closing "
         "quote missing?"},
    };
    for (const DelimitedFailure& failure : cases) {
        SCOPED_TRACE(failure.Name);
        try {
            ReadDelimitedText(failure.Text, "t.csv");
            // ADD_FAILURE records the failure and goes on, so one input that is wrongly accepted
            // does not hide the results of the cases after it. FAIL would leave the test here.
            ADD_FAILURE() << "read without an error";
        } catch (const TableError& error) {
            // The whole message is compared, file name, line and wording, so a change of wording
            // in the reader has to be made here as well.
            EXPECT_EQ(std::string(error.what()), failure.Message);
        }
    }
}

TEST(DelimitedText, LongRowsKeepNoMoreThanTheHeadersWidth)
{
    // The first row has 1,000,002 fields, of which two hold a value; storing them all would cost
    // far more than the text. The second row is "1", "2", "", "3", "": its fourth field lies past
    // the two-column header and is not empty, so the count covers all five, including the empty
    // last one.
    const CatalogueTable table =
        ReadDelimitedText("a,b\n1,2" + std::string(1'000'000, ',') + "\n1,2,,3,\n", "t.csv");
    ASSERT_EQ(table.Rows.size(), 2u);
    EXPECT_EQ(table.Rows[0].Cells.size(), 2u);
    EXPECT_EQ(table.Rows[0].FieldCount, 2) << "empty fields past the header are none";
    EXPECT_EQ(table.Rows[1].FieldCount, 5) << "a value past the header counts every field";
}

TEST(DelimitedText, RowsPastTheLimitAreRefusedWhileReading)
{
    std::string text = "a,b\n";
    for (std::size_t i = 0; i <= MaxTableRows; ++i)
        text += "1,2\n";
    try {
        ReadDelimitedText(text, "t.csv");
        FAIL() << "read without an error";
    } catch (const TableError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "\"t.csv\", line 1000002: the table has more rows than can be read: "
                  "the limit is 1000000 rows and 10000000 values");
    }
}

// ---- VOTable ---------------------------------------------------------------------------------------

TEST(VoTable, BinaryNullsArraysAndUnicode)
{
    // The fixture brings together what BINARY cells can hold: strings, integers, floats, logicals,
    // arrays and Unicode text. Its second row repeats the columns with their null forms.
    const CatalogueTable table = ReadCatalogueTable(Fixture("binary-nulls-arrays.vot"));
    EXPECT_EQ(table.FormatText, "VOTable (BINARY)");
    ASSERT_EQ(table.Columns.size(), 6u);
    // The description is stored in XML as an escaped ampersand and must come out decoded.
    EXPECT_EQ(table.Columns[2].Description, "Distance & more");
    EXPECT_EQ(table.Columns[1].Kind, ColumnKind::Number);
    EXPECT_EQ(table.Columns[4].Kind, ColumnKind::Text) << "arrays are text";
    ASSERT_EQ(table.Rows.size(), 2u);
    const TableCells first = table.Rows[0].Cells;
    EXPECT_EQ(first[0].Written, "NGC 224");
    EXPECT_EQ(first[1].Number, 3);
    // The float nearest to 0.78 is about 0.77999997 once widened to a double. Making the text from
    // the double would show those digits to the user.
    EXPECT_EQ(first[2].Written, "0.78") << "a float's shortest text, not the double's";
    EXPECT_EQ(first[3].Written, "T");
    EXPECT_EQ(first[4].Written, "1 2");
    EXPECT_EQ(first[5].Written, "Andromeda");
    const TableCells second = table.Rows[1].Cells;
    // BINARY has no null flags, so missing values have to be told from the data themselves. Three
    // ways are covered here: the null value an integer field declares, NaN in a float, and the
    // question mark of a logical.
    EXPECT_TRUE(second[1].Missing) << "the VALUES null";
    EXPECT_TRUE(second[2].Missing) << "NaN";
    EXPECT_TRUE(second[3].Missing) << "boolean '?'";
    // C3 A9 is the letter e with an acute accent in UTF-8, the encoding in which the reader gives
    // out text.
    EXPECT_EQ(second[5].Written, "Triangulum \xC3\xA9");
}

std::string VoTableWithStream(const std::string& fields, const QByteArray& stream, const char* serialisation)
{
    return "<?xml version=\"1.0\"?>\n<VOTABLE version=\"1.4\">\n<RESOURCE><TABLE>\n" + fields + "\n<DATA><" +
           serialisation + "><STREAM encoding=\"base64\">\n" + stream.toBase64().toStdString() +
           "\n</STREAM></" + serialisation + "></DATA></TABLE></RESOURCE></VOTABLE>\n";
}

TEST(VoTable, Binary2NullFlagsMarkMissingValues)
{
    // Two int fields; the second row's flag byte 0x40 marks its second field null.
    QByteArray stream;
    // A row is one flag byte and two big-endian ints, 9 bytes together. The explicit length 4 is
    // needed because the ints begin with zero bytes, at which an append without a length would
    // stop.
    stream.append('\0').append("\0\0\0\x07", 4).append("\0\0\0\x08", 4);
    // Flags run from the highest bit down: 0x80 would be the first field and 0x40 is the second.
    // The null field still has its four bytes, here 10, and the reader must step over them to stay
    // in line with the rows.
    stream.append('\x40').append("\0\0\0\x09", 4).append("\0\0\0\x0A", 4);
    const CatalogueTable table =
        ReadVoTable(VoTableWithStream(R"(<FIELD name="a" datatype="int"/><FIELD name="b" datatype="int"/>)",
                                      stream, "BINARY2"),
                    "t.vot");
    ASSERT_EQ(table.Rows.size(), 2u);
    EXPECT_EQ(table.Rows[0].Cells[1].Number, 8);
    EXPECT_FALSE(table.Rows[1].Cells[0].Missing);
    EXPECT_EQ(table.Rows[1].Cells[0].Number, 9);
    EXPECT_TRUE(table.Rows[1].Cells[1].Missing);
    // Rows of a stream have no line of their own in the XML, so the place is given as a row number
    // that starts at 1.
    EXPECT_EQ(table.PlaceText(table.Rows[1]), "row 2 of the stream");
}

TEST(VoTable, BadDocumentsNameFileAndXmlLine)
{
    const std::string field = R"(<FIELD name="a" datatype="int"/>)";
    const DelimitedFailure cases[] = {
        {"malformed XML", "<?xml version=\"1.0\"?>\n<VOTABLE>\n<RESOURCE>\n</VOTABLE>\n",
         "\"t.vot\", XML line 4: the XML is not well-formed: Opening and ending tag mismatch."},
        {"no table", "<VOTABLE><RESOURCE/></VOTABLE>", "\"t.vot\" holds no TABLE"},
        {"not a VOTable", "<html><TABLE/></html>",
         "\"t.vot\", XML line 1: the document is no VOTable: its root element is <html>"},
        {"remote stream",
         "<VOTABLE><RESOURCE><TABLE>" + field +
             "\n<DATA><BINARY>\n<STREAM href=\"http://x.invalid/d\"/>"
             "</BINARY></DATA></TABLE></RESOURCE></VOTABLE>",
         "\"t.vot\", XML line 3: the STREAM refers to data elsewhere (href), which is never fetched: save "
         "the "
         "table with its data inline"},
        {"truncated stream", VoTableWithStream(field, QByteArray("\0\0\0\x01\0\0", 6), "BINARY"),
         "\"t.vot\", XML line 5, row 2 of the stream: the stream ends inside the row"},
        {"word for a number",
         "<VOTABLE><RESOURCE><TABLE>" + field +
             "<DATA><TABLEDATA>\n<TR><TD>1</TD></TR>\n<TR><TD>many</TD></TR>"
             "</TABLEDATA></DATA></TABLE></RESOURCE></VOTABLE>",
         "\"t.vot\", XML line 3, column \"a\": \"many\" is not a number"},
        {"unknown datatype",
         "<VOTABLE><RESOURCE><TABLE>\n<FIELD name=\"a\" datatype=\"quad\"/></TABLE></RESOURCE></VOTABLE>",
         "\"t.vot\", XML line 2: the FIELD \"a\" has the datatype \"quad\", which is none of VOTable's"},
    };
    for (const DelimitedFailure& failure : cases) {
        SCOPED_TRACE(failure.Name);
        try {
            ReadVoTable(failure.Text, "t.vot");
            ADD_FAILURE() << "read without an error";
        } catch (const TableError& error) {
            EXPECT_EQ(std::string(error.what()), failure.Message);
        }
    }
}

std::string VoTableWithDescription(const std::string& description)
{
    return "<VOTABLE><RESOURCE><TABLE>\n<FIELD name=\"a\" datatype=\"int\"><DESCRIPTION>" + description +
           "</DESCRIPTION></FIELD>\n<DATA><TABLEDATA><TR><TD>1</TD></TR></TABLEDATA></DATA></TABLE></RESOURCE>"
           "</VOTABLE>";
}

// Nested(2, "x") gives <b><b>x</b></b>. The loops are plain appends, so making 60,000 levels needs
// no deep call stack on the test's side.
std::string Nested(int depth, const std::string& inside)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<b>";
    text += inside;
    for (int i = 0; i < depth; ++i)
        text += "</b>";
    return text;
}

// Qt's readElementText recursed once per nested element: 60,000 of them overflowed the stack.
TEST(VoTable, DescriptionsAreReadWithoutRecursingAndTooDeepOnesRefused)
{
    // 63 nested elements are still within the allowed depth. Their text is joined to the text
    // before and after them in document order, and the tags themselves leave nothing behind.
    EXPECT_EQ(ReadVoTable(VoTableWithDescription("Distance, " + Nested(63, "in Mpc") + " &amp; more"), "t.vot")
                  .Columns[0]
                  .Description,
              "Distance, in Mpc & more");
    try {
        ReadVoTable(VoTableWithDescription(Nested(60'000, "deep")), "t.vot");
        FAIL() << "read without an error";
    } catch (const TableError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "\"t.vot\", XML line 2: the DESCRIPTION of the FIELD \"a\" nests elements more than 64 deep");
    }
}

// astropy stores a scalar bit that is set as the byte 0x08, an array packed first bit highest.
TEST(VoTable, BitColumnsReadAsAstropyWritesThem)
{
    // Both fixtures must give the same rows; BINARY2 differs from BINARY by the null flags in
    // front of each row.
    for (const char* file : {"bit-columns-binary.vot", "bit-columns-binary2.vot"}) {
        SCOPED_TRACE(file);
        const CatalogueTable table = ReadCatalogueTable(Fixture(file));
        ASSERT_EQ(table.Rows.size(), 3u);
        ASSERT_EQ(table.Columns.size(), 6u);
        const char* const bright[] = {"1", "0", "1"};
        // Ten bits fill two bytes, with the first bit highest: "1000000001" is stored as 0x80
        // 0x40. The last row is ten zeros, which is a value and must not turn into a missing cell
        // or a shorter text.
        const char* const bands[] = {"1000000001", "0110000011", "0000000000"};
        for (std::size_t row = 0; row < 3; ++row) {
            EXPECT_EQ(table.Rows[row].Cells[4].Written, bright[row]) << "row " << row;
            EXPECT_EQ(table.Rows[row].Cells[5].Written, bands[row]) << "row " << row;
        }
        // The rows follow each other without separators, so this number in the last row comes out
        // right only if the bit fields of the earlier rows were stepped over at their true width.
        EXPECT_EQ(table.Rows[2].Cells[3].Number, 3.8);
    }
}

// ---- FITS --------------------------------------------------------------------------------------------

// The FITS example with a card put before the END of its table's header.
std::string WithTableCard(std::string fits, const std::string& card)
{
    // The search starts at byte 2880, after the primary header's record, so it finds the END of
    // the table's header and not the first one in the file.
    const std::size_t end = fits.find("END" + std::string(77, ' '), 2880);
    // 160 bytes, the END card and the blank card after it, are replaced by the new card and END.
    // The length stays the same and the data keep their offset. The card is padded or cut to 80
    // characters, and the header record must have room for one more card after its END.
    fits.replace(end, 160, (card + std::string(80, ' ')).substr(0, 80) + "END" + std::string(77, ' '));
    return fits;
}

TEST(FitsTable, NullsLogicalsVectorsAndVariableArrays)
{
    const CatalogueTable table = ReadCatalogueTable(Fixture("nulls-vectors.fits"));
    // HDUs are counted from 1 with the primary header as the first, so the first table after it is
    // HDU 2. Error messages and PlaceText use the same count.
    EXPECT_EQ(table.Hdu, 2);
    ASSERT_EQ(table.Columns.size(), 8u);
    EXPECT_EQ(table.Columns[0].Ucd, "meta.id;meta.main") << "TUCDn";
    EXPECT_EQ(table.Columns[3].Unit, "kpc");
    ASSERT_EQ(table.Rows.size(), 3u);
    const auto cell = [&](std::size_t row, std::size_t column) { return table.Rows[row].Cells[column]; };
    EXPECT_EQ(cell(0, 2).Written, "41.25");
    EXPECT_EQ(cell(0, 3).Number, 780);
    EXPECT_TRUE(cell(1, 3).Missing) << "TNULL";
    EXPECT_TRUE(cell(2, 4).Missing) << "NaN";
    EXPECT_EQ(cell(0, 5).Written, "T");
    EXPECT_EQ(cell(1, 5).Written, "F");
    EXPECT_TRUE(cell(2, 5).Missing) << "a logical's null";
    // A fixed-length vector becomes one text with spaces between the elements, and the
    // variable-length array below takes the same form. With no elements there would be no text at
    // all, so that cell counts as missing.
    EXPECT_EQ(cell(0, 6).Written, "1.5 2.5 3.5");
    EXPECT_EQ(cell(0, 7).Written, "1 2");
    EXPECT_TRUE(cell(1, 7).Missing) << "an empty variable-length array";
    EXPECT_EQ(table.PlaceText(table.Rows[2]), "HDU 2, row 3");
}

TEST(FitsTable, DamagedFilesAreRefusedNamingFileAndHdu)
{
    const std::string example = FixtureBytes("fits-example.fits");
    // Three records of 2880 bytes: the primary header, the table's header and the data. The
    // assertion also catches a fixture that could not be opened, before the cuts below rely on its
    // length.
    ASSERT_EQ(example.size(), 8640u);
    const std::string primaryOnly = example.substr(0, 2880);
    const std::string truncated = example.substr(0, 2 * 2880 + 100); // the header, and part of the rows
    std::string hugeRows = example;
    // The old and new text are both 30 characters long, so the cards behind them do not move.
    // Should the fixture change so that the text is no longer found, replace throws and the test
    // fails instead of checking an unpatched file.
    hugeRows.replace(hugeRows.find("NAXIS2  =                    8"), 30, "NAXIS2  =             99999999");

    // Turns the outcome into a string so that it can be compared in one line. "no error" stands
    // for a file that was read, and it differs from every message expected below.
    const auto message = [](const std::string& bytes) {
        try {
            ReadFitsTable(bytes, "t.fits");
        } catch (const TableError& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    // cfitsio 4.2 copies such a value into a buffer of 70 bytes without checking its length.
    std::string unquotedName = example;
    // Ten characters of keyword and 70 of value fill the 80-character card completely, which
    // leaves no blank to end the value.
    unquotedName.replace(unquotedName.find("TTYPE2  = 'RA_ICRS '"), 80, "TTYPE2  = " + std::string(70, ')'));

    EXPECT_EQ(message("not a FITS file at all"),
              "\"t.fits\" is not a FITS file: it does not begin with \"SIMPLE  =\"");
    EXPECT_EQ(
        message(unquotedName),
        "\"t.fits\", HDU 2: the header is damaged: the value of \"TTYPE2\" is neither a string nor a number");
    // The cut leaves 1000 bytes of the second header, too few to reach its END.
    EXPECT_EQ(message(example.substr(0, 2880 + 1000)),
              "\"t.fits\", HDU 2: the header is damaged: the file ends inside it");
    EXPECT_EQ(message(primaryOnly),
              "\"t.fits\" holds no table: none of its 1 HDUs is a binary or ASCII table");
    EXPECT_EQ(message(truncated),
              "\"t.fits\", HDU 2: the file ends inside the table's data: it is 5860 bytes "
              "long, and its 8 rows end beyond that");
    // Only the beginning is compared: that the error names the file and HDU 2 is what counts here,
    // and the complete message is printed if it does not.
    EXPECT_TRUE(message(hugeRows).starts_with("\"t.fits\", HDU 2")) << message(hugeRows);

    // Header values cfitsio would misread, mis-size or take as 1 without a word.
    std::string primaryWithoutEnd = example;
    // The first END in the file is the primary header's. Blanked out, it lets that header run on
    // into the second record, where the table's header begins, and this is where the message
    // places the damage.
    primaryWithoutEnd.replace(primaryWithoutEnd.find("END" + std::string(77, ' ')), 80, std::string(80, ' '));
    std::string negativeFormat = example;
    negativeFormat.replace(negativeFormat.find("TFORM1  = '8A      '"), 20, "TFORM1  = '-8A     '");
    std::string parenthesisedFields = example;
    parenthesisedFields.replace(parenthesisedFields.find("TFIELDS =                    6"), 30,
                                "TFIELDS = (  6                ");
    // Each pair is a damaged file and its complete message. 1E400 is a well-formed number that
    // exceeds the largest double, about 1.8E308, so it must be refused as not finite and not be
    // taken as infinity.
    const std::pair<std::string, std::string> headerFaults[] = {
        {primaryWithoutEnd, "\"t.fits\", HDU 1: the header is damaged: it has no END card: the next HDU's "
                            "header begins inside it, in its record 2; the file was damaged, write it again"},
        {negativeFormat,
         "\"t.fits\", HDU 2: the header is damaged: the value of \"TFORM1\" is no column format: \"'-8A     '\""},
        {parenthesisedFields, "\"t.fits\", HDU 2: the header is damaged: the value of \"TFIELDS\" is no number "
                              "of columns (0 to 999): \"(  6\""},
        {WithTableCard(example, "TSCAL6  = 1E400"),
         "\"t.fits\", HDU 2: the header is damaged: the value of \"TSCAL6\" is no finite number: \"1E400\""},
        {WithTableCard(example, "TSCAL6  = 'NaN'"),
         "\"t.fits\", HDU 2: the header is damaged: the value of \"TSCAL6\" is no finite number: \"'NaN'\""},
        {WithTableCard(example, "TZERO6  = abc"),
         "\"t.fits\", HDU 2: the header is damaged: the value of \"TZERO6\" is no finite number: \"abc\""},
    };
    for (const auto& [bytes, expected] : headerFaults)
        EXPECT_EQ(message(bytes), expected);
    // FITS allows D as the exponent letter of a double, and text after the slash is a comment. The
    // sixth column stores 4.36, so the cell must be 4.36 times 2.5.
    EXPECT_EQ(ReadFitsTable(WithTableCard(example, "TSCAL6  = 2.5D0 / a scale"), "t.fits").Rows[0].Cells[5].Number,
              4.36 * 2.5)
        << "a scale as FITS writes it";
}

// ---- Memory ----------------------------------------------------------------------------------------

std::string FitsCard(std::string card)
{
    // A header card is exactly 80 characters. Shorter text is filled with spaces, and longer text
    // would be cut.
    card.resize(80, ' ');
    return card;
}

// A FITS file of one binary table with a single column of 4096 bits.
std::string FitsOfBitRows(std::size_t rows)
{
    // The smallest primary header, four cards with no data, filled up to one record of 2880 bytes.
    std::string header = FitsCard("SIMPLE  =                    T") + FitsCard("BITPIX  =                    8") +
                         FitsCard("NAXIS   =                    0") + FitsCard("END");
    header.resize(2880, ' ');
    // NAXIS1 is 512 because 4096 bits are 512 bytes. The row count is pushed right to fill 20
    // characters, where FITS expects an integer to end: 600 gets 17 spaces in front.
    std::string table = FitsCard("XTENSION= 'BINTABLE'") + FitsCard("BITPIX  =                    8") +
                        FitsCard("NAXIS   =                    2") + FitsCard("NAXIS1  =                  512") +
                        FitsCard("NAXIS2  = " + std::string(20 - std::to_string(rows).size(), ' ') +
                                 std::to_string(rows)) +
                        FitsCard("PCOUNT  =                    0") + FitsCard("GCOUNT  =                    1") +
                        FitsCard("TFIELDS =                    1") + FitsCard("TTYPE1  = 'flags'") +
                        FitsCard("TFORM1  = '4096X'") + FitsCard("END");
    table.resize(2880, ' ');
    std::string data(rows * 512, '\x5A');
    // FITS data end on a full record. 600 rows are 307,200 bytes, which rounds up to 107 records
    // or 308,160 bytes; a total that already fits stays as it is.
    data.resize((data.size() + 2879) / 2880 * 2880, '\0');
    return header + table + data;
}

// Numbers start at 100000 so that the digits do not change in count: the first text has 20 bytes
// in each row and the second 16, the sizes the memory test calculates with.
std::string TableDataOfTexts(std::size_t rows)
{
    std::string text = "<VOTABLE><RESOURCE><TABLE><FIELD name=\"a\" datatype=\"char\" arraysize=\"*\"/>"
                       "<FIELD name=\"b\" datatype=\"char\" arraysize=\"*\"/><DATA><TABLEDATA>\n";
    for (std::size_t row = 0; row < rows; ++row)
        text += "<TR><TD>galaxy number " + std::to_string(100000 + row) + "</TD><TD>sixteen letters!</TD></TR>\n";
    return text + "</TABLEDATA></DATA></TABLE></RESOURCE></VOTABLE>\n";
}

// A row is 22 bytes: one flag byte for the two fields, 20 bytes for the 160 bits, and one byte for
// the number.
std::string Binary2OfBits(std::size_t rows)
{
    QByteArray stream;
    for (std::size_t row = 0; row < rows; ++row)
        stream.append('\0').append(QByteArray(20, static_cast<char>(row))).append(static_cast<char>(row % 7));
    return VoTableWithStream(R"(<FIELD name="bits" datatype="bit" arraysize="160"/>
                                <FIELD name="kind" datatype="unsignedByte"/>)",
                             stream, "BINARY2");
}

// The longest row is like "999.5,9", so the texts take at most 5 and 1 bytes, as the memory test
// assumes.
std::string CsvOfNumbers(std::size_t rows)
{
    std::string text = "a,b\n";
    for (std::size_t row = 0; row < rows; ++row)
        text += std::to_string(row % 1000) + ".5," + std::to_string(row % 10) + "\n";
    return text;
}

struct MemoryCase {
    const char* Name;
    // Kept as a function because the test makes the table twice, once with Rows rows and once with
    // four times as many.
    std::string (*Make)(std::size_t rows);
    std::size_t Rows;        // a table well within the bound; four times as many pass it
    std::size_t BinaryBytes; // a row's binary size (a text's as BINARY has it: 4 bytes and its own)
    std::size_t TextBytes;   // a row's texts
};

// A table's values take at most twice their binary size plus their texts (and the blocks that
// are growing, at most 64 KB each), and a table past the bound is refused while it is read.
TEST(TableMemory, EachReaderKeepsItsValuesWithinTheirBoundAndRefusesATablePastIt)
{
    constexpr std::size_t Bound = 1u << 20;
    // Room for six blocks that are partly filled when reading ends. Without it a small table could
    // fail the upper limit through unused space alone.
    constexpr std::size_t GrowingBlocks = 6 * (64u << 10);
    // The sizes are written as sums so that the fields can be recognised. For FITS, 600 rows may
    // hold 600 * 2 * 512 = 614,400 bytes plus the growing blocks, while 2400 rows have 1,228,800
    // bytes of bits alone, more than the bound of 1,048,576.
    const MemoryCase cases[] = {
        {"BINARY2 bits and bytes", Binary2OfBits, 10'000, 1 + 20 + 1, 0},
        {"FITS 4096X", FitsOfBitRows, 600, 512, 0},
        {"TABLEDATA texts", TableDataOfTexts, 6'000, 4 + 20 + 4 + 16, 20 + 16},
        {"CSV numbers", CsvOfNumbers, 12'000, 8 + 4 + 5 + 8 + 4 + 1, 5 + 1},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TableReadOptions options;
        options.MaxBytes = Bound;
        // The name "t" has no ending to go by, so the form has to be recognised from the bytes.
        const CatalogueTable table = ReadCatalogueTableFromBytes(c.Make(c.Rows), "t", options);
        ASSERT_EQ(table.RowCount(), c.Rows);
        EXPECT_LE(table.HeldBytes(), c.Rows * (2 * c.BinaryBytes + c.TextBytes) + GrowingBlocks);
        // The lower limit keeps the upper one honest: a HeldBytes that left the texts out of its
        // sum would pass the check above. For the two cases without texts it asks for nothing.
        EXPECT_GE(table.HeldBytes(), c.Rows * c.TextBytes) << "texts are kept";
        try {
            ReadCatalogueTableFromBytes(c.Make(4 * c.Rows), "t", options);
            ADD_FAILURE() << "a table past the bound was read";
        } catch (const TableError& error) {
            // The start and the end are compared separately because the place between them differs
            // from form to form.
            EXPECT_TRUE(std::string(error.what()).starts_with("\"t\"")) << error.what();
            EXPECT_TRUE(std::string(error.what()).ends_with(
                ": the table is larger than can be held: its values may take at most 1 MB of memory"))
                << error.what();
        }
    }
}

// ---- Files -----------------------------------------------------------------------------------------

TEST(TableFiles, OnlyRegularFilesAreRead)
{
    QTemporaryDir folder;
    const std::string pipe = folder.filePath("pipe.csv").toStdString();
    // A FIFO is a good probe because opening one for reading normally waits for a writer. A reader
    // that opened it before looking at its type would hang here.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    try {
        ReadCatalogueTable(pipe);
        FAIL() << "a pipe was read";
    } catch (const TableError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + pipe + "\". It is a pipe, not a file that can be read");
    }
    EXPECT_EQ(DetectTableFormat("SIMPLE  =                    T"), TableFormat::Fits);
    // A byte-order mark and spaces in front of the XML declaration must not hide it. Text that
    // shows neither FITS nor XML, as in the next check, counts as delimited text.
    EXPECT_EQ(DetectTableFormat("\xEF\xBB\xBF  <?xml version=\"1.0\"?><VOTABLE/>"), TableFormat::VoTable);
    EXPECT_EQ(DetectTableFormat("name,ra\n"), TableFormat::DelimitedText);

    try {
        // 1F 8B is gzip's signature. The length is given because the remaining bytes are zeros.
        // The content decides here, and the message tells the user how to unpack the file.
        ReadCatalogueTableFromBytes(std::string("\x1F\x8B\x08\0\0\0\0\0", 8), "t.vot.gz");
        FAIL() << "a compressed file was read";
    } catch (const TableError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "\"t.vot.gz\" is compressed with gzip: unpack it first (gunzip) and open the table inside");
    }
}

} // namespace
