// A column's values in their binary types, and their texts made on demand.
#include "tables/ColumnValues.h"

#include "tables/CatalogueTable.h"

#include <cmath>
#include <cstring>
#include <limits>

// Stores the cells of one column back to back in their binary type and turns them into numbers or
// text on request. Cells are appended in row order: the Append methods add the data, raise
// Elements and finish through AppendFlags, which closes the row. Reading goes the other way:
// FirstElement and ElementCount locate a row's elements, and ElementNumber or AppendElementText
// decodes each one. Text is held as an array of bytes of varying length, so it needs no storage of
// its own kind. Numbers set through SetNumber take precedence over the stored data in Number, but
// not in Written.
ColumnValues::ColumnValues(ValueType type, bool array, std::size_t fixedCount)
    : Kind(type), Array(array || type == ValueType::Text), FixedCount(type == ValueType::Text ? 0 : fixedCount)
{
}

std::size_t ColumnValues::ElementBytes(ValueType type)
{
    switch (type) {
    case ValueType::Text:
    case ValueType::Int8:
    case ValueType::UInt8:
    case ValueType::Boolean:
        return 1;
    case ValueType::Int16:
    case ValueType::UInt16:
        return 2;
    case ValueType::Int32:
    case ValueType::UInt32:
    case ValueType::Float32:
        return 4;
    case ValueType::Int64:
    case ValueType::UInt64:
    case ValueType::Float64:
    case ValueType::ComplexFloat32:
        return 8;
    case ValueType::ComplexFloat64:
        return 16;
    case ValueType::Bit:
        // Bits are kept in Bits, not in Data, so they take no bytes there.
        return 0;
    }
    return 1;
}

std::size_t ColumnValues::CellBytes(std::size_t count) const
{
    // A single value ignores count. Bits round up to whole bytes, so 12 bits take 2. Three Int16
    // values in a cell of varying length take 6 bytes, 4 for its end and 1 for the flags: 11, or
    // 19 once Numbers is in use.
    const std::size_t elements = Array ? count : 1;
    std::size_t bytes = Kind == ValueType::Bit ? (elements + 7) / 8 : elements * ElementBytes(Kind);
    if (Array && FixedCount == 0)
        bytes += sizeof(std::uint32_t);
    if (!Numbers.Empty())
        bytes += sizeof(double);
    return bytes + 1; // the flags, rounded up
}

std::size_t ColumnValues::HeldBytes() const
{
    return Data.HeldBytes() + Bits.HeldBytes() + Ends.HeldBytes() + Numbers.HeldBytes() +
           MissingBits.HeldBytes() + BlankBits.HeldBytes();
}

void ColumnValues::AppendFlags(bool missing, bool blank)
{
    // Runs after the caller has raised Elements, because the running total is stored as this row's
    // end. Ends are 32 bits wide, so a larger total must throw rather than wrap round.
    if (Array && FixedCount == 0) {
        if (Elements > std::numeric_limits<std::uint32_t>::max())
            throw TableError("a column holds more values than a table may"); // MaxTableBytes keeps below
        Ends.Append(static_cast<std::uint32_t>(Elements));
    }
    MissingBits.Append(missing);
    if (blank) {
        // Blank bits are made only when a blank cell occurs: the rows before it are filled in as
        // not blank first. If row 5 is the first blank one, five false bits precede its true bit.
        while (BlankBits.Size() < Cells)
            BlankBits.Append(false);
        BlankBits.Append(true);
    }
    ++Cells;
}

void ColumnValues::AppendText(std::string_view text, bool missing)
{
    Data.Append(text.data(), text.size());
    Elements += text.size();
    AppendFlags(missing, false);
}

// The elements are copied as raw bytes and read back by Load the same way, so they must already be
// in the machine's byte order. In a column of fixed-size cells count must equal FixedCount, since
// FirstElement computes the position from it.
void ColumnValues::AppendElements(const void* elements, std::size_t count, bool missing)
{
    const std::size_t bytes = (Array ? count : 1) * ElementBytes(Kind);
    Data.Append(static_cast<const char*>(elements), bytes);
    Elements += Array ? count : 1;
    AppendFlags(missing, false);
}

void ColumnValues::AppendBits(const std::uint8_t* packed, std::size_t count, bool missing)
{
    Bits.Append(packed, Array ? count : 1);
    Elements += Array ? count : 1;
    AppendFlags(missing, false);
}

void ColumnValues::AppendBlank()
{
    // The cell still takes its room among fixed-size ones, so that the next cell is found there.
    const std::size_t count = Array ? FixedCount : 1;
    // A cell of three Int32 values gets 12 zero bytes. In a column of varying length count is 0:
    // nothing is stored and the row's end repeats the one before.
    if (Kind == ValueType::Bit) {
        for (std::size_t i = 0; i < count; ++i)
            Bits.Append(false);
    } else {
        for (std::size_t i = 0; i < count * ElementBytes(Kind); ++i)
            Data.Append('\0');
    }
    Elements += count;
    AppendFlags(true, true);
}

void ColumnValues::SetNumber(std::size_t row, double number)
{
    // The first call creates a number for each cell so far, 0 until it is set. From then on Number
    // reads only from here, so a row not given a number reads as 0 even if its data holds another
    // value.
    Numbers.GrowTo(Cells, 0.0);
    Numbers[row] = number;
    // NaN marks the cell missing, but an ordinary number does not take an earlier mark away.
    if (std::isnan(number))
        MissingBits.Set(row, true);
}

