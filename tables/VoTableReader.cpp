// Reading a VOTable: one pass of QXmlStreamReader to the first TABLE, its FIELDs, then its DATA in
// whichever serialisation it has; binary rows decoded field by field from big-endian bytes.
#include "tables/VoTableReader.h"
#include "catalogue/TextExcerpt.h"

#include "catalogue/NumberText.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Elements nested inside a FIELD's DESCRIPTION (a description is text, perhaps with some markup).
constexpr int MaxDescriptionDepth = 64;

enum class ElementType {
    Boolean,
    Bit,
    UnsignedByte,
    Short,
    Int,
    Long,
    Char,
    UnicodeChar,
    Float,
    Double,
    FloatComplex,
    DoubleComplex
};

struct TypeName {
    const char* Name;
    ElementType Type;
    int Bytes; // per element; bits are packed
};

constexpr TypeName TypeNames[] = {{"boolean", ElementType::Boolean, 1},
                                  {"bit", ElementType::Bit, 0},
                                  {"unsignedByte", ElementType::UnsignedByte, 1},
                                  {"short", ElementType::Short, 2},
                                  {"int", ElementType::Int, 4},
                                  {"long", ElementType::Long, 8},
                                  {"char", ElementType::Char, 1},
                                  {"unicodeChar", ElementType::UnicodeChar, 2},
                                  {"float", ElementType::Float, 4},
                                  {"double", ElementType::Double, 8},
                                  {"floatComplex", ElementType::FloatComplex, 8},
                                  {"doubleComplex", ElementType::DoubleComplex, 16}};

struct Field {
    ElementType Type = ElementType::Char;
    int ElementBytes = 1;
    bool Array = false;         // arraysize given and not "1"
    bool Variable = false;      // the last dimension is "*" or "n*": a count precedes the values
    std::size_t FixedCount = 1; // elements per value when not variable
    std::string Null;           // VALUES null="..."
    bool IsText() const { return Type == ElementType::Char || Type == ElementType::UnicodeChar; }
    bool IsNumber() const
    {
        return !Array && Type != ElementType::Boolean && Type != ElementType::Bit && !IsText() &&
               Type != ElementType::FloatComplex && Type != ElementType::DoubleComplex;
    }
};

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

class VoTableParser {
public:
    VoTableParser(std::string_view bytes, const std::string& tablePath)
        : Xml(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))),
          TablePath(tablePath)
    {
        Table.Path = tablePath;
        Table.Format = TableFormat::VoTable;
    }

    CatalogueTable Parse()
    {
        bool inTable = false;
        bool sawRoot = false;
        while (!Xml.atEnd()) {
            Xml.readNext();
            if (Xml.hasError())
                ThrowXmlError();
            if (!Xml.isStartElement()) {
                if (inTable && Xml.isEndElement() && Xml.name() == u"TABLE")
                    return Finish();
                continue;
            }
            const auto name = Xml.name();
            if (!sawRoot) {
                sawRoot = true;
                if (name != u"VOTABLE")
                    Fail("the document is no VOTable: its root element is <" + Utf8(name.toString()) + ">");
            }
            if (name == u"TABLE") {
                inTable = true;
            } else if (inTable && name == u"FIELD") {
                ReadField();
            } else if (inTable && name == u"TABLEDATA") {
                Table.FormatText = "VOTable (TABLEDATA)";
                ReadTableData();
            } else if (inTable && (name == u"BINARY" || name == u"BINARY2")) {
                Table.FormatText = name == u"BINARY" ? "VOTable (BINARY)" : "VOTable (BINARY2)";
                ReadBinary(name == u"BINARY2");
            } else if (inTable && name == u"FITS") {
                Fail("the table's data is in the FITS serialisation, which is not read: save it as "
                     "TABLEDATA, BINARY or BINARY2");
            }
        }
        if (Xml.hasError())
            ThrowXmlError();
        if (!inTable)
            throw TableError(QuotedText(TablePath) + " holds no TABLE");
        Fail("the document ends inside its TABLE");
    }

