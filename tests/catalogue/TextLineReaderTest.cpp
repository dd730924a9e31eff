// Tests of the catalogue's line reader: line ends, byte-order marks, broken UTF-8 and UTF-16, the
// end of the text, the label column counted in UTF-16 units, the trailing trim and file errors.
#include "catalogue/CatalogueError.h"
#include "catalogue/TextLineReader.h"
#include "tests/fixtures/NamedRows.h"
#include "tests/fixtures/SetFileText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

using testrows::PrintTo; // parameter rows print as their names

// Reads until no data is left and copies each line into its own string. A final break ends the
// last line without opening another, so "a\nb\n" gives two lines, "\n\n" two empty ones and an
// empty text none.
std::vector<std::string> ReadAllLines(std::string_view text, TextEncoding encoding = TextEncoding::Utf8)
{
    TextLineReader reader(text, encoding);
    std::vector<std::string> lines;
    while (reader.HasUnreadData())
        lines.emplace_back(reader.ReadLine());
    return lines;
}

// Name becomes the suffix of the test's name, so it must be unique within the suite and hold only
// letters, digits and underscores. Text is a std::string so that it can carry zero bytes.
struct LineCase {
    const char* Name;
    std::string Text;
    TextEncoding Encoding;
    std::vector<std::string> Lines;
};

class LineSplitting : public testing::TestWithParam<LineCase> {};

TEST_P(LineSplitting, GivesTheLinesInOrder)
{
    EXPECT_EQ(ReadAllLines(GetParam().Text, GetParam().Encoding), GetParam().Lines);
}

using std::string_literals::operator""s;
constexpr auto Utf8 = TextEncoding::Utf8;
// Here the mark at the start picks the decoding: FF FE means little-endian UTF-16, FE FF
// big-endian, and the UTF-8 mark keeps UTF-8.
constexpr auto ByBom = TextEncoding::Utf8OrUtf16Bom;

