// Line-by-line reading of the catalogue's text files: whole-file load, UTF-8 / UTF-16 decoding with
// U+FFFD for broken input, line splitting, the label column and the trailing trim.
#include "catalogue/TextLineReader.h"

#include "catalogue/CatalogueError.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Loads a regular file under a size bound and decodes text into lines. ReadFileBytes checks the
// path, opens it, checks the descriptor again and reads to the end, while FileDescriptor closes it
// on every exit, throws included. The TextLineReader constructor picks the encoding from the byte
// order mark and sets Position past it; RemainingIsBlank and ReadUtf16Line work from there.
// CheckedUtf8 and ReadUtf16Line share Scratch, so a view returned from it lasts only until the
// next call that refills it. SplitLabelColumn, TrimTrailing and OneLineText keep no state.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : Descriptor(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { ::close(Descriptor); }
    int Get() const { return Descriptor; }

private:
    int Descriptor;
};

// The error number comes in as an argument because building the message may itself change errno.
[[noreturn]] void ThrowFileError(const char* verb, const std::string& path, int error)
{
    throw CatalogueError(std::string("Cannot ") + verb + " file \"" + path + "\". " + std::strerror(error), path);
}

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

// Length of the well-formed UTF-8 sequence at text[i], or 0 when it is not one. When it is not,
// *invalidLength receives the length of its maximal ill-formed prefix (at least 1), which decodes
// to a single U+FFFD as the Unicode standard recommends.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i, std::size_t* invalidLength)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t continuationCount = 0;
    // These bounds hold for the first continuation byte only and widen to 80..BF after it. For E0
    // 80 the 80 lies below A0, so the ill-formed prefix is E0 alone and the 80 is then judged as a
    // lead byte of its own.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        continuationCount = 1;
    } else if (lead == 0xE0) {
        continuationCount = 2;
        low = 0xA0; // no overlong forms
    } else if (lead == 0xED) {
        continuationCount = 2;
        high = 0x9F; // no surrogates
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        continuationCount = 2;
    } else if (lead == 0xF0) {
        continuationCount = 3;
        low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        continuationCount = 3;
    } else if (lead == 0xF4) {
        continuationCount = 3;
        high = 0x8F; // nothing beyond U+10FFFF
    } else {
        *invalidLength = 1;
        // Reached by stray continuation bytes, by C0 and C1, which could only start overlong
        // forms, and by F5 and above, which start no valid sequence.
        return 0;
    }
    std::size_t j = i + 1;
    for (std::size_t k = 0; k < continuationCount; ++k, ++j) {
        // Text that ends inside a sequence: with E2 82 as the last bytes, j - i is 2, so both
        // together become one U+FFFD.
        if (j >= text.size()) {
            *invalidLength = j - i;
            return 0;
        }
        const auto byte = static_cast<unsigned char>(text[j]);
        if (byte < low || byte > high) {
            *invalidLength = j - i;
            return 0;
        }
        low = 0x80;
        high = 0xBF;
    }
    return continuationCount + 1;
}

// The top bit of each of eight bytes. A word that has none of them set is pure ASCII, whatever the
// machine's byte order.
constexpr std::uint64_t HighBits = 0x8080808080808080ULL;

std::uint64_t LoadWord(const char* bytes)
{
    // Copying with memcpy allows any alignment; the caller must make sure that eight bytes can be
    // read.
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain ASCII runs dominate the catalogue's files: test 32 bytes, then 8, at a time.
        while (i + 32 <= text.size()) {
            const char* bytes = text.data() + i;
            if ((LoadWord(bytes) | LoadWord(bytes + 8) | LoadWord(bytes + 16) | LoadWord(bytes + 24)) & HighBits)
                break;
            i += 32;
        }
        while (i + 8 <= text.size() && !(LoadWord(text.data() + i) & HighBits))
            i += 8;
        if (i >= text.size())
            break;
        // A block that failed the word test may still begin with ASCII. Such bytes pass here one
        // at a time, and i stays on a sequence boundary throughout.
        std::size_t invalidLength = 0;
        const std::size_t length = Utf8SequenceLength(text, i, &invalidLength);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

void AppendUtf8Replacing(std::string& out, std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t invalidLength = 0;
        const std::size_t length = Utf8SequenceLength(text, i, &invalidLength);
        if (length == 0) {
            out += ReplacementCharacter;
            i += invalidLength;
        } else {
            out.append(text.data() + i, length);
            i += length;
        }
    }
}

