// Line-by-line reading of the catalogue's text files (galaxy sets, map descriptions) held in memory,
// and the column and trimming rules their value lines share. Standard C++ only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reads the whole file at path. A file that cannot be opened or read throws CatalogueError naming
// the file and giving the system's reason, e.g. Cannot open file "x.txt". No such file or directory
std::string ReadFileBytes(const std::string& path);

enum class TextEncoding {
    Utf8,          // a leading UTF-8 byte-order mark is skipped; no other encoding is recognised
    Utf8OrUtf16Bom // as Utf8, but a UTF-16 LE or BE byte-order mark selects that encoding
};

// Splits text into lines ended by CR LF, LF or a lone CR and hands each out as UTF-8. Invalid UTF-8
// (or unpaired UTF-16 surrogates) decode to U+FFFD. Past the end every further line reads as
// empty.
//
// The reader does not own the text: it must outlive the reader. A line returned by ReadLine points
// into the text (valid UTF-8, the common case) or into the reader's own scratch buffer, and stays
// valid only until the next call.
class TextLineReader {
public:
    explicit TextLineReader(std::string_view text, TextEncoding encoding = TextEncoding::Utf8);

    // True while anything, even a lone line break, is left to read.
    bool HasUnreadData() const { return Position < Text.size(); }
    // True when everything left to read consists of code points 0..32 (spaces, tabs, line breaks,
    // other control characters), including when nothing is left.
    bool RemainingIsBlank();

    std::string_view ReadLine();

    // 1-based number of the line the last ReadLine returned (past the end it keeps counting).
    int LineNumber() const { return LinesRead; }

private:
    std::string_view ReadUtf8Line();
    std::string_view ReadUtf16Line();
    std::size_t FindLineEnd(std::size_t from);

    std::string_view Text;
    std::size_t Position = 0;
    bool Utf16 = false;
    bool Utf16BigEndian = false;
    bool TextIsValidUtf8 = true;  // checked once up front, so valid lines need no per-line check
    std::size_t NextLineFeed = 0; // cached search results; npos once none is left
    std::size_t NextCarriageReturn = 0;
    std::size_t NextNonBlank = 0; // cached RemainingIsBlank result, valid while >= Position
    bool NextNonBlankKnown = false;
    int LinesRead = 0;
    std::string Scratch; // decoded lines that are not views of Text; its capacity is reused
};

// Width of the label column that every value line begins with, in UTF-16 code units.
inline constexpr int LabelColumnWidth = 29;

struct LabelledLine {
    std::string_view Label; // the first LabelColumnWidth UTF-16 code units
    std::string_view Value; // the rest, empty for a line of LabelColumnWidth units or fewer
};

// Splits a UTF-8 line after `width` UTF-16 code units (a character outside the Basic Multilingual
// Plane counts two). A character whose two units straddle the column edge belongs wholly to the
// label: the value starts after it, so the value never begins with half a character.
LabelledLine SplitLabelColumn(std::string_view line, int width = LabelColumnWidth);

// The value of a value line: the line without its label column.
inline std::string_view LineValue(std::string_view line) { return SplitLabelColumn(line).Value; }

// Removes trailing code points 0..32 (control characters, tabs and spaces); leading ones stay.
std::string_view TrimTrailing(std::string_view text);
