// Reading delimited text tables (CSV, TSV, semicolon tables) as people and catalogue services write
// them. Standard C++ only.
#pragma once

#include "tables/CatalogueTable.h"

#include <optional>
#include <string>
#include <string_view>

// The delimiters a table may use, in the order a tie between them is settled.
inline constexpr char TableDelimiters[] = {'\t', ';', ','};

// Reads a text table held in memory; tablePath only names the file in messages.
//
// UTF-8 with or without a byte-order mark (UTF-16 and zero bytes are refused). Lines starting with
// "#" are comments wherever they stand (a service's preamble, a trailing "#END#"); blank lines,
// rows whose fields are all empty and rows made only of dashes are skipped. The first other row is
// the header. delimiter 0 means: the one of tab, ";" and "," that stands most often between the
// header's names, outside quotes. Fields are quoted as RFC 4180 has them (delimiters, line breaks
// and doubled quotes inside quotes); spaces around a field are dropped.
//
// A units row right under the header (one that a row of dashes follows, as catalogue services
// write it, or one whose every field is a unit such as "deg", "h:m:s", "Mpc", "km/s") gives the
// columns' units instead of a row. decimalComma nullopt means: a semicolon or tab table whose
// numbers are written only as "12,5" uses decimal commas. A column is a Number column when every
// value in it is a number. Throws TableError naming the file and the line, also when the table
// passes a limit of CatalogueTable.h.
CatalogueTable ReadDelimitedText(std::string_view text, const std::string& tablePath, char delimiter = 0,
                                 std::optional<bool> decimalComma = std::nullopt,
                                 std::size_t maxBytes = MaxTableBytes);

// The name a person would use for a delimiter: "tab", "semicolon" or "comma".
std::string DelimiterName(char delimiter);

// Whether text is a unit a units row may hold ("deg", "h:m:s", "Mpc", "km/s", "mag", ...).
bool IsUnitText(std::string_view text);