// Expects a code point up to U+10FFFF that is no surrogate, and does not check it. U+20AC takes
// the three-byte branch and gives E2 82 AC.
void AppendCodePoint(std::string& out, std::uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string SizeText(std::size_t bytes)
{
    // Megabytes are rounded down: 1572864 bytes read "1 MB", while 1048575 is still written in
    // bytes.
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

// The verb of the message ("open" or "read") and the reason, for a file that is not a regular file
// of at most maxBytes; an empty reason when it is one.
struct FileProblem {
    const char* Verb = "open";
    std::string Reason;
};

FileProblem ProblemOf(const struct stat& status, std::size_t maxBytes)
{
    if (S_ISDIR(status.st_mode))
        return {"read", std::strerror(EISDIR)};
    if (!S_ISREG(status.st_mode)) {
        const char* kind = S_ISFIFO(status.st_mode)                             ? "a pipe"
                           : S_ISSOCK(status.st_mode)                           ? "a socket"
                           : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device"
                                                                                : "no regular file";
        return {"open", std::string("It is ") + kind + ", not a file that can be read"};
    }
    // A file of exactly maxBytes is accepted, in agreement with the bound in the read loop of
    // ReadFileBytes.
    if (static_cast<unsigned long long>(status.st_size) > maxBytes)
        return {"read", "It is larger than the " + SizeText(maxBytes) + " such a file can hold"};
    return {};
}

FileProblem ProblemOf(const std::string& path, std::size_t maxBytes)
{
    struct stat status {};
    // stat follows symbolic links, so a link is judged by its target.
    if (::stat(path.c_str(), &status) != 0)
        return {"open", std::strerror(errno)};
    return ProblemOf(status, maxBytes);
}

[[noreturn]] void ThrowProblem(const std::string& path, const FileProblem& problem)
{
    throw CatalogueError(std::string("Cannot ") + problem.Verb + " file \"" + path + "\". " + problem.Reason, path);
}

} // namespace

// Gives the reason alone, without verb or path; empty means the file could be opened just now.
// That can change before the file is read, so ReadFileBytes makes its own checks.
std::string WhyNotReadable(const std::string& path, std::size_t maxBytes)
{
    FileProblem problem = ProblemOf(path, maxBytes);
    if (problem.Reason.empty()) {
        // Opening tells whether it may be read; a regular file never blocks the open.
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0)
            return std::strerror(errno);
        ::close(descriptor);
    }
    return problem.Reason;
}

