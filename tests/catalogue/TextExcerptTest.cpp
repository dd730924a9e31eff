// The excerpt messages quote: cut by characters, never inside one, cleaned of control characters.
#include "catalogue/TextExcerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// U+2026, one character in three bytes. It is added after the cut, so a cut excerpt is one
// character longer than its limit.
const std::string Ellipsis = "\xE2\x80\xA6";
// U+FFFD, put in place of a character or broken byte that must not reach a message.
const std::string Replacement = "\xEF\xBF\xBD";

TEST(TextExcerpt, CutsAndCleans)
{
    // The limit counts characters: with a limit of 2, three two-byte letters keep four bytes. Some
    // literals are split, as in "\x8C" "b", because a hex escape would otherwise swallow a
    // following letter that is also a hex digit.
    const struct {
        const char* What;
        std::string Text;
        std::size_t Limit;
        std::string Expected;
    } cases[] = {
        {"short text stays", "abc", 80, "abc"},
        {"exactly the limit is not cut", "abcd", 4, "abcd"},
        {"one over is cut", "abcde", 4, "abcd" + Ellipsis},
        {"characters, not bytes, count", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9" + Ellipsis},
        {"a four-byte character is kept whole", "a\xF0\x9F\x8C\x8C" "b", 2, "a\xF0\x9F\x8C\x8C" + Ellipsis},
        {"line breaks and escapes replaced", "a\nb\r\x1B", 80, "a" + Replacement + "b" + Replacement + Replacement},
        {"the tab stays", "a\tb", 80, "a\tb"},
        {"DEL and C1 replaced", "\x7F\xC2\x85", 80, Replacement + Replacement},
        {"bidirectional override replaced", "a\xE2\x80\xAE" "b", 80, "a" + Replacement + "b"},
        {"bytes that are not UTF-8 replaced one by one", "\xFF\xC3", 80, Replacement + Replacement},
        {"overlong form replaced", "\xC0\xAF", 80, Replacement + Replacement},
        {"a megabyte", std::string(1 << 20, 'x'), 80, std::string(80, 'x') + Ellipsis},
    };
    for (const auto& [what, text, limit, expected] : cases)
        EXPECT_EQ(TextExcerpt(text, limit), expected) << what;
}

TEST(TextExcerpt, QuotedWithTheGivenMarks)
{
    EXPECT_EQ(QuotedExcerpt("a\nb"), "\"a" + Replacement + "b\"");
    // Without a given limit 80 characters are kept, and neither the marks nor the ellipsis count
    // towards them.
    EXPECT_EQ(QuotedExcerpt(std::string(100, 'y'), '\''), "'" + std::string(80, 'y') + Ellipsis + "'");
}

} // namespace
