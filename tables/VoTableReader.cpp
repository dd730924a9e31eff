// Reading a VOTable: one pass of QXmlStreamReader to the first TABLE, its FIELDs, then its DATA in
// whichever serialisation it has; binary rows decoded field by field from big-endian bytes.
#include "tables/VoTableReader.h"
#include "catalogue/TextExcerpt.h"

#include "catalogue/NumberText.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Elements nested inside a FIELD's DESCRIPTION (a description is text, perhaps with some markup).
constexpr int MaxDescriptionDepth = 64;

// The datatypes a FIELD can name. The type decides the width of an element in a binary stream, the
// storage of a binary column and the conversion in StoreCell. Cells of TABLEDATA are kept as text
// whatever their type, with a number beside the text for single numbers.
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

// One entry of the lookup by which ReadField turns a datatype attribute into a type and a width.
struct TypeName {
    const char* Name;
    ElementType Type;
    int Bytes; // per element; bits are packed
};

// Names are matched exactly, case included. The widths are those of the stream: RowLength and
// StoreRow step through a row by them, so a wrong one would shift every later column. A complex
// number counts both its parts, so floatComplex is 8 for two 4-byte floats; bit has 0 because its
// size is worked out as (count + 7) / 8.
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

// What decoding needs to know of a column beyond its TableColumn. Fields, Table.Columns and, once
// StartData has run, Table.Values share one index, so a FIELD has to be added to the first two
// together.
struct Field {
    ElementType Type = ElementType::Char;
    int ElementBytes = 1;
    bool Array = false;         // arraysize given and not "1"
    bool Variable = false;      // the last dimension is "*" or "n*": a count precedes the values
    // The product of the dimensions: "3x4" gives 12. Not consulted for a variable field, whose
    // count stands in the stream before each value.
    std::size_t FixedCount = 1; // elements per value when not variable
    // Empty when none is declared. TABLEDATA compares it with the cell as text; binary rows use
    // NullNumber instead.
    std::string Null;           // VALUES null="..."
    std::optional<double> NullNumber; // the null as a number, for binary numbers
    bool IsText() const { return Type == ElementType::Char || Type == ElementType::UnicodeChar; }
    // True for a single real number. Arrays, booleans, bits and complex numbers are not numbers in
    // this sense: their columns become ColumnKind::Text and NullNumber stays unset for them.
    bool IsNumber() const
    {
        return !Array && Type != ElementType::Boolean && Type != ElementType::Bit && !IsText() &&
               Type != ElementType::FloatComplex && Type != ElementType::DoubleComplex;
    }
};

// QString holds UTF-16, while the table and the error messages hold UTF-8.
std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// The parts of the bytes that hold the text of a STREAM element: where its base64 starts and ends.
// The XML reader is never handed them (it would hold the whole text at once, two bytes a
// character); the reader of the stream decodes them from the bytes, piece by piece.
struct StreamText {
    std::size_t Start = 0;
    std::size_t End = 0;
};

// The position just behind what, or the end of bytes when it does not occur, so that an unclosed
// comment or declaration ends the scan in FindStreamTexts instead of restarting it.
std::size_t Find(std::string_view bytes, std::string_view what, std::size_t from)
{
    const std::size_t found = bytes.find(what, from);
    return found == std::string_view::npos ? bytes.size() : found + what.size();
}

