// Reading the first table of a VOTable (1.1 to 1.4) with Qt's XML stream reader: TABLEDATA, and
// BINARY and BINARY2 streams in base64. Standard C++ plus QtCore.
#pragma once

#include "tables/CatalogueTable.h"

#include <string>
#include <string_view>

// Reads the first TABLE of the document held in bytes; tablePath only names the file in messages.
// Each FIELD gives a column with its name, unit, UCD and description; scalar numbers (every
// numeric datatype) make Number columns, everything else (char and unicodeChar strings, booleans,
// arrays written as their values separated by spaces) Text columns. Nulls (an empty TD, the
// FIELD's VALUES null value, a NaN, a BINARY2 null flag) are missing values.
//
// Streams must be inline and base64; a stream that refers elsewhere (href) is refused, never
// fetched, and so is the FITS serialisation. Malformed XML, a stream that ends inside a row and a
// table past the limits of CatalogueTable.h throw TableError naming the file and the XML line.
CatalogueTable ReadVoTable(std::string_view bytes, const std::string& tablePath, std::size_t maxBytes = MaxTableBytes);
