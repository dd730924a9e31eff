// Reading the first table extension of a FITS file through cfitsio. Standard C++ plus cfitsio.
#pragma once

#include "tables/CatalogueTable.h"

#include <string>
#include <string_view>

// Reads the first binary or ASCII table extension of the FITS file held in bytes; tablePath only
// names the file in messages. The bytes are handed to cfitsio as a file in memory, so no file name
// of the user's ever reaches cfitsio's extended file-name syntax (filters, URLs, pipes).
//
// TTYPEn, TUNITn and TUCDn give each column's name, unit and UCD. Scalar numeric columns are
// Number columns (scaled integers by their TSCAL and TZERO; TNULL values and NaN missing); strings,
// logicals, bits, complex numbers and vectors are Text columns, a vector written as its values
// separated by spaces. A file without a table, a damaged header or data, and a table past the
// limits of CatalogueTable.h throw TableError naming the file, the HDU and, where one is to
// blame, the row.
CatalogueTable ReadFitsTable(std::string_view bytes, const std::string& tablePath, std::size_t maxBytes = MaxTableBytes);
