// The values of one table column as the readers keep them: each in its own binary type (a byte a
// byte, a float four, bits packed), texts one after another, so that a table costs about what its
// values do. A cell's text ("0.78", "1 0 1", "T F") is made when it is asked for. Standard C++ only.
#pragma once

#include "tables/BlockArray.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A cell's value as the table's users see it.
struct TableCell {
    // The value as the table wrote it, trimmed (text tables and TABLEDATA); for binary data the
    // shortest text that reads back as the stored value, array elements separated by spaces (bits
    // by nothing). Empty where nothing was written (an empty field, a null flag).
    std::string Written;
    double Number = 0;    // the value, in a Number column
    bool Missing = false; // an empty field, a null flag, a NULL or NaN value
};

enum class ValueType : std::uint8_t {
    Text, // UTF-8 bytes
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float32,
    Float64,
    ComplexFloat32, // two Float32, real part first
    ComplexFloat64,
    Boolean, // one byte: 'T', 'F', or 0 for a null
    Bit
};

class ColumnValues {
public:
    // A text column. fixedCount: the elements every cell of an array column has (0: each cell says).
    ColumnValues() : ColumnValues(ValueType::Text, true) {}
    ColumnValues(ValueType type, bool array, std::size_t fixedCount = 0);

    ValueType Type() const { return Kind; }
    bool IsArray() const { return Array; }
    std::size_t Size() const { return Cells; }

    // The memory a further cell of count elements (the bytes of a text) takes, within a block.
    std::size_t CellBytes(std::size_t count) const;
    // The memory the column takes.
    std::size_t HeldBytes() const;

    // Appending one cell, in row order. Elements are in the machine's byte order; bits are packed,
    // the first of each byte its highest.
    void AppendText(std::string_view text, bool missing);
    void AppendElements(const void* elements, std::size_t count, bool missing);
    void AppendBits(const std::uint8_t* packed, std::size_t count, bool missing);
    // A cell without any value (a null flag): written as nothing, missing.
    void AppendBlank();

    // Text columns read as numbers: each cell's number, once every cell is there.
    void SetNumber(std::size_t row, double number);
    void SetMissing(std::size_t row, bool missing);

    bool Missing(std::size_t row) const { return MissingBits[row]; }
    double Number(std::size_t row) const;
    std::string Written(std::size_t row) const;
    TableCell Cell(std::size_t row) const { return {Written(row), Number(row), Missing(row)}; }

    static std::size_t ElementBytes(ValueType type);

private:
    bool Blank(std::size_t row) const { return BlankBits.Size() > row && BlankBits[row]; }
    std::size_t FirstElement(std::size_t row) const;
    std::size_t ElementCount(std::size_t row) const;
    void AppendFlags(bool missing, bool blank);
    double ElementNumber(std::size_t element) const;
    void AppendElementText(std::size_t element, std::string& text) const;

    ValueType Kind = ValueType::Text;
    bool Array = false;         // arrays and texts: a cell holds any number of elements
    std::size_t FixedCount = 0; // elements of every cell of an array column, 0 when each cell says
    std::size_t Cells = 0;
    std::size_t Elements = 0;               // elements held (bits for Bit, bytes for Text)
    BlockArray<char> Data;                  // the elements, or the texts' bytes
    BitArray Bits;                          // the elements of a Bit column
    BlockArray<std::uint32_t> Ends;         // texts and variable arrays: Elements after each cell
    BlockArray<double> Numbers;             // texts read as numbers
    BitArray MissingBits;
    BitArray BlankBits; // binary cells with nothing written; grows only once one is
};
