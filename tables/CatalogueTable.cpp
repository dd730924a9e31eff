// The table type's helpers and the one entry point that reads any table: the format told from the
// file's first bytes, the bytes read from a regular file of bounded size.
#include "tables/CatalogueTable.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/TextLineReader.h"
#include "tables/DelimitedText.h"
#include "tables/EcsvReader.h"
#include "tables/FitsTableReader.h"
#include "tables/VoTableReader.h"

#include <charconv>
#include <cmath>

// Turns raw bytes into a filled CatalogueTable and gives row, cell and message access to it. A
// read passes through the size limit, the gzip check and the format choice before one format's
// reader gets the bytes. Readers build the table through AddRow and TakeBytes. Afterwards
// TableRows and TableCells act as views that fetch from the table on each call, so the table must
// outlive them.
std::string QuotedText(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string NumberAsWritten(double value)
{
    if (std::isnan(value))
        return {};
    char buffer[32];
    // Without a format argument, to_chars writes the shortest digits that read back as the same
    // value, at most 24 characters for a double. It adds no terminating zero, so the string ends
    // at result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FloatAsWritten(float value)
{
    if (std::isnan(value))
        return {};
    char buffer[32];
    // The float overload is what keeps the text short: widening the value to double first would
    // bring out the extra digits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::size_t TableCells::size() const
{
    return Table->Columns.size();
}

TableCell TableCells::operator[](std::size_t column) const
{
    return Table->Cell(Row, column);
}

std::size_t TableRows::size() const
{
    return Table->RowCount();
}

TableRecord TableRows::operator[](std::size_t row) const
{
    // Without recorded field counts, a row is taken to have one field per column.
    const int fieldCount = Table->FieldCounts.Empty() ? static_cast<int>(Table->Columns.size())
                                                      : Table->FieldCounts[row];
    return {row, Table->Place(row), fieldCount, TableCells(*Table, row)};
}

void CatalogueTable::AddRow(int place, int fieldCount)
{
    // Places stays empty while each row's place equals its number. With rows at 1 and 2 and the
    // next at 5, the loop first stores 1 and 2, then 5 is added. From then on every row is stored,
    // even one whose place matches again, because Place indexes the array by row.
    if (!Places.Empty() || static_cast<std::size_t>(place) != RowTotal + 1) {
        for (std::size_t row = Places.Size(); row < RowTotal; ++row)
            Places.Append(static_cast<int>(row + 1));
        Places.Append(place);
    }
    ++RowTotal;
    // FieldCounts is indexed by row too, so a table must give a count for all its rows or for
    // none.
    if (fieldCount >= 0)
        FieldCounts.Append(fieldCount);
}

std::size_t CatalogueTable::HeldBytes() const
{
    std::size_t bytes = Places.HeldBytes() + FieldCounts.HeldBytes();
    for (const ColumnValues& values : Values)
        bytes += values.HeldBytes();
    return bytes;
}

bool CatalogueTable::TakeBytes(std::size_t bytes, std::size_t maxBytes)
{
    // Testing bytes against maxBytes first keeps the subtraction from wrapping below zero. With a
    // limit of 100 and 70 taken, 30 more is accepted and 40 is refused, leaving Taken unchanged.
    if (bytes > maxBytes || Taken > maxBytes - bytes)
        return false;
    Taken += bytes;
    return true;
}

std::string TooLargeText(std::size_t maxBytes)
{
    return "the table is larger than can be held: its values may take at most " +
           std::to_string(maxBytes >> 20) + " MB of memory";
}

std::string CatalogueTable::PlaceText(const TableRecord& row) const
{
    switch (Format) {
    case TableFormat::DelimitedText:
    case TableFormat::Ecsv:
        return "line " + std::to_string(row.Place);
    case TableFormat::VoTable:
        return FormatText.ends_with("(TABLEDATA)") ? "XML line " + std::to_string(row.Place)
                                                   : "row " + std::to_string(row.Place) + " of the stream";
    case TableFormat::Fits:
        return "HDU " + std::to_string(Hdu) + ", row " + std::to_string(row.Place);
    }
    return {};
}

std::string CatalogueTable::CellText(const TableRecord& row, std::size_t column) const
{
    if (column >= Values.size())
        return {};
    std::string text = Values[column].Written(row.Index);
    // Every comma in the cell is replaced, whatever the column's kind: "1,5" becomes "1.5".
    if (DecimalComma)
        for (char& c : text)
            if (c == ',')
                c = '.';
    return text;
}

TableFormat DetectTableFormat(std::string_view bytes)
{
    if (bytes.starts_with("SIMPLE  ="))
        return TableFormat::Fits;
    if (IsEcsvText(bytes))
        return TableFormat::Ecsv;
    // Looking at 4096 bytes bounds the blank skipping; markup that starts later is treated as
    // delimited text. The byte-order mark goes first, since it would stop the skipping.
    std::string_view start = bytes.substr(0, 4096);
    if (start.starts_with("\xEF\xBB\xBF"))
        start.remove_prefix(3);
    while (!start.empty() &&
           (start.front() == ' ' || start.front() == '\t' || start.front() == '\r' || start.front() == '\n'))
        start.remove_prefix(1);
    if (start.starts_with("<?xml") || start.starts_with("<VOTABLE") || start.starts_with("<!--") ||
        start.starts_with("<!DOCTYPE"))
        return TableFormat::VoTable;
    return TableFormat::DelimitedText;
}

CatalogueTable ReadCatalogueTableFromBytes(std::string_view bytes, const std::string& path,
                                           const TableReadOptions& options)
{
    if (bytes.size() > MaxTableFileBytes)
        throw TableError(QuotedText(path) + " is larger than a table may be: the limit is " +
                         std::to_string(MaxTableFileBytes >> 20) + " MB");
    // Checked before detection, which would otherwise take compressed bytes for delimited text.
    if (bytes.starts_with("\x1F\x8B"))
        throw TableError(QuotedText(path) +
                         " is compressed with gzip: unpack it first (gunzip) and open the table inside");
    try {
        // A format set in the options wins over the detected one.
        switch (options.Format.value_or(DetectTableFormat(bytes))) {
        case TableFormat::Fits:
            return ReadFitsTable(bytes, path, options.MaxBytes);
        case TableFormat::VoTable:
            return ReadVoTable(bytes, path, options.MaxBytes);
        case TableFormat::Ecsv:
            return ReadEcsvTable(bytes, path, options.MaxBytes);
        case TableFormat::DelimitedText:
            break;
        }
        return ReadDelimitedText(bytes, path, options.Delimiter, options.DecimalComma, options.MaxBytes);
    } catch (const std::bad_alloc&) {
        throw TableError("Not enough memory to read the table " + QuotedText(path));
    }
}

CatalogueTable ReadCatalogueTable(const std::string& path, const TableReadOptions& options)
{
    std::string bytes;
    try {
        bytes = ReadFileBytes(path, MaxTableFileBytes);
    } catch (const CatalogueError& error) {
        // Rethrown so that callers have a single error type to catch for both file and table
        // failures.
        throw TableError(error.what());
    }
    return ReadCatalogueTableFromBytes(bytes, path, options);
}