private:
    [[noreturn]] void Fail(const std::string& message) const
    {
        throw TableError(QuotedText(TablePath) + ", XML line " + std::to_string(Xml.lineNumber()) + ": " +
                         message);
    }

    [[noreturn]] void ThrowXmlError() const
    {
        Fail("the XML is not well-formed: " + Utf8(Xml.errorString()));
    }

    CatalogueTable Finish()
    {
        if (Table.FormatText.empty())
            Table.FormatText = "VOTable";
        return std::move(Table);
    }

    std::string Attribute(const char* name) const
    {
        return Utf8(Xml.attributes().value(QLatin1StringView(name)).toString());
    }

    void ReadField()
    {
        if (!Table.Rows.empty())
            Fail("a FIELD stands after the table's data");
        if (Table.Columns.size() == MaxTableColumns)
            Fail("the table has more than " + std::to_string(MaxTableColumns) +
                 " columns, the most a table may have");
        TableColumn column;
        column.Name = Attribute("name");
        if (column.Name.empty())
            column.Name = Attribute("ID");
        column.Unit = Attribute("unit");
        column.Ucd = Attribute("ucd");
        Field field;
        const std::string datatype = Attribute("datatype");
        bool known = false;
        for (const TypeName& type : TypeNames) {
            if (datatype == type.Name) {
                field.Type = type.Type;
                field.ElementBytes = type.Bytes;
                known = true;
            }
        }
        if (!known)
            Fail("the FIELD " + QuotedExcerpt(column.Name) + " has the datatype " + QuotedExcerpt(datatype) +
                 ", which is none of VOTable's");
        ReadArraySize(Attribute("arraysize"), field, column.Name);
        column.Kind = field.IsNumber() ? ColumnKind::Number : ColumnKind::Text;

        // DESCRIPTION and VALUES inside the FIELD.
        int depth = 1;
        while (depth > 0 && !Xml.atEnd()) {
            Xml.readNext();
            if (Xml.hasError())
                ThrowXmlError();
            if (Xml.isStartElement()) {
                ++depth;
                if (Xml.name() == u"DESCRIPTION") {
                    column.Description = ElementText(column.Name);
                    --depth;
                } else if (Xml.name() == u"VALUES") {
                    field.Null = Attribute("null");
                }
            } else if (Xml.isEndElement()) {
                --depth;
            }
        }
        Table.Columns.push_back(std::move(column));
        Fields.push_back(std::move(field));
    }

    // The text of the element just started and of every element inside it, up to its end, as
    // QXmlStreamReader::readElementText(IncludeChildElements) gives it, but read in a loop:
    // Qt's own recurses once per nested element, and a description of 60,000 nested elements
    // overflowed the stack.
    std::string ElementText(const std::string& fieldName)
    {
        QString text;
        int depth = 1;
        while (depth > 0 && !Xml.atEnd()) {
            Xml.readNext();
            if (Xml.hasError())
                ThrowXmlError();
            if (Xml.isStartElement()) {
                if (++depth > MaxDescriptionDepth)
                    Fail("the DESCRIPTION of the FIELD " + QuotedExcerpt(fieldName) + " nests elements more than " +
                         std::to_string(MaxDescriptionDepth) + " deep");
            } else if (Xml.isEndElement()) {
                --depth;
            } else if (Xml.isCharacters() || Xml.isEntityReference()) {
                text += Xml.text();
            }
        }
        if (Xml.hasError())
            ThrowXmlError();
        return Utf8(text);
    }

    void ReadArraySize(const std::string& text, Field& field, const std::string& name)
    {
        if (text.empty() || text == "1")
            return;
        field.Array = true;
        field.FixedCount = 1;
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('x', start);
            if (end == std::string::npos)
                end = text.size();
            std::string part = text.substr(start, end - start);
            const bool last = end == text.size();
            if (part.ends_with('*')) {
                if (!last)
                    Fail("the FIELD " + QuotedExcerpt(name) + " has the arraysize " + QuotedExcerpt(text) +
                         ": only its last dimension may be variable");
                field.Variable = true;
                part.pop_back();
                if (part.empty())
                    break;
            }
            const std::optional<long long> count = ParseInteger(part);
            if (!count || *count < 1 || *count > static_cast<long long>(MaxCellBytes))
                Fail("the FIELD " + QuotedExcerpt(name) + " has the arraysize " + QuotedExcerpt(text) +
                     ", which is no size of 1 to " + std::to_string(MaxCellBytes));
            if (!field.Variable) {
                field.FixedCount *= static_cast<std::size_t>(*count);
                if (field.FixedCount > MaxCellBytes)
                    Fail("the FIELD " + QuotedExcerpt(name) + " has more than " + std::to_string(MaxCellBytes) +
                         " elements in a value");
            }
            if (last)
                break;
            start = end + 1;
        }
    }

    void StartRow(int place)
    {
        if (Fields.empty())
            Fail("the table's data comes before any FIELD");
        if (Table.Rows.size() == MaxTableRows || (Table.Rows.size() + 1) * Fields.size() > MaxTableCells)
            Fail("the table has more rows than can be read: the limit is " + std::to_string(MaxTableRows) +
                 " rows and " + std::to_string(MaxTableCells) + " values");
        TableRecord record;
        record.Place = place;
        record.Cells.resize(Fields.size());
        record.FieldCount = static_cast<int>(Fields.size());
        Table.Rows.push_back(std::move(record));
    }

    // ---- TABLEDATA ----

    void ReadTableData()
    {
        while (!Xml.atEnd()) {
            Xml.readNext();
            if (Xml.hasError())
                ThrowXmlError();
            if (Xml.isEndElement() && Xml.name() == u"TABLEDATA")
                return;
            if (Xml.isStartElement() && Xml.name() == u"TR") {
                StartRow(static_cast<int>(Xml.lineNumber()));
                ReadTableRow();
            } else if (Xml.isStartElement()) {
                Fail("<" + TextExcerpt(Utf8(Xml.name().toString())) + "> stands where a <TR> should");
            }
        }
        ThrowXmlError();
    }

    void ReadTableRow()
    {
        std::size_t column = 0;
        while (!Xml.atEnd()) {
            Xml.readNext();
            if (Xml.hasError())
                ThrowXmlError();
            if (Xml.isEndElement() && Xml.name() == u"TR")
                return;
            if (!Xml.isStartElement())
                continue;
            if (Xml.name() != u"TD")
                Fail("<" + TextExcerpt(Utf8(Xml.name().toString())) + "> stands where a <TD> should");
            const int line = static_cast<int>(Xml.lineNumber());
            const std::string text = Utf8(Xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
            if (Xml.hasError())
                ThrowXmlError();
            if (column >= Fields.size())
                Fail("the row has more TD elements than the table has FIELDs (" +
                     std::to_string(Fields.size()) + ")");
            SetTextCell(column, text, line);
            ++column;
        }
        ThrowXmlError();
    }

    static std::string Trimmed(const std::string& text)
    {
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            return {};
        const std::size_t last = text.find_last_not_of(" \t\r\n");
        return text.substr(first, last - first + 1);
    }

    void SetTextCell(std::size_t column, const std::string& text, int line)
    {
        const Field& field = Fields[column];
        TableCell& cell = Table.Rows.back().Cells[column];
        cell.Written = field.IsText() ? text : Trimmed(text);
        if (cell.Written.size() > MaxCellBytes)
            Fail("a value is longer than " + std::to_string(MaxCellBytes >> 10) +
                 " KB, the most a value may hold");
        cell.Missing = Trimmed(text).empty() || (!field.Null.empty() && cell.Written == field.Null);
        if (cell.Missing || !field.IsNumber())
            return;
        std::optional<double> value = ParseFloat(cell.Written);
        if (!value) {
            // Integers may be written in hexadecimal.
            if (cell.Written.starts_with("0x") || cell.Written.starts_with("0X")) {
                std::uint64_t number = 0;
                const std::string digits = cell.Written.substr(2);
                bool ok = !digits.empty() && digits.size() <= 16;
                for (char c : digits) {
                    const int digit = c >= '0' && c <= '9'   ? c - '0'
                                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                             : -1;
                    ok = ok && digit >= 0;
                    number = number * 16 + static_cast<std::uint64_t>(digit < 0 ? 0 : digit);
                }
                if (ok)
                    value = static_cast<double>(number);
            }
        }
        if (!value)
            throw TableError(QuotedText(TablePath) + ", XML line " + std::to_string(line) + ", column " +
                             QuotedExcerpt(Table.Columns[column].Name) + ": " + QuotedExcerpt(cell.Written) +
                             " is not a number");
        cell.Number = *value;
        cell.Missing = std::isnan(*value);
    }

    // ---- BINARY and BINARY2 ----

    void ReadBinary(bool withNullFlags)
    {
        const QString binaryName = withNullFlags ? QStringLiteral("BINARY2") : QStringLiteral("BINARY");
        while (!Xml.atEnd()) {
            Xml.readNext();
            if (Xml.hasError())
                ThrowXmlError();
            if (Xml.isEndElement() && Xml.name() == binaryName)
                return;
            if (!Xml.isStartElement())
                continue;
            if (Xml.name() != u"STREAM")
                Fail("<" + TextExcerpt(Utf8(Xml.name().toString())) + "> stands where a <STREAM> should");
            if (!Xml.attributes().value(QLatin1StringView("href")).isEmpty())
                Fail(
                    "the STREAM refers to data elsewhere (href), which is never fetched: save the table with "
                    "its data inline");
            const std::string encoding = Attribute("encoding");
            if (encoding != "base64")
                Fail("the STREAM's encoding is " + QuotedExcerpt(encoding) + "; only base64 is read");
            StreamLine = static_cast<int>(Xml.lineNumber());
            const QString text = Xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (Xml.hasError())
                ThrowXmlError();
            QByteArray base64;
            base64.reserve(text.size());
            for (QChar c : text)
                if (!c.isSpace())
                    base64.append(static_cast<char>(c.unicode() < 128 ? c.unicode() : '!'));
            const auto decoded = QByteArray::fromBase64Encoding(
                base64, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                throw TableError(QuotedText(TablePath) + ", XML line " + std::to_string(StreamLine) +
                                 ": the STREAM is not valid base64");
            DecodeRows(std::string_view(decoded.decoded.constData(),
                                        static_cast<std::size_t>(decoded.decoded.size())),
                       withNullFlags);
        }
        ThrowXmlError();
    }

    [[noreturn]] void FailInStream(std::size_t row, const std::string& message) const
    {
        throw TableError(QuotedText(TablePath) + ", XML line " + std::to_string(StreamLine) + ", row " +
                         std::to_string(row) + " of the stream: " + message);
    }

    template <class Integer>
    static Integer BigEndian(const char* bytes)
    {
        std::make_unsigned_t<Integer> value = 0;
        for (std::size_t i = 0; i < sizeof(Integer); ++i)
            value =
                static_cast<std::make_unsigned_t<Integer>>(value << 8 | static_cast<unsigned char>(bytes[i]));
        return static_cast<Integer>(value);
    }

    static void AppendUtf8(std::string& text, char32_t c)
    {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | c >> 6);
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | c >> 12);
            text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | c >> 18);
            text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // Characters up to the first zero; bytes beyond ASCII as Latin-1.
    static std::string CharText(const char* bytes, std::size_t count)
    {
        std::string text;
        for (std::size_t i = 0; i < count && bytes[i] != '\0'; ++i)
            AppendUtf8(text, static_cast<unsigned char>(bytes[i]));
        return text;
    }

    static std::string UnicodeText(const char* bytes, std::size_t count)
    {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            char32_t c = BigEndian<std::uint16_t>(bytes + 2 * i);
            if (c == 0)
                break;
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
                const char32_t low = BigEndian<std::uint16_t>(bytes + 2 * (i + 1));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
            if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD;
            AppendUtf8(text, c);
        }
        return text;
    }

    // One element's value as a double, and its text.
    static double ElementValue(const Field& field, const char* bytes, std::string& text)
    {
        switch (field.Type) {
        case ElementType::UnsignedByte: {
            const auto v = static_cast<unsigned char>(bytes[0]);
            text = std::to_string(v);
            return v;
        }
        case ElementType::Short: {
            const auto v = BigEndian<std::int16_t>(bytes);
            text = std::to_string(v);
            return v;
        }
        case ElementType::Int: {
            const auto v = BigEndian<std::int32_t>(bytes);
            text = std::to_string(v);
            return v;
        }
        case ElementType::Long: {
            const auto v = BigEndian<std::int64_t>(bytes);
            text = std::to_string(v);
            return static_cast<double>(v);
        }
        case ElementType::Float: {
            const float v = std::bit_cast<float>(BigEndian<std::uint32_t>(bytes));
            text = std::isnan(v) ? "NaN" : FloatAsWritten(v);
            return v;
        }
        case ElementType::Double: {
            const double v = std::bit_cast<double>(BigEndian<std::uint64_t>(bytes));
            text = std::isnan(v) ? "NaN" : NumberAsWritten(v);
            return v;
        }
        case ElementType::FloatComplex: {
            std::string imaginary;
            Field part = field;
            part.Type = ElementType::Float;
            ElementValue(part, bytes, text);
            ElementValue(part, bytes + 4, imaginary);
            text += " " + imaginary;
            return std::nan("");
        }
        case ElementType::DoubleComplex: {
            std::string imaginary;
            Field part = field;
            part.Type = ElementType::Double;
            ElementValue(part, bytes, text);
            ElementValue(part, bytes + 8, imaginary);
            text += " " + imaginary;
            return std::nan("");
        }
        case ElementType::Boolean: {
            const char c = bytes[0];
            text = c == 'T' || c == 't' || c == '1' ? "T" : c == 'F' || c == 'f' || c == '0' ? "F" : "";
            return std::nan("");
        }
        default:
            break;
        }
        text.clear();
        return std::nan("");
    }

    void DecodeRows(std::string_view data, bool withNullFlags)
    {
        const std::size_t flagBytes = withNullFlags ? (Fields.size() + 7) / 8 : 0;
        std::size_t position = 0;
        std::size_t row = 0;
        while (position < data.size()) {
            ++row;
            StartRow(static_cast<int>(row));
            TableRecord& record = Table.Rows.back();
            const auto need = [&](std::size_t bytes) {
                if (bytes > data.size() - position)
                    FailInStream(row, "the stream ends inside the row");
            };
            need(flagBytes);
            const char* flags = data.data() + position;
            position += flagBytes;
            for (std::size_t column = 0; column < Fields.size(); ++column) {
                const Field& field = Fields[column];
                TableCell& cell = record.Cells[column];
                std::size_t count = field.FixedCount;
                if (field.Variable) {
                    need(4);
                    count = BigEndian<std::uint32_t>(data.data() + position);
                    position += 4;
                    if (count > MaxCellBytes)
                        FailInStream(row, "a value of " + QuotedExcerpt(Table.Columns[column].Name) + " has " +
                                              std::to_string(count) + " elements, more than " +
                                              std::to_string(MaxCellBytes));
                }
                const std::size_t bytes = field.Type == ElementType::Bit
                                              ? (count + 7) / 8
                                              : count * static_cast<std::size_t>(field.ElementBytes);
                need(bytes);
                const char* value = data.data() + position;
                position += bytes;
                const bool nullFlag = withNullFlags && (static_cast<unsigned char>(flags[column / 8]) &
                                                        (0x80 >> (column % 8))) != 0;
                if (nullFlag) {
                    cell.Missing = true;
                    continue;
                }
                if (field.Type == ElementType::Char) {
                    cell.Written = CharText(value, count);
                } else if (field.Type == ElementType::UnicodeChar) {
                    cell.Written = UnicodeText(value, count);
                } else if (field.Type == ElementType::Bit && !field.Array) {
                    // A single bit has a byte to itself: the standard sets its highest bit,
                    // astropy the byte 0x08. Either way a byte that is not 0 is a 1.
                    cell.Written = value[0] != 0 ? "1" : "0";
                } else if (field.Type == ElementType::Bit) {
                    for (std::size_t i = 0; i < count; ++i)
                        cell.Written +=
                            (static_cast<unsigned char>(value[i / 8]) & (0x80 >> (i % 8))) ? '1' : '0';
                } else if (count == 1 && !field.Array) {
                    cell.Number = ElementValue(field, value, cell.Written);
                    cell.Missing =
                        std::isnan(cell.Number) || (!field.Null.empty() && cell.Written == field.Null);
                    if (!field.IsNumber())
                        cell.Missing = cell.Written.empty();
                    continue;
                } else {
                    std::string element;
                    for (std::size_t i = 0; i < count; ++i) {
                        ElementValue(field, value + i * static_cast<std::size_t>(field.ElementBytes),
                                     element);
                        if (i > 0)
                            cell.Written += ' ';
                        cell.Written += element;
                        if (cell.Written.size() > MaxCellBytes)
                            FailInStream(row, "a value is longer than " + std::to_string(MaxCellBytes >> 10) +
                                                  " KB, the most a value may hold");
                    }
                }
                cell.Missing = cell.Written.empty();
            }
        }
    }

    QXmlStreamReader Xml;
    const std::string& TablePath;
    CatalogueTable Table;
    std::vector<Field> Fields;
    int StreamLine = 0;
};

} // namespace

CatalogueTable ReadVoTable(std::string_view bytes, const std::string& tablePath)
{
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()))
        throw TableError(QuotedText(tablePath) + " is too large to read");
    return VoTableParser(bytes, tablePath).Parse();
}