std::string ReadFileBytes(const std::string& path, std::size_t maxBytes)
{
    // Looked at before it is opened: opening a FIFO for reading blocks until a writer comes.
    if (const FileProblem problem = ProblemOf(path, maxBytes); !problem.Reason.empty())
        ThrowProblem(path, problem);
    // Non-blocking, in case the name was swapped for a FIFO since; what was opened is looked at again.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        ThrowFileError("open", path, errno);
    FileDescriptor file(descriptor);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        ThrowFileError("read", path, errno);
    if (const FileProblem problem = ProblemOf(status, maxBytes); !problem.Reason.empty())
        ThrowProblem(path, problem);

    std::string bytes;
    try {
        // The reported size only saves regrowth. The loop runs until read returns 0, so a file
        // that shrinks or grows meanwhile is still read to its actual end, within the bound.
        bytes.reserve(static_cast<std::size_t>(status.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
            if (count == 0)
                break;
            if (count < 0) {
                // A signal arrived before any data was read; nothing is lost by trying again.
                if (errno == EINTR)
                    continue;
                ThrowFileError("read", path, errno);
            }
            // A file that grows while it is read stops at the bound too.
            if (bytes.size() + static_cast<std::size_t>(count) > maxBytes)
                ThrowProblem(path, {"read", "It is larger than the " + SizeText(maxBytes) + " such a file can hold"});
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
    } catch (const std::bad_alloc&) {
        throw CatalogueError("Not enough memory to read file \"" + path + "\"", path);
    }
    return bytes;
}

TextLineReader::TextLineReader(std::string_view text, TextEncoding encoding) : Text(text)
{
    // A UTF-8 mark is skipped whatever encoding says. The UTF-16 marks count only with
    // Utf8OrUtf16Bom; otherwise their bytes stay in the text and are handled as UTF-8.
    if (Text.starts_with("\xEF\xBB\xBF")) {
        Position = 3;
    } else if (encoding == TextEncoding::Utf8OrUtf16Bom && Text.starts_with("\xFF\xFE")) {
        Position = 2;
        Utf16 = true;
    } else if (encoding == TextEncoding::Utf8OrUtf16Bom && Text.starts_with("\xFE\xFF")) {
        Position = 2;
        Utf16 = true;
        Utf16BigEndian = true;
    }
}

bool TextLineReader::RemainingIsBlank()
{
    // The position found stays valid until Position moves past it, so repeated calls across a long
    // blank stretch scan it once. Blank means any code up to 32, line breaks included.
    if (!NextNonBlankKnown || NextNonBlank < Position) {
        std::size_t i = Position;
        if (Utf16) {
            // A trailing odd byte decodes to U+FFFD, which is not blank.
            for (; i < Text.size(); i += 2) {
                if (i + 1 >= Text.size())
                    break;
                const auto first = static_cast<unsigned char>(Text[i]);
                const auto second = static_cast<unsigned char>(Text[i + 1]);
                const unsigned unit = Utf16BigEndian ? (first << 8 | second) : (second << 8 | first);
                if (unit > 32)
                    break;
            }
        } else {
            while (i < Text.size() && static_cast<unsigned char>(Text[i]) <= 32)
                ++i;
        }
        NextNonBlank = std::min(i, Text.size());
        NextNonBlankKnown = true;
    }
    return NextNonBlank >= Text.size();
}

// A valid line comes back as the same view, without a copy; only a broken one is rebuilt in
// Scratch. The line passed in must not itself view Scratch, which is cleared first.
std::string_view TextLineReader::CheckedUtf8(std::string_view line)
{
    if (IsValidUtf8(line))
        return line;
    Scratch.clear();
    AppendUtf8Replacing(Scratch, line);
    return Scratch;
}

// At the end of the text this returns an empty view, just as for an empty line, so the caller has
// to compare Position with the text size to tell them apart.
std::string_view TextLineReader::ReadUtf16Line()
{
    Scratch.clear();
    const auto unitAt = [this](std::size_t i) -> unsigned {
        const auto first = static_cast<unsigned char>(Text[i]);
        const auto second = static_cast<unsigned char>(Text[i + 1]);
        return Utf16BigEndian ? (first << 8 | second) : (second << 8 | first);
    };
    std::size_t i = Position;
    while (i < Text.size()) {
        if (i + 1 >= Text.size()) {
            // A lone byte at the end is half a code unit.
            Scratch += ReplacementCharacter;
            i = Text.size();
            break;
        }
        const unsigned unit = unitAt(i);
        if (unit == '\n') {
            i += 2;
            break;
        }
        if (unit == '\r') {
            i += 2;
            // CR LF counts as one line break; a CR without an LF ends the line as well.
            if (i + 1 < Text.size() && unitAt(i) == '\n')
                i += 2;
            break;
        }
        i += 2;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < Text.size()) {
            const unsigned next = unitAt(i);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                AppendCodePoint(Scratch, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        // Only the unpaired unit itself has been consumed, so a line break right after it still
        // ends the line.
        if (unit >= 0xD800 && unit <= 0xDFFF)
            Scratch += ReplacementCharacter; // unpaired surrogate
        else
            AppendCodePoint(Scratch, unit);
    }
    Position = i;
    return Scratch;
}

LabelledLine SplitLabelColumn(std::string_view line, int width)
{
    // Labels are nearly always plain ASCII: then the column is simply the first 29 bytes.
    if (width == LabelColumnWidth && line.size() >= LabelColumnWidth) {
        const char* bytes = line.data();
        // The last load starts at 21, not 24, so that it ends with byte 29 and stays inside a line
        // of just that length; bytes 21 to 23 are tested twice.
        if (!((LoadWord(bytes) | LoadWord(bytes + 8) | LoadWord(bytes + 16) | LoadWord(bytes + 21)) & HighBits))
            return {line.substr(0, LabelColumnWidth), line.substr(LabelColumnWidth)};
    }
    // The width counts UTF-16 code units, not bytes: with width 3, "éab" fills the column with
    // four bytes. Lengths are taken from lead bytes alone, so the line should already be valid
    // UTF-8.
    std::size_t i = 0;
    int units = 0;
    while (units < width && i < line.size()) {
        const auto lead = static_cast<unsigned char>(line[i]);
        if (lead < 0x80) {
            i += 1;
            units += 1;
        } else if (lead < 0xE0) {
            i += 2;
            units += 1;
        } else if (lead < 0xF0) {
            i += 3;
            units += 1;
        } else {
            i += 4; // outside the Basic Multilingual Plane: a surrogate pair in UTF-16
            // With one unit left, such a character goes whole into the label, and units ends one
            // above width.
            units += 2;
        }
    }
    // A sequence cut off at the end of the line can carry i past it, and substr would then throw.
    i = std::min(i, line.size());
    return {line.substr(0, i), line.substr(i)};
}

std::string_view TrimTrailing(std::string_view text)
{
    // The cast matters where char is signed: bytes from 0x80 up would compare as negative and be
    // trimmed.
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

std::string OneLineText(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Dropping the CR here leaves the LF to become the single space: "a\r\nb" gives "a b",
        // while "a\n\nb" keeps two spaces.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    }
    return line;
}