// Every STREAM element's text in the bytes, found past comments, CDATA, processing instructions,
// declarations and quoted attribute values. A stream whose text holds anything but plain
// characters (an entity, markup) is left to the XML reader.
std::vector<StreamText> FindStreamTexts(std::string_view bytes)
{
    std::vector<StreamText> streams;
    std::size_t i = 0;
    // The scan goes from one "<" to the next, and the branch taken moves i past what it found. A
    // <STREAM> written inside a comment or a CDATA section is thus not taken for a tag. A branch
    // that left i where it was would loop forever.
    while ((i = bytes.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = bytes.substr(i);
        if (rest.starts_with("<!--")) {
            i = Find(bytes, "-->", i + 4);
        } else if (rest.starts_with("<![CDATA[")) {
            i = Find(bytes, "]]>", i + 9);
        } else if (rest.starts_with("<?")) {
            i = Find(bytes, "?>", i + 2);
        } else if (rest.starts_with("<!")) {
            // A DOCTYPE may carry declarations in brackets, which have a ">" of their own. When a
            // "[" comes before the first ">", the skip therefore goes to the "]"; the ">" left
            // behind needs no step, as the search goes on for "<".
            const std::size_t close = bytes.find('>', i);
            const std::size_t subset = bytes.find('[', i);
            i = subset < close ? Find(bytes, "]", subset) : Find(bytes, ">", i);
        } else {
            // A tag: its name, then attributes with quoted values, to its ">".
            std::size_t j = i + 1;
            // In an end tag the loop below stops at once on the slash, so its name comes out
            // empty.
            const bool endTag = j < bytes.size() && bytes[j] == '/';
            while (j < bytes.size() && bytes[j] != '>' && bytes[j] != '/' && bytes[j] != ' ' && bytes[j] != '\t' &&
                   bytes[j] != '\r' && bytes[j] != '\n')
                ++j;
            std::string_view name = bytes.substr(i + 1, j - i - 1);
            // A namespace prefix is dropped, so "vot:STREAM" counts as STREAM, in line with the
            // local names that Xml.name() gives the parser.
            if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
                name.remove_prefix(colon + 1);
            // The character that opened the current attribute value, or 0 outside one. A ">"
            // inside quotes, as in name="a>b", does not end the tag, and an apostrophe inside
            // double quotes closes nothing.
            char quote = 0;
            for (; j < bytes.size(); ++j) {
                if (quote != 0) {
                    if (bytes[j] == quote)
                        quote = 0;
                } else if (bytes[j] == '"' || bytes[j] == '\'') {
                    quote = bytes[j];
                } else if (bytes[j] == '>') {
                    break;
                }
            }
            if (j >= bytes.size())
                break;
            i = j + 1;
            // A tag ending in "/>" has no text, so there is no range to record for it.
            if (endTag || name != "STREAM" || bytes[j - 1] == '/')
                continue;
            const std::size_t end = bytes.find('<', i);
            if (end == std::string_view::npos)
                break;
            const std::string_view text = bytes.substr(i, end - i);
            // The text runs to the next "<". If that is not the start of an end tag, a comment,
            // CDATA or an element stands inside; an "&" starts an entity. Both need the XML reader
            // to resolve them, so no range is recorded and the reader gets the text itself.
            if (bytes.substr(end).starts_with("</") && text.find('&') == std::string_view::npos)
                streams.push_back({i, end});
            // Stops on the "<" rather than behind it, so that the markup there gets its own turn
            // in the loop.
            i = end;
        }
    }
    return streams;
}

// Base64 decoded piece by piece; spaces and line breaks anywhere are skipped.
class Base64Decoder {
public:
    // Decodes text into out (appended). False at a character that is no base64, or text past
    // the padding.
    bool Decode(std::string_view text, std::string& out)
    {
        // Bits, Count and Padding live in the object, so a group of four characters may start in
        // one piece of text and end in the next.
        for (const char c : text) {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                continue;
            if (c == '=') {
                ++Padding;
                // Padding may only fill up a group that already has two or three characters:
                // "TQ==" passes, "TWFu=" and "T=" do not, nor does a third "=".
                if (Padding > 2 || Count == 0 || Count == 1)
                    return false;
                continue;
            }
            const int value = Value(c);
            // Once a "=" was seen, a further base64 character is an error; white space has been
            // skipped above.
            if (value < 0 || Padding > 0)
                return false;
            // Each character adds six bits, so four make 24 bits, or three bytes: "TWFu" gathers
            // 0x4D616E and comes out as "Man".
            Bits = Bits << 6 | static_cast<std::uint32_t>(value);
            if (++Count == 4) {
                out += static_cast<char>(Bits >> 16 & 0xFF);
                out += static_cast<char>(Bits >> 8 & 0xFF);
                out += static_cast<char>(Bits & 0xFF);
                Bits = 0;
                Count = 0;
            }
        }
        return true;
    }

    // The bytes of an unpadded or padded last group. False when a lone character is left over.
    bool Finish(std::string& out)
    {
        // One character carries six bits, too few for a byte, so the text was cut off. Call this
        // once, after the last piece.
        if (Count == 1)
            return false;
        // Two characters hold 12 bits, of which the top 8 are the byte: "TQ" gathers 1232, and
        // 1232 >> 4 is 77, "M".
        if (Count == 2)
            out += static_cast<char>(Bits >> 4 & 0xFF);
        // Three characters hold 18 bits: two bytes and two spare bits at the bottom, which are
        // dropped. "TWE" gives "Ma".
        if (Count == 3) {
            out += static_cast<char>(Bits >> 10 & 0xFF);
            out += static_cast<char>(Bits >> 2 & 0xFF);
        }
        Count = 0;
        return true;
    }

private:
    // The six-bit value of a base64 character, 0 to 63, or -1 for any other character.
    static int Value(char c)
    {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        return c == '+' ? 62 : c == '/' ? 63 : -1;
    }

    // The bits of the unfinished group, the newest lowest; 24 at the most before they are written
    // out.
    std::uint32_t Bits = 0;
    // Characters in the unfinished group, 0 to 3 between calls.
    int Count = 0;
    // The "=" signs seen so far, in all pieces together.
    int Padding = 0;
};

// The XML is handed to QXmlStreamReader this many bytes at a time: it keeps no more of the
// document than that in its own buffers.
constexpr std::size_t XmlPieceBytes = 1u << 20;
// Base64 characters of a STREAM decoded at a time.
constexpr std::size_t StreamPieceBytes = 4u << 20;

// The storage a binary column gets, so that its values stay in their own width instead of becoming
// text. Both character types end as Text, because StoreCell turns them into UTF-8 first.
ValueType StoredType(ElementType type)
{
    switch (type) {
    case ElementType::Boolean:
        return ValueType::Boolean;
    case ElementType::Bit:
        return ValueType::Bit;
    case ElementType::UnsignedByte:
        return ValueType::UInt8;
    case ElementType::Short:
        return ValueType::Int16;
    case ElementType::Int:
        return ValueType::Int32;
    case ElementType::Long:
        return ValueType::Int64;
    case ElementType::Float:
        return ValueType::Float32;
    case ElementType::Double:
        return ValueType::Float64;
    case ElementType::FloatComplex:
        return ValueType::ComplexFloat32;
    case ElementType::DoubleComplex:
        return ValueType::ComplexFloat64;
    case ElementType::Char:
    case ElementType::UnicodeChar:
        break;
    }
    return ValueType::Text;
}

// Reads one document in one forward pass. Parse dispatches on start elements; a Read method is
// entered with the reader on its element's start tag and, except for COOSYS, reads on to the
// matching end tag. Tokens are drawn through Next, which feeds the reader from Bytes. Rows go
// straight into Table, and failures leave as TableError.
class VoTableParser {
public:
    // The whole document is scanned for STREAM texts before any XML is parsed, since Feed must
    // know where to stop. The bytes are viewed and the path is referenced, not copied, so both
    // must outlive the parser.
    VoTableParser(std::string_view bytes, const std::string& tablePath, std::size_t maxBytes)
        : Bytes(bytes), TablePath(tablePath), MaxBytes(maxBytes), Streams(FindStreamTexts(bytes))
    {
        Table.Path = tablePath;
        Table.Format = TableFormat::VoTable;
    }

    // Can be called once per parser: Finish moves the table out. It returns at the end of the
    // first TABLE, so whatever follows in the document is neither parsed nor checked.
    CatalogueTable Parse()
    {
        bool inTable = false;
        bool sawRoot = false;
        while (Next()) {
            if (!Xml.isStartElement()) {
                if (inTable && Xml.isEndElement() && Xml.name() == u"TABLE")
                    return Finish();
                continue;
            }
            const auto name = Xml.name();
            // Only the first start element is the root, so the test is made once; another kind of
            // XML file is refused here instead of being searched for a TABLE.
            if (!sawRoot) {
                sawRoot = true;
                if (name != u"VOTABLE")
                    Fail("the document is no VOTable: its root element is <" + Utf8(name.toString()) + ">");
            }
            if (name == u"TABLE") {
                inTable = true;
            } else if (name == u"COOSYS") {
                // Not tied to inTable: a COOSYS may stand ahead of the TABLE it describes.
                ReadCoordinateSystem();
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
        // Told apart from a document that stops within its table, since no XML line would help to
        // find a TABLE that is not there.
        if (!inTable)
            throw TableError(QuotedText(TablePath) + " holds no TABLE");
        Fail("the document ends inside its TABLE");
    }

private:
    // The line is where the reader stands now. It agrees with the file even behind a long STREAM,
    // because Feed replaces the withheld text by as many line breaks as it had.
    [[noreturn]] void Fail(const std::string& message) const
    {
        throw TableError(QuotedText(TablePath) + ", XML line " + std::to_string(Xml.lineNumber()) + ": " +
                         message);
    }

    [[noreturn]] void ThrowXmlError() const
    {
        Fail("the XML is not well-formed: " + Utf8(Xml.errorString()));
    }

    // The next token, the bytes handed to the XML reader as it asks for them (a STREAM's text
    // as blank lines only, as many as it has). False at the end of the document; throws for XML
    // that is not well-formed.
    bool Next()
    {
        while (true) {
            Xml.readNext();
            // QXmlStreamReader reports running out of data as this error and carries on after
            // addData, so it has to be tested before hasError. When Feed has nothing left, the
            // error stands and the document really is cut short.
            if (Xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && Feed())
                continue;
            if (Xml.hasError())
                ThrowXmlError();
            return !Xml.isEndDocument();
        }
    }

    // Hands over the next piece, or the line breaks that replace a stream's text. False once all
    // bytes are used up.
    bool Feed()
    {
        if (Fed >= Bytes.size())
            return false;
        // Passes the streams already behind the feed, among them empty ones, whose Start equals
        // their End.
        while (NextStream < Streams.size() && Streams[NextStream].End <= Fed)
            ++NextStream;
        // The feed has arrived exactly at a withheld text. The reader gets its line breaks alone,
        // which keeps line numbers right while Fed jumps over the base64.
        if (NextStream < Streams.size() && Streams[NextStream].Start == Fed) {
            const StreamText& stream = Streams[NextStream];
            const std::string_view text = Bytes.substr(stream.Start, stream.End - stream.Start);
            Xml.addData(QByteArray(static_cast<qsizetype>(std::count(text.begin(), text.end(), '\n')), '\n'));
            Fed = stream.End;
            return true;
        }
        std::size_t end = std::min(Bytes.size(), Fed + XmlPieceBytes);
        // A piece ends where the next stream's text begins, so that the following call finds Start
        // equal to Fed. Going past it would give the reader base64 and miss the branch above.
        if (NextStream < Streams.size() && Streams[NextStream].Start < end)
            end = Streams[NextStream].Start;
        Xml.addData(QByteArray(Bytes.data() + Fed, static_cast<qsizetype>(end - Fed)));
        Fed = end;
        return true;
    }

    // Completes the table once its TABLE has closed. Frames are settled here and not in ReadField,
    // so that a COOSYS read after a FIELD can still be the one it refers to.
    CatalogueTable Finish()
    {
        if (Table.FormatText.empty())
            Table.FormatText = "VOTable";
        // Each FIELD takes the COOSYS it refers to; a document declaring one system declares it for
        // its whole table.
        for (std::size_t i = 0; i < Table.Columns.size() && i < FieldRefs.size(); ++i)
            for (const auto& [id, frame] : CoordinateSystems)
                if (!FieldRefs[i].empty() && id == FieldRefs[i])
                    Table.Columns[i].Frame = frame;
        // With a single COOSYS no ref is needed. With several, the refs alone decide, and the
        // table as a whole gets no frame from here.
        if (CoordinateSystems.size() == 1)
            Table.Frame = CoordinateSystems.front().second;
        // A TABLE without data still gets one empty set of values per column, so that both lists
        // can be walked by the same index.
        if (Table.Values.size() < Table.Columns.size())
            Table.Values.resize(Table.Columns.size());
        // A member is not moved by a plain return, so without std::move the whole table would be
        // copied.
        return std::move(Table);
    }

    // An attribute of the current start element, empty when it is absent. It must be asked for
    // before the next call of Next, which moves the reader off the element.
    std::string Attribute(const char* name) const
    {
        return Utf8(Xml.attributes().value(QLatin1StringView(name)).toString());
    }

    // <COOSYS ID="J2000" system="eq_FK5" equinox="J2000"/>, kept by its ID for the FIELDs' refs.
    void ReadCoordinateSystem()
    {
        // Declarations beyond the hundredth are ignored without an error, which bounds the search
        // that Finish makes for each column.
        constexpr std::size_t MaxCoordinateSystems = 100;
        if (CoordinateSystems.size() == MaxCoordinateSystems)
            return;
        const std::string id = Attribute("ID");
        CoordinateSystems.push_back(
            {id, {Attribute("system"), Attribute("equinox"), id.empty() ? "COOSYS" : "COOSYS " + QuotedExcerpt(id)}});
    }

    void ReadField()
    {
        // StartData fills Table.Values from the FIELDs known at that moment, so a later one would
        // have no values and shift nothing into place.
        if (!Table.Values.empty()) // the data's columns are made (even a part without rows)
            Fail("a FIELD stands after the table's data");
        if (Table.Columns.size() == MaxTableColumns)
            Fail("the table has more than " + std::to_string(MaxTableColumns) +
                 " columns, the most a table may have");
        TableColumn column;
        column.Name = Attribute("name");
        // A FIELD without a name goes by its ID in the table and in messages.
        if (column.Name.empty())
            column.Name = Attribute("ID");
        column.Unit = Attribute("unit");
        column.Ucd = Attribute("ucd");
        // Added before the column itself, but every failure in between throws, so the refs stay in
        // step with the columns.
        FieldRefs.push_back(Attribute("ref"));
        Field field;
        const std::string datatype = Attribute("datatype");
        bool known = false;
        // The default type of Field is Char, so the known flag is what keeps an unrecognised
        // datatype from being read as text.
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
        // Runs to the end tag of the FIELD. Depth counts open elements starting with the FIELD
        // itself, so elements nested inside VALUES are passed over without ending the loop early.
        while (depth > 0 && Next()) {
            if (Xml.isStartElement()) {
                ++depth;
                if (Xml.name() == u"DESCRIPTION") {
                    // ElementText has already consumed the end tag of the DESCRIPTION, so the
                    // level added above is taken back by hand.
                    column.Description = ElementText(column.Name);
                    --depth;
                } else if (Xml.name() == u"VALUES") {
                    field.Null = Attribute("null");
                }
            } else if (Xml.isEndElement()) {
                --depth;
            }
        }
        // Converted once here, so that StoreCell compares numbers for each row instead of parsing
        // text. It waits until the loop is done because VALUES stands inside the FIELD.
        if (const std::optional<double> null = ParseFloat(field.Null); null && field.IsNumber())
            field.NullNumber = *null;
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
        while (depth > 0 && Next()) {
            if (Xml.isStartElement()) {
                // Depth starts at 1 for the DESCRIPTION itself, so 63 further levels are accepted
                // and the next one fails.
                if (++depth > MaxDescriptionDepth)
                    Fail("the DESCRIPTION of the FIELD " + QuotedExcerpt(fieldName) + " nests elements more than " +
                         std::to_string(MaxDescriptionDepth) + " deep");
            } else if (Xml.isEndElement()) {
                --depth;
            } else if (Xml.isCharacters() || Xml.isEntityReference()) {
                text += Xml.text();
            }
        }
        return Utf8(text);
    }

    // The text of a TD, up to its end; an element inside it is an error.
    QString CellText()
    {
        QString text;
        while (Next()) {
            if (Xml.isEndElement())
                return text;
            if (Xml.isStartElement())
                Fail("<" + TextExcerpt(Utf8(Xml.name().toString())) + "> stands inside a <TD>");
            // Appended rather than assigned: the reader may give one cell's text in several
            // tokens, for instance around an entity or where two pieces of the feed meet.
            if (Xml.isCharacters() || Xml.isEntityReference())
                text += Xml.text();
        }
        Fail("the document ends inside a <TD>");
    }

    // Reads sizes such as "16", "3x4" or "10x*". An absent size and "1" both mean a single value
    // and leave the field as it is; "1*" or "1x1" already make an array.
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
            // A star makes the field variable. It is accepted in the last dimension alone, since
            // the one count in front of a value can stand for just one open dimension.
            if (part.ends_with('*')) {
                if (!last)
                    Fail("the FIELD " + QuotedExcerpt(name) + " has the arraysize " + QuotedExcerpt(text) +
                         ": only its last dimension may be variable");
                field.Variable = true;
                part.pop_back();
                if (part.empty())
                    break;
            }
            // In "16*" the 16 is checked like any other size but not used afterwards: the length
            // comes from the stream.
            const std::optional<long long> count = ParseInteger(part);
            if (!count || *count < 1 || *count > static_cast<long long>(MaxCellBytes))
                Fail("the FIELD " + QuotedExcerpt(name) + " has the arraysize " + QuotedExcerpt(text) +
                     ", which is no size of 1 to " + std::to_string(MaxCellBytes));
            if (!field.Variable) {
                field.FixedCount *= static_cast<std::size_t>(*count);
                // Checked after each factor, so that the product is back within the limit before
                // the next multiplication.
                if (field.FixedCount > MaxCellBytes)
                    Fail("the FIELD " + QuotedExcerpt(name) + " has more than " + std::to_string(MaxCellBytes) +
                         " elements in a value");
            }
            if (last)
                break;
            start = end + 1;
        }
    }

    // Must run before a row is added: it asks whether one more row would fit, both by the number
    // of rows and by rows times columns.
    void CheckRowLimits()
    {
        if (Fields.empty())
            Fail("the table's data comes before any FIELD");
        if (Table.RowCount() == MaxTableRows || (Table.RowCount() + 1) * Fields.size() > MaxTableCells)
            Fail("the table has more rows than can be read: the limit is " + std::to_string(MaxTableRows) +
                 " rows and " + std::to_string(MaxTableCells) + " values");
    }

    // ---- TABLEDATA ----

    // A table's data may come in several parts (two STREAMs, two BINARY elements): their rows
    // follow one another, in the columns the first part made.
    void StartData(bool binary)
    {
        // Values exist already, so this is a further part of the data. Its rows are appended,
        // provided it is of the same sort: typed binary columns cannot take TABLEDATA text, nor
        // the other way round. BINARY and BINARY2 may follow each other, as both are binary here.
        if (!Table.Values.empty()) {
            if (binary != BinaryData)
                Fail("the table's data comes both as TABLEDATA and as a binary stream");
            return;
        }
        BinaryData = binary;
        // Binary columns are typed, with 0 as the count of a variable field; TABLEDATA columns are
        // default ones that take text.
        for (const Field& field : Fields)
            Table.Values.push_back(binary ? ColumnValues(StoredType(field.Type), field.Array,
                                                         field.Variable ? 0 : field.FixedCount)
                                          : ColumnValues());
    }

    void ReadTableData()
    {
        StartData(false);
        while (Next()) {
            if (Xml.isEndElement() && Xml.name() == u"TABLEDATA")
                return;
            if (Xml.isStartElement() && Xml.name() == u"TR") {
                CheckRowLimits();
                // The row remembers the XML line of its TR; rows of a binary stream remember their
                // number in the stream instead.
                const int line = static_cast<int>(Xml.lineNumber());
                // The memory is claimed before the row is added, so that the bound is hit before
                // the table grows past it.
                if (!Table.TakeBytes(sizeof(int), MaxBytes))
                    Fail(TooLargeText(MaxBytes));
                Table.AddRow(line);
                ReadTableRow();
            } else if (Xml.isStartElement()) {
                Fail("<" + TextExcerpt(Utf8(Xml.name().toString())) + "> stands where a <TR> should");
            }
        }
        Fail("the document ends inside its TABLEDATA");
    }

    // Fills the row just added by ReadTableData. Every column must receive exactly one cell, or
    // the columns would get out of step from this row on.
    void ReadTableRow()
    {
        std::size_t column = 0;
        while (Next()) {
            if (Xml.isEndElement() && Xml.name() == u"TR") {
                // TDs left out are empty.
                for (; column < Fields.size(); ++column)
                    SetTextCell(column, std::string(), static_cast<int>(Xml.lineNumber()));
                return;
            }
            if (!Xml.isStartElement())
                continue;
            if (Xml.name() != u"TD")
                Fail("<" + TextExcerpt(Utf8(Xml.name().toString())) + "> stands where a <TD> should");
            // Taken before CellText, which moves the reader to the end tag; a cell spread over
            // several lines is reported where it begins.
            const int line = static_cast<int>(Xml.lineNumber());
            const std::string text = Utf8(CellText());
            if (column >= Fields.size())
                Fail("the row has more TD elements than the table has FIELDs (" +
                     std::to_string(Fields.size()) + ")");
            SetTextCell(column, text, line);
            ++column;
        }
        Fail("the document ends inside a <TR>");
    }

    static std::string Trimmed(const std::string& text)
    {
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            return {};
        const std::size_t last = text.find_last_not_of(" \t\r\n");
        return text.substr(first, last - first + 1);
    }

    // Adds one cell to the last row: its text as written and, for a number column, the parsed
    // value beside it.
    void SetTextCell(std::size_t column, const std::string& text, int line)
    {
        const Field& field = Fields[column];
        ColumnValues& values = Table.Values[column];
        // Text keeps its outer spaces. Other values lose them, so that a padded " -99 " still
        // equals a null of "-99" and can be parsed.
        const std::string written = field.IsText() ? text : Trimmed(text);
        if (written.size() > MaxCellBytes)
            Fail("a value is longer than " + std::to_string(MaxCellBytes >> 10) +
                 " KB, the most a value may hold");
        // A blank cell is missing even in a text column. The declared null is compared as text, so
        // with a null of "-99" the cell "-99.0" is an ordinary number.
        const bool missing = Trimmed(text).empty() || (!field.Null.empty() && written == field.Null);
        const bool number = !missing && field.IsNumber();
        // A number is kept twice, as text and as a double, so both are counted against the bound.
        if (!Table.TakeBytes(values.CellBytes(written.size()) + (number ? sizeof(double) : 0), MaxBytes))
            Fail(TooLargeText(MaxBytes));
        values.AppendText(written, missing);
        if (!number)
            return;
        std::optional<double> value = ParseFloat(written);
        if (!value) {
            // Integers may be written in hexadecimal.
            if (written.starts_with("0x") || written.starts_with("0X")) {
                std::uint64_t digitsValue = 0;
                const std::string digits = written.substr(2);
                // Sixteen hexadecimal digits fill the 64 bits of digitsValue, and one more would
                // push the first out. "0x1F" gives 1 * 16 + 15 = 31.
                bool ok = !digits.empty() && digits.size() <= 16;
                for (char c : digits) {
                    const int digit = c >= '0' && c <= '9'   ? c - '0'
                                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                             : -1;
                    ok = ok && digit >= 0;
                    digitsValue = digitsValue * 16 + static_cast<std::uint64_t>(digit < 0 ? 0 : digit);
                }
                if (ok)
                    value = static_cast<double>(digitsValue);
            }
        }
        if (!value)
            throw TableError(QuotedText(TablePath) + ", XML line " + std::to_string(line) + ", column " +
                             QuotedExcerpt(Table.Columns[column].Name) + ": " + QuotedExcerpt(written) +
                             " is not a number");
        // The row was added before its cells, so the current one is the last.
        values.SetNumber(Table.RowCount() - 1, *value);
    }

    // ---- BINARY and BINARY2 ----

    void ReadBinary(bool withNullFlags)
    {
        // Creates the columns, or checks them on a second part, before any STREAM is decoded. The
        // loop below accepts several STREAMs in one element.
        StartData(true);
        const QString binaryName = withNullFlags ? QStringLiteral("BINARY2") : QStringLiteral("BINARY");
        while (Next()) {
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
            // The attribute has to be there: without it the text is empty, which is not "base64",
            // and the table is refused.
            if (encoding != "base64")
                Fail("the STREAM's encoding is " + QuotedExcerpt(encoding) + "; only base64 is read");
            // Kept because the reader stands behind the STREAM by the time its rows are decoded,
            // so its own line number would point at the end.
            StreamLine = static_cast<int>(Xml.lineNumber());
            ReadStream(withNullFlags);
        }
        Fail("the document ends inside its " + Utf8(binaryName));
    }

    // The STREAM's text, decoded and turned into rows a piece at a time: its own bytes where they
    // were kept from the XML reader, else the text the reader gives.
    void ReadStream(bool withNullFlags)
    {
        // Collects what the reader has for this element. For a withheld text that is nothing but
        // line breaks, which is why a blank result leads to the recorded ranges below.
        QString readerText;
        while (Next() && !Xml.isEndElement()) {
            if (Xml.isStartElement())
                Fail("<" + TextExcerpt(Utf8(Xml.name().toString())) + "> stands inside the STREAM");
            if (Xml.isCharacters() || Xml.isEntityReference())
                readerText += Xml.text();
        }
        std::string_view text;
        std::string latin1;
        if (readerText.trimmed().isEmpty() && UsedStreams < Streams.size() && Streams[UsedStreams].Start <= Fed) {
            const StreamText& stream = Streams[UsedStreams++];
            text = Bytes.substr(stream.Start, stream.End - stream.Start);
        } else {
            latin1.reserve(static_cast<std::size_t>(readerText.size()));
            // Base64 is plain ASCII. Anything beyond becomes "!", which the decoder rejects,
            // instead of being cut to a byte that might pass for a valid character.
            for (QChar c : readerText)
                latin1 += static_cast<char>(c.unicode() < 128 ? c.unicode() : '!');
            text = latin1;
        }
        Base64Decoder decoder;
        // Each STREAM starts afresh: a row cannot begin in one and end in the next, and row
        // numbers in messages count from the start of the stream.
        Pending.clear();
        PendingStart = 0;
        Row = 0;
        const auto invalid = [this] {
            throw TableError(QuotedText(TablePath) + ", XML line " + std::to_string(StreamLine) +
                             ": the STREAM is not valid base64");
        };
        // Decoding and storing take turns, so Pending holds about one decoded piece plus an
        // unfinished row, not the whole stream.
        for (std::size_t piece = 0; piece < text.size(); piece += StreamPieceBytes) {
            if (!decoder.Decode(text.substr(piece, StreamPieceBytes), Pending))
                invalid();
            DecodeRows(withNullFlags);
        }
        // An unpadded last group yields its bytes only here, and they may complete the last row,
        // hence one more DecodeRows. Bytes still left after that are part of a row that never
        // ends.
        if (!decoder.Finish(Pending))
            invalid();
        DecodeRows(withNullFlags);
        if (PendingStart < Pending.size())
            FailInStream(Row + 1, "the stream ends inside the row");
    }

    // Rows count from 1. Row is raised before a row is stored, so callers pass Row while storing
    // and Row + 1 while still measuring the next one.
    [[noreturn]] void FailInStream(std::size_t row, const std::string& message) const
    {
        throw TableError(QuotedText(TablePath) + ", XML line " + std::to_string(StreamLine) + ", row " +
                         std::to_string(row) + " of the stream: " + message);
    }

    // Built byte by byte with the highest first, so it works on any machine and at any alignment:
    // 0x01 0x02 gives 1 * 256 + 2 = 258. The shifting is done unsigned and the sign comes back
    // with the last cast.
    template <class Integer>
    static Integer BigEndian(const char* bytes)
    {
        std::make_unsigned_t<Integer> value = 0;
        for (std::size_t i = 0; i < sizeof(Integer); ++i)
            value =
                static_cast<std::make_unsigned_t<Integer>>(value << 8 | static_cast<unsigned char>(bytes[i]));
        return static_cast<Integer>(value);
    }

    // Appends one code point as one to four bytes; U+00E9 becomes C3 A9. Surrogates must be dealt
    // with by the caller, as UnicodeText does.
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
        // The cast to unsigned char matters where char is signed: 0xE9 would otherwise turn into a
        // huge code point instead of 233.
        for (std::size_t i = 0; i < count && bytes[i] != '\0'; ++i)
            AppendUtf8(text, static_cast<unsigned char>(bytes[i]));
        return text;
    }

    // Reads count big-endian UTF-16 units, two bytes each, and stops at the first zero unit.
    static std::string UnicodeText(const char* bytes, std::size_t count)
    {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            char32_t c = BigEndian<std::uint16_t>(bytes + 2 * i);
            if (c == 0)
                break;
            // A high surrogate is joined with the low one after it, which i then skips: D83D DE00
            // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The bound on i keeps the look ahead
            // inside the value.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
                const char32_t low = BigEndian<std::uint16_t>(bytes + 2 * (i + 1));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
            // A surrogate still alone here has no partner and no valid UTF-8 form, so the
            // replacement character takes its place.
            if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD;
            AppendUtf8(text, c);
        }
        return text;
    }

    // The length of the row that starts at data, or 0 when fewer than its bytes are there.
    std::size_t RowLength(std::string_view data, std::size_t flagBytes) const
    {
        // The null flags come first in a BINARY2 row; flagBytes is 0 for BINARY.
        std::size_t position = flagBytes;
        if (position > data.size())
            return 0;
        for (std::size_t column = 0; column < Fields.size(); ++column) {
            const Field& field = Fields[column];
            std::size_t count = field.FixedCount;
            if (field.Variable) {
                // Position never exceeds data.size(), so the subtraction cannot wrap. Comparing
                // with what remains also avoids adding a length from the stream to the position
                // first.
                if (4 > data.size() - position)
                    return 0;
                count = BigEndian<std::uint32_t>(data.data() + position);
                position += 4;
                // Checked as soon as the count is known. A damaged count would otherwise make the
                // reader gather bytes for a value that could never be kept.
                if (count > MaxCellBytes)
                    FailInStream(Row + 1, "a value of " + QuotedExcerpt(Table.Columns[column].Name) + " has " +
                                              std::to_string(count) + " elements, more than " +
                                              std::to_string(MaxCellBytes));
            }
            // Bits are packed eight to a byte with the last byte filled up, so 10 bits take 2
            // bytes. StoreRow uses the same formula, and the two must agree.
            const std::size_t bytes = field.Type == ElementType::Bit
                                          ? (count + 7) / 8
                                          : count * static_cast<std::size_t>(field.ElementBytes);
            if (bytes > data.size() - position)
                return 0;
            position += bytes;
        }
        return position;
    }

    // The whole rows of Pending, each checked against the memory bound before it is kept.
    void DecodeRows(bool withNullFlags)
    {
        // One flag bit per column, rounded up to whole bytes: 10 columns take 2.
        const std::size_t flagBytes = withNullFlags ? (Fields.size() + 7) / 8 : 0;
        while (PendingStart < Pending.size()) {
            const std::string_view data = std::string_view(Pending).substr(PendingStart);
            const std::size_t length = RowLength(data, flagBytes);
            // Incomplete, so the bytes wait for the next piece. Zero cannot be the length of a
            // real row with columns, as a value takes at least one byte and a variable one has its
            // 4-byte count.
            if (length == 0)
                break;
            // Raised before the checks and the storing, so that a failure names this row.
            ++Row;
            CheckRowLimits();
            StoreRow(data.data(), flagBytes);
            PendingStart += length;
        }
        // Used bytes are dropped once they make up at least half of Pending. Erasing after each
        // row would move the rest of the piece every time.
        if (PendingStart > 0 && PendingStart * 2 >= Pending.size()) {
            Pending.erase(0, PendingStart);
            PendingStart = 0;
        }
    }

    void StoreRow(const char* row, std::size_t flagBytes)
    {
        const char* flags = row;
        const char* position = row + flagBytes;
        // RowLength has already found the whole row present and its counts within the limit, so
        // the reads below need no bounds checks of their own. The claim pays for the row number
        // that AddRow keeps.
        Take(sizeof(int));
        Table.AddRow(static_cast<int>(Row));
        for (std::size_t column = 0; column < Fields.size(); ++column) {
            const Field& field = Fields[column];
            ColumnValues& values = Table.Values[column];
            std::size_t count = field.FixedCount;
            if (field.Variable) {
                count = BigEndian<std::uint32_t>(position);
                position += 4;
            }
            const char* value = position;
            position += field.Type == ElementType::Bit ? (count + 7) / 8
                                                       : count * static_cast<std::size_t>(field.ElementBytes);
            // Flags run from the highest bit down: column 9 is in byte 1 under the mask 0x80 >> 1
            // = 0x40.
            const bool nullFlag =
                flagBytes > 0 && (static_cast<unsigned char>(flags[column / 8]) & (0x80 >> (column % 8))) != 0;
            // A null value still takes up its bytes in the stream, so position was moved past it
            // above, before this branch skips the storing. The blank keeps the column as long as
            // the others.
            if (nullFlag) {
                Take(values.CellBytes(field.Variable ? 0 : count));
                values.AppendBlank();
                continue;
            }
            StoreCell(field, values, value, count);
        }
    }

    // Claims memory ahead of an append and fails with the number of the current row when the bound
    // is reached.
    void Take(std::size_t bytes)
    {
        if (!Table.TakeBytes(bytes, MaxBytes))
            FailInStream(Row, TooLargeText(MaxBytes));
    }

    // Adds one value that is not flagged null to its column. Text is converted to UTF-8, bits are
    // passed on packed, and the rest goes through Scratch in the machine's byte order.
    void StoreCell(const Field& field, ColumnValues& values, const char* value, std::size_t count)
    {
        if (field.IsText()) {
            const std::string text =
                field.Type == ElementType::Char ? CharText(value, count) : UnicodeText(value, count);
            // Claimed by the length after conversion, which may differ from count: the text stops
            // at a zero, and characters beyond ASCII take more than one byte.
            Take(values.CellBytes(text.size()));
            values.AppendText(text, text.empty());
            return;
        }
        Take(values.CellBytes(count));
        if (field.Type == ElementType::Bit) {
            if (!field.Array) {
                // A single bit has a byte to itself: the standard sets its highest bit, astropy the
                // byte 0x08. Either way a byte that is not 0 is a 1.
                const std::uint8_t bit = value[0] != 0 ? 0x80 : 0;
                values.AppendBits(&bit, 1, false);
            } else {
                values.AppendBits(reinterpret_cast<const std::uint8_t*>(value), count, count == 0);
            }
            return;
        }
        Scratch.resize(count * static_cast<std::size_t>(field.ElementBytes));
        // An array without elements counts as a missing value; a single value always has one
        // element.
        bool missing = field.Array && count == 0;
        if (field.Type == ElementType::Boolean) {
            for (std::size_t i = 0; i < count; ++i) {
                const char c = value[i];
                // The accepted spellings are reduced to 'T', 'F' and zero for unknown. Only a
                // single unknown value makes the cell missing; inside an array it stays as a zero
                // element.
                Scratch[i] = c == 'T' || c == 't' || c == '1' ? 'T' : c == 'F' || c == 'f' || c == '0' ? 'F' : '\0';
            }
            missing = missing || (!field.Array && Scratch[0] == '\0');
        } else {
            // Big-endian elements (complex numbers as two) into the machine's order.
            const std::size_t part = field.Type == ElementType::FloatComplex    ? 4
                                     : field.Type == ElementType::DoubleComplex ? 8
                                                                                : static_cast<std::size_t>(field.ElementBytes);
            // Each part is reversed by itself. An 8-byte floatComplex is two runs of 4, so the
            // real part stays in front of the imaginary one; reversing all 8 would swap them.
            for (std::size_t i = 0; i < Scratch.size(); i += part)
                for (std::size_t k = 0; k < part; ++k)
                    Scratch[i + k] = std::endian::native == std::endian::little ? value[i + part - 1 - k] : value[i + k];
            if (!field.Array && field.IsNumber()) {
                // Appended first and judged afterwards, so that Number does the conversion from
                // the stored type and the null is compared with the very value a reader of the
                // column gets.
                values.AppendElements(Scratch.data(), 1, false);
                const std::size_t row = values.Size() - 1;
                const double number = values.Number(row);
                // NaN stands for no value in a number column, with or without a declared null.
                if (std::isnan(number) || (field.NullNumber && number == *field.NullNumber))
                    values.SetMissing(row, true);
                return;
            }
        }
        values.AppendElements(Scratch.data(), count, missing);
    }

    // A view of the caller's bytes, read by Feed and again by ReadStream for the withheld texts.
    std::string_view Bytes;
    QXmlStreamReader Xml;
    const std::string& TablePath;
    // The bound on memory that Table.TakeBytes checks before rows and cells are kept.
    std::size_t MaxBytes;
    std::vector<StreamText> Streams;
    std::size_t Fed = 0;         // bytes handed to the XML reader (a stream's text counting as handed)
    std::size_t NextStream = 0;  // the first stream whose text is not yet passed by the feed
    std::size_t UsedStreams = 0; // streams whose text was read
    CatalogueTable Table;
    std::vector<Field> Fields;
    std::vector<std::string> FieldRefs; // each FIELD's ref, in column order
    std::vector<std::pair<std::string, DeclaredFrame>> CoordinateSystems; // by ID, in document order
    bool BinaryData = false; // the columns were made for a binary stream
    // The XML line of the STREAM's start tag, for the messages about its content.
    int StreamLine = 0;
    std::string Pending; // decoded stream bytes not yet turned into rows, from PendingStart
    std::size_t PendingStart = 0;
    std::size_t Row = 0; // rows of the stream kept
    // Working space for one value, kept between cells so that it need not be allocated for each.
    std::vector<char> Scratch;
};

} // namespace

// The parser lives for this one call, so the view and the reference it holds stay valid. A
// document that cannot be read ends in a TableError, and no half-filled table is returned.
CatalogueTable ReadVoTable(std::string_view bytes, const std::string& tablePath, std::size_t maxBytes)
{
    return VoTableParser(bytes, tablePath, maxBytes).Parse();
}
