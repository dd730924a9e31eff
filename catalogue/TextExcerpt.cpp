// Cutting and cleaning quoted file content for messages.
#include "catalogue/TextExcerpt.h"

#include <algorithm>

namespace {

// Walks a byte string one code point at a time and builds a bounded, printable copy of it for
// messages. SequenceAt decides how many bytes belong together, IsControl picks out what must not
// be shown, and TextExcerpt joins the two in one loop, whose result QuotedExcerpt wraps in quote
// marks. No state is kept between calls.
constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD
constexpr std::string_view Ellipsis = "\xE2\x80\xA6";    // U+2026

// The length of the UTF-8 sequence at text[i] and its code point, or 0 when the bytes there are
// not one (a stray continuation byte, a cut or overlong sequence, a surrogate, beyond U+10FFFF).
std::size_t SequenceAt(std::string_view text, std::size_t i, char32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Indexed by sequence length: the least code point that needs that many bytes. C0 AF decodes
    // to 0x2F, below 0x80, so this overlong form is refused.
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < Smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool IsControl(char32_t c)
{
    return (c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

std::string TextExcerpt(std::string_view text, std::size_t maxCharacters)
{
    std::string excerpt;
    excerpt.reserve(std::min(text.size(), maxCharacters * 4) + Ellipsis.size());
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Tested only while text remains, so a text of exactly maxCharacters code points gets no
        // ellipsis.
        if (characters == maxCharacters) {
            excerpt += Ellipsis;
            break;
        }
        char32_t codePoint = 0;
        const std::size_t length = SequenceAt(text, i, codePoint);
        if (length == 0 || IsControl(codePoint))
            excerpt += Replacement;
        else
            excerpt.append(text.substr(i, length));
        // A failed sequence advances one byte, so each bad byte counts as a character: a cut E2 80
        // gives two U+FFFD.
        i += length == 0 ? 1 : length;
        ++characters;
    }
    return excerpt;
}

std::string QuotedExcerpt(std::string_view text, char quote)
{
    return quote + TextExcerpt(text) + quote;
}