void ColumnValues::SetMissing(std::size_t row, bool missing)
{
    MissingBits.Set(row, missing);
}

std::size_t ColumnValues::FirstElement(std::size_t row) const
{
    if (!Array)
        return row;
    if (FixedCount > 0)
        return row * FixedCount;
    // Each row starts where the one before ended. The texts "ab", "" and "cde" give the ends 2, 2
    // and 5, so row 2 starts at 2 and has 5 - 2 = 3 bytes.
    return row == 0 ? 0 : Ends[row - 1];
}

std::size_t ColumnValues::ElementCount(std::size_t row) const
{
    if (!Array)
        return 1;
    if (FixedCount > 0)
        return FixedCount;
    return Ends[row] - FirstElement(row);
}

namespace {

template <class Number>
Number Load(const BlockArray<char>& data, std::size_t byte)
{
    // Goes through a local buffer and memcpy, so the value need not lie at an aligned address in
    // the array.
    char bytes[sizeof(Number)];
    data.CopyOut(byte, sizeof(Number), bytes);
    Number value;
    std::memcpy(&value, bytes, sizeof(Number));
    return value;
}

} // namespace

double ColumnValues::ElementNumber(std::size_t element) const
{
    const std::size_t byte = element * ElementBytes(Kind);
    switch (Kind) {
    case ValueType::Int8:
        return Load<std::int8_t>(Data, byte);
    case ValueType::UInt8:
        return Load<std::uint8_t>(Data, byte);
    case ValueType::Int16:
        return Load<std::int16_t>(Data, byte);
    case ValueType::UInt16:
        return Load<std::uint16_t>(Data, byte);
    case ValueType::Int32:
        return Load<std::int32_t>(Data, byte);
    case ValueType::UInt32:
        return Load<std::uint32_t>(Data, byte);
    case ValueType::Int64:
        // A double holds integers exactly only up to 2^53, so larger 64-bit values are rounded
        // here; AppendElementText writes them from the integer instead.
        return static_cast<double>(Load<std::int64_t>(Data, byte));
    case ValueType::UInt64:
        return static_cast<double>(Load<std::uint64_t>(Data, byte));
    case ValueType::Float32:
        return Load<float>(Data, byte);
    case ValueType::Float64:
        return Load<double>(Data, byte);
    default:
        return std::nan("");
    }
}

void ColumnValues::AppendElementText(std::size_t element, std::string& text) const
{
    const std::size_t byte = element * ElementBytes(Kind);
    const auto floatText = [&text](double value, bool single) {
        text += std::isnan(value) ? "NaN" : single ? FloatAsWritten(static_cast<float>(value)) : NumberAsWritten(value);
    };
    switch (Kind) {
    case ValueType::Int64:
        text += std::to_string(Load<std::int64_t>(Data, byte));
        return;
    case ValueType::UInt64:
        text += std::to_string(Load<std::uint64_t>(Data, byte));
        return;
    case ValueType::Float32:
        floatText(Load<float>(Data, byte), true);
        return;
    case ValueType::Float64:
        floatText(Load<double>(Data, byte), false);
        return;
    case ValueType::ComplexFloat32:
        floatText(Load<float>(Data, byte), true);
        text += ' ';
        floatText(Load<float>(Data, byte + 4), true);
        return;
    case ValueType::ComplexFloat64:
        floatText(Load<double>(Data, byte), false);
        text += ' ';
        floatText(Load<double>(Data, byte + 8), false);
        return;
    case ValueType::Boolean: {
        const char value = Load<char>(Data, byte);
        // Any other byte, including the zero of a blank cell, adds no text.
        text += value == 'T' ? "T" : value == 'F' ? "F" : "";
        return;
    }
    case ValueType::Bit:
        text += Bits[element] ? '1' : '0';
        return;
    case ValueType::Text:
        text += Load<char>(Data, byte);
        return;
    default:
        // Only integers of up to 32 bits get here, and a double holds each of them exactly.
        text += std::to_string(static_cast<long long>(ElementNumber(element)));
        return;
    }
}

double ColumnValues::Number(std::size_t row) const
{
    // Rows appended after the last SetNumber lie past the end of Numbers and read as 0.
    if (!Numbers.Empty())
        return row < Numbers.Size() ? Numbers[row] : 0;
    if (Kind == ValueType::Text || Array || Blank(row))
        return 0;
    return ElementNumber(row);
}

std::string ColumnValues::Written(std::size_t row) const
{
    std::string text;
    // Only the blank flag empties the text. A cell that is merely marked missing is still written
    // with its stored value.
    if (Blank(row))
        return text;
    const std::size_t first = FirstElement(row);
    const std::size_t count = ElementCount(row);
    if (Kind == ValueType::Text) {
        text.resize(count);
        Data.CopyOut(first, count, text.data());
        return text;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Bits run together, as in "1011", while other elements are separated by spaces. A complex
        // element already holds a space between its two parts, so two of them give four numbers in
        // a row.
        if (i > 0 && Kind != ValueType::Bit)
            text += ' ';
        AppendElementText(first + i, text);
    }
    return text;
}
