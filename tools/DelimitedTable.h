// Reading a CSV or TSV table with a header row: the delimiter found from the header, quoted fields
// as RFC 4180 has them, UTF-8 with or without a byte-order mark. Standard C++ only.
#pragma once

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A table that cannot be read at all (no header, an unclosed quote, UTF-16 text). The message
// names the file and, where there is one, the line.
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TableRow {
    int Line = 0; // 1-based line of the file on which the row starts
    // The row's fields up to the header's width, then the first extra field that is not empty (if
    // any): a row of a million commas keeps no more than the header's fields.
    std::vector<std::string> Fields;
    std::size_t FieldCount = 0; // the fields the row has, all counted
};

struct DelimitedTable {
    char Delimiter = ',';
    std::vector<std::string> Header; // column names, trimmed
    std::vector<TableRow> Rows;      // rows as written, at most maxRows; a short row has fewer fields than Header
    std::size_t RowCount = 0;        // the rows that carry something, kept or not
};

// The most columns a header may name.
inline constexpr std::size_t MaxTableColumns = 1000;

// The delimiters a table may use, in the order a tie between them is settled.
inline constexpr char TableDelimiters[] = {'\t', ';', ','};

// Reads a table held in memory; tablePath only names the file in messages. delimiter 0 means: the
// one of tab, ";" and "," that stands most often between the header's names, outside quotes.
//
// Lines starting with "#" before the header are comments. Blank lines, rows whose fields are all
// empty and rows made only of dashes (the rule some services print under the header) are
// skipped. Spaces around a field are dropped; spaces outside a quoted field's quotes too. A quoted
// field may hold delimiters, line breaks and doubled quotes. Rows after the first maxRows are only
// counted (RowCount), so the caller can refuse a table that is too long without holding it. Throws
// TableError, also for a header of more than MaxTableColumns columns.
DelimitedTable ReadDelimitedTable(std::string_view text, const std::string& tablePath, char delimiter = 0,
                                  std::size_t maxRows = std::numeric_limits<std::size_t>::max());

// The name a person would use for a delimiter: "tab", "semicolon" or "comma".
std::string DelimiterName(char delimiter);
