// Line-by-line reading of the catalogue's text files (galaxy sets, map descriptions) held in memory,
// and the column and trimming rules their value lines share. Standard C++ only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The most a set file may hold. A full set (5800 records and as many legend rows) at the longest
// lines a person writes is about 6 MB; ten times that still reads in well under a second, while a
// file past it (a log, a disc image, a stream that never ends) is refused before it is read.
inline constexpr std::size_t MaxSetFileBytes = 64u << 20;
// The most a map description or a set list may hold: they are a few lines long.
inline constexpr std::size_t MaxShortTextFileBytes = 1u << 20;

// Reads the whole file at path. A file that cannot be opened or read throws CatalogueError naming
// the file and giving the system's reason, e.g. Cannot open file "x.txt". No such file or directory
// Only regular files are read: a FIFO, a device or a socket is refused before it is opened for
// reading (so nothing blocks), and so is a file of more than maxBytes, before it is read.
std::string ReadFileBytes(const std::string& path, std::size_t maxBytes = MaxSetFileBytes);

// Why path is no regular file of at most maxBytes that can be opened for reading ("No such file
// or directory", "It is a pipe, not a file that can be read", ...), or empty when it is one. Opens
// nothing that could block. For readers that read the file themselves.
std::string WhyNotReadable(const std::string& path, std::size_t maxBytes);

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
        return Utf16 ? ReadUtf16Line() : ReadUtf8Line();
    }

    // 1-based number of the line the last ReadLine returned (past the end it keeps counting).
    int LineNumber() const { return LinesRead; }

private:
    // The hot path: the next line of UTF-8 text as a view, once its end is found; only a line
    // holding bytes beyond ASCII is checked, and only a broken one is decoded into Scratch.
    std::string_view ReadUtf8Line()
    {
        bool beyondAscii = false;
        const std::size_t end = FindLineEnd(Text.data(), Position, Text.size(), beyondAscii);
        const std::string_view line(Text.data() + Position, end - Position);
        if (end == Text.size())
            Position = end;
        else if (Text[end] == '\r' && end + 1 < Text.size() && Text[end + 1] == '\n')
            Position = end + 2;
        else
            Position = end + 1;
        return beyondAscii ? CheckedUtf8(line) : line;
    }

    // The first CR or LF in data[from, size), or size; beyondAscii is set when a byte before it
    // has its high bit set. Lines are short, so 16 bytes are tested at a time where SSE2 exists.
    static std::size_t FindLineEnd(const char* data, std::size_t from, std::size_t size, bool& beyondAscii)
    {
        std::size_t i = from;
#if defined(__SSE2__)
        const __m128i lineFeed = _mm_set1_epi8('\n');
        const __m128i carriageReturn = _mm_set1_epi8('\r');
        int highBits = 0;
        for (; i + 16 <= size; i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const int ends = _mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(chunk, lineFeed), _mm_cmpeq_epi8(chunk, carriageReturn)));
            const int high = _mm_movemask_epi8(chunk);
            if (ends != 0) {
                const int offset = __builtin_ctz(static_cast<unsigned>(ends));
                beyondAscii = beyondAscii || highBits != 0 || (high & ((1 << offset) - 1)) != 0;
                return i + static_cast<std::size_t>(offset);
            }
            highBits |= high;
        }
        beyondAscii = beyondAscii || highBits != 0;
#endif
        for (; i < size; ++i) {
            const auto byte = static_cast<unsigned char>(data[i]);
            if (byte == '\n' || byte == '\r')
                return i;
            beyondAscii = beyondAscii || byte >= 0x80;
        }
        return size;
    }

    std::string_view CheckedUtf8(std::string_view line);
    std::string_view ReadUtf16Line();

    std::string_view Text;
    std::size_t Position = 0;
    bool Utf16 = false;
    bool Utf16BigEndian = false;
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

// text as one line of a file read line by line: each line break (CR, LF or CR LF) a space.
std::string OneLineText(std::string_view text);
