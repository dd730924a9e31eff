// A catalogue table held in memory, whatever file it came from (delimited text, ECSV, VOTable, FITS): its
// columns with their names, units and UCDs, and every row with each value as a number or a text and
// as the table wrote it. The readers' shared limits and error type. Standard C++ only.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A table that cannot be read or turned into galaxies. The message names the file and, where one is
// to blame, the place: "line 14" in a text table, "XML line 40" in a VOTable, "HDU 2, row 3" in FITS,
// and the column.
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Limits every reader enforces while it reads, so that a huge or hostile file is refused before it
// takes the machine's memory: a cell costs about 48 bytes plus its text, so MaxTableCells is about
// half a gigabyte, and a 20,000-row catalogue of 100 columns is a fifth of it.
inline constexpr std::size_t MaxTableFileBytes = 256u << 20;
inline constexpr std::size_t MaxTableRows = 1'000'000;
inline constexpr std::size_t MaxTableColumns = 1'000;
inline constexpr std::size_t MaxTableCells = 10'000'000;
inline constexpr std::size_t MaxCellBytes = 64u << 10; // one value's text (a long description)

enum class TableFormat { DelimitedText, VoTable, Fits, Ecsv };

enum class ColumnKind {
    Number, // every value present is a number
    Text    // anything else: names, classes, sexagesimal angles, flags, arrays
};

// A celestial coordinate system as a table's metadata declares it: a VOTable COOSYS, a FITS RADESYS
// with its EQUINOX, a service's "#Coosys" comment. Texts as written; an empty System declares none.
struct DeclaredFrame {
    std::string System;  // "ICRS", "eq_FK5", "FK4", "galactic", ...
    std::string Equinox; // "J2000", "B1950", "2000.0", or empty
    std::string Source;  // where it was declared, for messages: "COOSYS \"J2000\"", "RADESYS"
};

struct TableColumn {
    std::string Name;
    std::string Unit; // as the table gives it ("deg", "Mpc", "h:m:s", "km/s"), empty when it gives none
    std::string Ucd;  // the column's UCD ("pos.eq.ra;meta.main"), empty when it has none
    std::string Description;
    ColumnKind Kind = ColumnKind::Text;
    DeclaredFrame Frame; // the system the column refers to (a VOTable FIELD's ref to a COOSYS)
};

struct TableCell {
    // The value as the table wrote it, trimmed (text tables and TABLEDATA); for binary data the
    // shortest text that reads back as the stored value. Empty for a missing value.
    std::string Written;
    double Number = 0;    // the value, in a Number column
    bool Missing = false; // an empty field, a null flag, a NULL or NaN value
};

struct TableRecord {
    // Where the row starts: the 1-based line of a text table or of the <TR> of a VOTable, the
    // 1-based row of a binary stream or a FITS table.
    int Place = 0;
    std::vector<TableCell> Cells; // one per column
    int FieldCount = 0; // fields the row really had (text tables; more than the columns is an error)
};

struct CatalogueTable {
    std::string Path; // names the file in messages
    TableFormat Format = TableFormat::DelimitedText;
    std::string FormatText; // what was read, for messages: "tab-separated text", "VOTable (BINARY2)"
    std::vector<TableColumn> Columns;
    std::vector<TableRecord> Rows;
    bool DecimalComma = false; // text tables: numbers were written with "," before their decimals
    int Hdu = 0;               // FITS: the 1-based HDU read
    DeclaredFrame Frame; // the table's one declared system (FITS RADESYS, a VOTable's only COOSYS)

    // "line 14", "XML line 40", "row 3 of the BINARY2 stream", "HDU 2, row 3".
    std::string PlaceText(const TableRecord& row) const;
    // The text of the cell, ready for the angle and number readers: the written text, with a
    // decimal comma turned into a point.
    std::string CellText(const TableRecord& row, std::size_t column) const;
};

struct TableReadOptions {
    std::optional<TableFormat> Format; // default: from the bytes (XML, FITS, ECSV, else text)
    char Delimiter = 0;                // text: 0 finds tab, ";" or "," from the header
    std::optional<bool> DecimalComma;  // text: default found from the values
};

// Reads the regular file at path (at most MaxTableFileBytes). Throws TableError.
CatalogueTable ReadCatalogueTable(const std::string& path, const TableReadOptions& options = {});
// The same over bytes in memory; path only names the file in messages.
CatalogueTable ReadCatalogueTableFromBytes(std::string_view bytes, const std::string& path,
                                           const TableReadOptions& options = {});

// The format the bytes are in: XML (a VOTable), FITS ("SIMPLE  =" at the start), ECSV ("# %ECSV"
// first), else text.
TableFormat DetectTableFormat(std::string_view bytes);

// "\"path\"": every message names the file this way.
std::string QuotedText(std::string_view text);

// The shortest text that reads back as value ("0.78", "1e+30", "-3"); nan gives "".
std::string NumberAsWritten(double value);
// The same for a value stored as a 32-bit float: "4.36", not the double's "4.360000133514404".
std::string FloatAsWritten(float value);
