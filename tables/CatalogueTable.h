// A catalogue table held in memory, whatever file it came from (delimited text, ECSV, VOTable, FITS): its
// columns with their names, units and UCDs, and every row with each value as a number or a text and
// as the table wrote it. The readers' shared limits and error type. Standard C++ only.
#pragma once

#include "tables/BlockArray.h"
#include "tables/ColumnValues.h"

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
// takes the machine's memory. MaxTableBytes bounds what a table's values take in memory (the
// readers check it before they take the memory for a row): each value is kept in its own binary
// type (a byte a byte, a double eight, bits packed), a text as its bytes, with 4 bytes more for each
// text or array of varying length, 8 for each number read from text, two bits of flags, and up to
// a megabyte more for each column while it grows. So a table costs at most twice its binary size
// plus its texts; with the file's bytes beside it a reading stays well under 700 MB.
inline constexpr std::size_t MaxTableFileBytes = 256u << 20;
inline constexpr std::size_t MaxTableBytes = 400u << 20;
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

class CatalogueTable;

// A row's cells, as TableRecord::Cells gives them: each a TableCell made when asked for.
class TableCells {
public:
    TableCells(const CatalogueTable& table, std::size_t row) : Table(&table), Row(row) {}
    std::size_t size() const;
    TableCell operator[](std::size_t column) const;

private:
    const CatalogueTable* Table;
    std::size_t Row;
};

// A row of a table, as CatalogueTable::Rows gives it: a view, valid while the table is.
struct TableRecord {
    std::size_t Index = 0; // the row's index among the table's rows
    // Where the row starts: the 1-based line of a text table or of the <TR> of a VOTable, the
    // 1-based row of a binary stream or a FITS table.
    int Place = 0;
    int FieldCount = 0; // fields the row really had (text tables; more than the columns is an error)
    TableCells Cells;   // one per column
};

// The rows of a table, in order, as views.
class TableRows {
public:
    explicit TableRows(const CatalogueTable& table) : Table(&table) {}
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    TableRecord operator[](std::size_t row) const;
    TableRecord front() const { return (*this)[0]; }
    TableRecord back() const { return (*this)[size() - 1]; }

    class Iterator {
    public:
        Iterator(const TableRows& rows, std::size_t row) : Rows(&rows), Row(row) {}
        TableRecord operator*() const { return (*Rows)[Row]; }
        Iterator& operator++()
        {
            ++Row;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return Row != other.Row; }

    private:
        const TableRows* Rows;
        std::size_t Row;
    };
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

private:
    const CatalogueTable* Table;
};

struct CatalogueTableData {
    std::string Path; // names the file in messages
    TableFormat Format = TableFormat::DelimitedText;
    std::string FormatText; // what was read, for messages: "tab-separated text", "VOTable (BINARY2)"
    std::vector<TableColumn> Columns;
    bool DecimalComma = false; // text tables: numbers were written with "," before their decimals
    int Hdu = 0;               // FITS: the 1-based HDU read
    DeclaredFrame Frame; // the table's one declared system (FITS RADESYS, a VOTable's only COOSYS)

    // The readers' side: one ColumnValues per column, each with one value per row once a row is
    // whole; a row is begun with AddRow, its values appended to each column in turn.
    std::vector<ColumnValues> Values;
    std::size_t RowTotal = 0;
    BlockArray<int> Places;      // empty while every row's place is its number (binary tables)
    BlockArray<int> FieldCounts; // text tables only: empty otherwise
};

class CatalogueTable : public CatalogueTableData {
public:
    CatalogueTable() = default;
    CatalogueTable(const CatalogueTable& other) : CatalogueTableData(other) {}
    CatalogueTable(CatalogueTable&& other) noexcept : CatalogueTableData(std::move(other)) {}
    CatalogueTable& operator=(const CatalogueTable& other)
    {
        CatalogueTableData::operator=(other);
        return *this;
    }
    CatalogueTable& operator=(CatalogueTable&& other) noexcept
    {
        CatalogueTableData::operator=(std::move(other));
        return *this;
    }

    const TableRows Rows{*this};

    std::size_t RowCount() const { return RowTotal; }
    int Place(std::size_t row) const { return Places.Empty() ? static_cast<int>(row + 1) : Places[row]; }
    TableCell Cell(std::size_t row, std::size_t column) const { return Values[column].Cell(row); }

    // "line 14", "XML line 40", "row 3 of the BINARY2 stream", "HDU 2, row 3".
    std::string PlaceText(const TableRecord& row) const;
    // The text of the cell, ready for the angle and number readers: the written text, with a
    // decimal comma turned into a point.
    std::string CellText(const TableRecord& row, std::size_t column) const;

    // Begins a row: its place, and for text tables the fields it had.
    void AddRow(int place, int fieldCount = -1);
    // The memory the values take.
    std::size_t HeldBytes() const;

    // For the readers, before they take the memory for more values: false when bytes more would
    // pass maxBytes (the reader then throws TooLargeText), else counts them as taken.
    bool TakeBytes(std::size_t bytes, std::size_t maxBytes);

private:
    std::size_t Taken = 0;
};

struct TableReadOptions {
    std::optional<TableFormat> Format; // default: from the bytes (XML, FITS, ECSV, else text)
    std::size_t MaxBytes = MaxTableBytes; // the values' memory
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

// Why a table past maxBytes is refused, after the file and the place: "the table is larger ...".
std::string TooLargeText(std::size_t maxBytes);

// "\"path\"": every message names the file this way.
std::string QuotedText(std::string_view text);

// The shortest text that reads back as value ("0.78", "1e+30", "-3"); nan gives "".
std::string NumberAsWritten(double value);
// The same for a value stored as a 32-bit float: "4.36", not the double's "4.360000133514404".
std::string FloatAsWritten(float value);