// CR LF counts as one break but LF CR as two, so "a\r\n\rb\nc\n\r" has an empty line after "a" and
// another after "c". In broken UTF-8, E2 82 is the start of a valid character and collapses into
// one U+FFFD, while C0 can start none, so C0 AF gives two. Literals with zero bytes need the s
// suffix, or they would end at the first zero.
INSTANTIATE_TEST_SUITE_P(
    TextLineReader, LineSplitting,
    testing::Values(
        LineCase{"Lf", "a\nb\n", Utf8, {"a", "b"}},
        LineCase{"CrLf", "a\r\nb\r\n", Utf8, {"a", "b"}},
        LineCase{"LoneCr", "a\rb\r", Utf8, {"a", "b"}},
        LineCase{"MixedEnds", "a\r\n\rb\nc\n\r", Utf8, {"a", "", "b", "c", ""}},
        LineCase{"CrCrLfIsTwoLines", "a\r\r\nb", Utf8, {"a", "", "b"}},
        LineCase{"NoFinalBreak", "a\nb", Utf8, {"a", "b"}},
        LineCase{"EmptyLines", "\n\n", Utf8, {"", ""}},
        LineCase{"EmptyText", "", Utf8, {}},
        LineCase{"Utf8BomSkipped", "\xEF\xBB\xBFTitle\n", Utf8, {"Title"}},
        LineCase{"BomOnly", "\xEF\xBB\xBF", Utf8, {}},
        LineCase{"SecondBomKept", "\xEF\xBB\xBF\xEF\xBB\xBFx", Utf8, {"\xEF\xBB\xBFx"}},
        LineCase{"NulKept", "a\0b\n"s, Utf8, {"a\0b"s}},
        // Each maximal broken sequence becomes one U+FFFD.
        LineCase{"StrayByte", "a\xFFz", Utf8, {"a\xEF\xBF\xBDz"}},
        LineCase{"CutSequenceBeforeBreak", "\xC3\nx", Utf8, {"\xEF\xBF\xBD", "x"}},
        LineCase{"CutThreeByteSequence", "\xE2\x82x", Utf8, {"\xEF\xBF\xBDx"}},
        LineCase{"Overlong", "\xC0\xAF", Utf8, {"\xEF\xBF\xBD\xEF\xBF\xBD"}},
        LineCase{"EncodedSurrogate", "\xED\xA0\x80", Utf8, {"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}},
        LineCase{"BeyondUnicode", "\xF4\x90\x80\x80", Utf8,
                 {"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}},
        LineCase{"ValidLineBesideBrokenOne", "\xC3\xA9\n\xFF", Utf8, {"\xC3\xA9", "\xEF\xBF\xBD"}},
        // A set file is UTF-8 only: a UTF-16 byte-order mark is just two broken bytes.
        LineCase{"Utf16BomNotRecognisedInSetFiles", "\xFF\xFE" "a", Utf8, {"\xEF\xBF\xBD\xEF\xBF\xBD" "a"}},
        LineCase{"Utf16Le", "\xFF\xFE" "a\0\r\0\n\0\xE9\0\r\0b\0"s, ByBom, {"a", "\xC3\xA9", "b"}},
        LineCase{"Utf16Be", "\xFE\xFF\0a\0\n\xD8\x3D\xDE\x00"s, ByBom, {"a", "\xF0\x9F\x98\x80"}},
        LineCase{"Utf16LoneSurrogates", "\xFF\xFE\x00\xDC" "a\0\x3D\xD8"s, ByBom,
                 {"\xEF\xBF\xBD" "a\xEF\xBF\xBD"}},
        LineCase{"Utf16OddLastByte", "\xFF\xFE" "a\0b"s, ByBom, {"a\xEF\xBF\xBD"}},
        LineCase{"Utf8BomWhereUtf16IsAllowed", "\xEF\xBB\xBFx\n", ByBom, {"x"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Reading past the end is allowed and yields empty lines, and the line number goes on counting:
// one real line and two reads beyond it make 3. A caller that needs to tell an empty line from the
// end must ask HasUnreadData first.
TEST(TextLineReader, PastTheEndEveryLineIsEmpty)
{
    TextLineReader reader("only\n");
    EXPECT_TRUE(reader.HasUnreadData());
    EXPECT_EQ(reader.ReadLine(), "only");
    EXPECT_FALSE(reader.HasUnreadData());
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_EQ(reader.LineNumber(), 3);
}

// After "a" only a single break is left. It still stands for an empty line, so it counts as unread
// data until that line is read.
TEST(TextLineReader, UnreadDataIncludesALoneFinalBreak)
{
    TextLineReader reader("a\n\n");
    reader.ReadLine();
    EXPECT_TRUE(reader.HasUnreadData());
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_FALSE(reader.HasUnreadData());
}

TEST(TextLineReader, RemainingIsBlankLooksOnlyAhead)
{
    // Spaces, tabs, line breaks and control characters such as U+0001 are all blank. The "x" makes
    // the first answer false; once its line is read it no longer matters.
    TextLineReader reader("x\n \t\r\n\x01\n");
    EXPECT_FALSE(reader.RemainingIsBlank());
    reader.ReadLine();
    EXPECT_TRUE(reader.RemainingIsBlank());

    // The check looks through to the end of the text, not just at the next line, and does not move
    // the reader: the "y" three lines ahead keeps the answer false until its own line has been
    // read.
    TextLineReader withTextLater("x\n  \n\ny");
    withTextLater.ReadLine();
    EXPECT_FALSE(withTextLater.RemainingIsBlank());
    withTextLater.ReadLine();
    withTextLater.ReadLine();
    EXPECT_FALSE(withTextLater.RemainingIsBlank());
    withTextLater.ReadLine();
    EXPECT_TRUE(withTextLater.RemainingIsBlank());

    // A broken byte decodes to U+FFFD, which is not blank.
    EXPECT_FALSE(TextLineReader(" \xFF").RemainingIsBlank());
    // The zero bytes are halves of UTF-16 units, so the check has to work on decoded characters:
    // this text is just a space and a line feed.
    EXPECT_TRUE(TextLineReader("\xFF\xFE \0\n\0"s, ByBom).RemainingIsBlank());
    EXPECT_FALSE(TextLineReader("\xFF\xFE \0x\0"s, ByBom).RemainingIsBlank());
}

// Label and Value joined give Line back, since the split drops and trims nothing.
struct ColumnCase {
    const char* Name;
    std::string Line;
    std::string Label;
    std::string Value;
};

class LabelColumn : public testing::TestWithParam<ColumnCase> {};

// The column is 29 UTF-16 units wide, not 29 bytes or characters. A line that ends within it is
// all label and has an empty value.
TEST_P(LabelColumn, SplitsAfter29Utf16Units)
{
    const LabelledLine split = SplitLabelColumn(GetParam().Line);
    EXPECT_EQ(split.Label, GetParam().Label);
    EXPECT_EQ(split.Value, GetParam().Value);
}

// One unit short of the column, so that a two-unit character placed after it lies across the
// column's edge.
const std::string Label28(28, 'L');
const std::string Label29(29, 'L');
const std::string Emoji = "\xF0\x9F\x8C\x8C"; // U+1F30C, two UTF-16 units
const std::string EAcute = "\xC3\xA9";        // one unit, two bytes
const std::string Euro = "\xE2\x82\xAC";       // one unit, three bytes

// The 27 filler letters complete the column: one unit each for the accented letter and the euro
// sign make 29, and so do the two units of the emoji. In the straddling case the label grows to 30
// units, as cutting at 29 would split a surrogate pair.
INSTANTIATE_TEST_SUITE_P(
    TextLineReader, LabelColumn,
    testing::Values(ColumnCase{"Empty", "", "", ""},
                    ColumnCase{"ShortLineHasNoValue", "Title:", "Title:", ""},
                    ColumnCase{"Exactly29", Label29, Label29, ""},
                    ColumnCase{"ValueFrom30th", Label29 + " v ", Label29, " v "},
                    ColumnCase{"BmpCharactersCountOne", EAcute + Euro + std::string(27, 'L') + "v",
                               EAcute + Euro + std::string(27, 'L'), "v"},
                    ColumnCase{"AstralCharacterCountsTwo", Emoji + std::string(27, 'L') + "v",
                               Emoji + std::string(27, 'L'), "v"},
                    // Units 29 and 30 are one character: it stays whole in the label.
                    ColumnCase{"StraddlingCharacterGoesToLabel", Label28 + Emoji + "v", Label28 + Emoji, "v"},
                    ColumnCase{"AstralCharacterInValue", Label29 + Emoji, Label29, Emoji}),
    [](const auto& info) { return std::string(info.param.Name); });

// Codes up to and including the space are removed, from the end only; leading and inner spaces
// stay. The bytes of a no-break space are above 127 and would be negative as signed char, so a
// plain signed comparison with the space would wrongly strip them.
TEST(TextLineReader, TrimRemovesOnlyTrailingControlsAndSpaces)
{
    EXPECT_EQ(TrimTrailing("  a b \t\r\x01\x1F "), "  a b");
    EXPECT_EQ(TrimTrailing(" \t "), "");
    EXPECT_EQ(TrimTrailing("a\x7F"), "a\x7F");            // DEL is code 127
    EXPECT_EQ(TrimTrailing("a\xC2\xA0"), "a\xC2\xA0");    // so is no-break space kept
    EXPECT_EQ(TrimTrailing("x\0\0"s), "x");
}

TEST(TextLineReader, FileErrorsNameTheFileAndTheReason)
{
    const testfiles::ProgramFolder folder;
    try {
        // FAIL is reached only if nothing is thrown. It returns from the test at once, so the
        // later checks do not run on a wrong assumption.
        ReadFileBytes(folder.Path + "missing.txt");
        FAIL() << "no error";
    } catch (const CatalogueError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + folder.Path + "missing.txt\". No such file or directory");
    }
    try {
        // A folder gets the "Cannot read" wording and a missing file "Cannot open"; in both, the
        // system's own reason follows the path.
        ReadFileBytes(folder.Path);
        FAIL() << "no error";
    } catch (const CatalogueError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot read file \"" + folder.Path + "\". Is a directory");
    }
    // The bytes come back untouched, with the mark, the CR LF and the zero byte. Decoding and
    // splitting are left to the line reader.
    const std::string bytes = "\xEF\xBB\xBF" "a\r\n\0b"s;
    EXPECT_EQ(ReadFileBytes(folder.Write("set.txt", bytes)), bytes);
}

// Anything but a regular file is refused before it is opened for reading, so a pipe with no writer
// does not block and a device that never ends is not read into memory; a file past the bound is
// refused before it is read.
TEST(TextLineReader, OnlyRegularFilesWithinTheBoundAreRead)
{
    const testfiles::ProgramFolder folder;
    const std::string fifo = folder.Path + "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = folder.Path + "zero.txt";
    // The link itself is not a device, so the message expected below shows that the check follows
    // links to their target.
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    // Ten digits and a line feed, 11 bytes: refused with a bound of 10 and read with a bound of
    // 11, so the bound itself is still allowed.
    const std::string eleven = folder.Write("eleven.txt", "0123456789\n");
    const struct {
        std::string Path;
        std::size_t Bound;
        std::string Message;
    } cases[] = {
        {fifo, MaxSetFileBytes, "Cannot open file \"" + fifo + "\". It is a pipe, not a file that can be read"},
        {zero, MaxSetFileBytes, "Cannot open file \"" + zero + "\". It is a device, not a file that can be read"},
        {eleven, 10, "Cannot read file \"" + eleven + "\". It is larger than the 10 bytes such a file can hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        try {
            ReadFileBytes(c.Path, c.Bound);
            // Does not return, unlike FAIL, so the remaining cases are still tried.
            ADD_FAILURE() << "no error";
        } catch (const CatalogueError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
            EXPECT_EQ(error.File(), c.Path);
        }
        // WhyNotReadable gives the same reason without throwing and without the "Cannot ..." part.
        // The 3 skips the closing quote, the full stop and the space after the path.
        EXPECT_EQ(WhyNotReadable(c.Path, c.Bound), c.Message.substr(c.Message.find("\". ") + 3));
    }
    EXPECT_EQ(ReadFileBytes(eleven, 11), "0123456789\n");
    // An empty reason means that the file can be read.
    EXPECT_EQ(WhyNotReadable(eleven, 11), "");
}

} // namespace
