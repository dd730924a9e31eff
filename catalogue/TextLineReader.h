// Line-by-line reading of the catalogue's text files (galaxy sets, map descriptions) held in memory,
// and the column and trimming rules their value lines share. Standard C++ only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

    std::string_view ReadLine()
    {
        ++LinesRead;
        if (Position >= Text.size())
            return {};
        return ValidUtf8 ? ReadRawUtf8Line() : ReadDecodedLine();
    }

    // 1-based number of the line the last ReadLine returned (past the end it keeps counting).
    int LineNumber() const { return LinesRead; }

private:
    // The hot path: a view of the next line of UTF-8 text, Position < Text.size(). Each line-end
    // search runs over the rest of the text and is cached until the position passes its result,
    // so a file without any CR costs one search for CR in all, not one per line.
    std::string_view ReadRawUtf8Line()
    {
        if (NextLineFeed < Position)
            NextLineFeed = Find('\n');
        if (NextCarriageReturn < Position)
            NextCarriageReturn = Find('\r');
        const std::size_t end = std::min({NextLineFeed, NextCarriageReturn, Text.size()});
        const std::string_view line(Text.data() + Position, end - Position);
        if (end == Text.size())
            Position = end;
        else if (Text[end] == '\r' && end + 1 < Text.size() && Text[end + 1] == '\n')
            Position = end + 2;
        else
            Position = end + 1;
        return line;
    }
    std::string_view ReadDecodedLine();
    std::string_view ReadUtf16Line();
    std::size_t Find(char wanted) const; // from Position; npos when absent

    std::string_view Text;
    std::size_t Position = 0;
    bool Utf16 = false;
    bool Utf16BigEndian = false;
    bool ValidUtf8 = false; // the whole text is valid UTF-8: checked once, so lines need no check
    // Positions of the next LF and CR found by the last searches (made first by the constructor);
    // npos, larger than any position, once none is left.
    std::size_t NextLineFeed = std::string_view::npos;
    std::size_t NextCarriageReturn = std::string_view::npos;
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
inline std::string_view LineValue(std::string_view line)
{
    // Labels are nearly always plain ASCII: then the column is simply the first 29 bytes.
    if (line.size() >= LabelColumnWidth) {
        std::uint64_t words[4];
        std::memcpy(words, line.data(), 24);
        std::memcpy(words + 3, line.data() + LabelColumnWidth - 8, 8);
        if (!((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL))
            return line.substr(LabelColumnWidth);
    }
    return SplitLabelColumn(line).Value;
}

// Removes trailing code points 0..32 (control characters, tabs and spaces); leading ones stay.
std::string_view TrimTrailing(std::string_view text);
