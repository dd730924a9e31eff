// Reading ECSV, astropy's own text table format: a YAML header on "# " lines telling each column's
// name, datatype, unit and description, then the columns' names and the rows as delimited text.
// Standard C++ plus yaml-cpp.
#pragma once

#include "tables/CatalogueTable.h"

#include <string>
#include <string_view>

// Whether the bytes start as an ECSV file does: "# %ECSV " (after a UTF-8 byte-order mark, if any).
bool IsEcsvText(std::string_view bytes);

// Reads an ECSV table held in memory; tablePath only names the file in messages. Its values take at
// most maxBytes (TooLargeText past it).
//
// The first line is "# %ECSV <version>". The header is every line after it that starts with "#",
// without the "#" and the one space after it ("##" lines are comments); it is YAML, read by
// yaml-cpp after two checks that keep a hostile header from exhausting the stack or the memory:
// at most MaxEcsvHeaderBytes, and nested no deeper than MaxEcsvHeaderNesting (flow brackets and
// block indentation alike). Of the YAML, "datatype" lists the columns in order (name, datatype,
// unit, description, subtype), and "delimiter" is " " (the default), "," or a tab; "schema",
// "meta" and anything else are not needed here.
//
// Then the first line that is not blank or a "#" comment names the columns, exactly as the header
// does; every further such line is a row of exactly that many fields. Fields may be quoted ("a b",
// "" for a quote inside) and so hold the delimiter or a line break; with a space delimiter, spaces
// between fields count as one. A column of a whole-number or floating-point datatype is a Number
// column, where an empty field ("" between spaces) and "nan" are missing values; every other
// datatype (string, bool, anything with a subtype: arrays, JSON) makes a Text column, where an
// empty field is missing. Units are kept as written ("kpc", "hourangle", "km / s").
//
// Throws TableError naming the file and, where one is to blame, the line: a first line that is not
// ECSV's, a header that is not YAML or lists no columns, names that differ from the header's, a row
// with too many or too few fields, a value that is no number in a numeric column, a table past the
// limits of CatalogueTable.h.
CatalogueTable ReadEcsvTable(std::string_view bytes, const std::string& tablePath,
                              std::size_t maxBytes = MaxTableBytes);

// The header's limits: astropy writes a few kilobytes, nested a few levels.
inline constexpr std::size_t MaxEcsvHeaderBytes = 1u << 20;
inline constexpr int MaxEcsvHeaderNesting = 64;
