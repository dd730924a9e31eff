// The short, clean piece of file content an error message may quote: whatever a file holds, a
// message stays a line or so long and shows no control characters. Standard C++ only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most characters (code points) of file content a message quotes.
inline constexpr std::size_t ExcerptLength = 80;

// text as a message may quote it: at most maxCharacters code points, then "…" when text was cut;
// control characters (C0 but the tab, DEL, C1, the bidirectional overrides and isolates) and bytes that are
// not UTF-8 each shown as U+FFFD. Always valid UTF-8.
std::string TextExcerpt(std::string_view text, std::size_t maxCharacters = ExcerptLength);

// The excerpt between the given quote marks, as messages quote values: '…' or "…".
std::string QuotedExcerpt(std::string_view text, char quote = '"');
