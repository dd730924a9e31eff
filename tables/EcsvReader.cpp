// Reading an ECSV table: the header's lines taken out of their "# " and checked for size and depth,
// handed to yaml-cpp, its column list taken; then the data section read record by record, counting
// lines so that every error names the line it is on.
#include "tables/EcsvReader.h"

#include "catalogue/NumberText.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Turns an ECSV text into a CatalogueTable in two stages. ReadHeader takes the YAML out of the
// header's comment lines, checks its size and nesting on the way and notes where the data begins;
// LayoutOf has yaml-cpp parse it and draws the columns and the delimiter from the result.
// ReadEcsvTable then starts a DataScanner at the data with that delimiter, requires the first
// record to repeat the column names, and stores the records after it. A last pass fills in the
// numbers of numeric columns. Breaches of the format or of a limit are thrown as TableError.
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
// The space at the end is part of the signature; ReadHeader takes the rest of the line as the
// version.
constexpr std::string_view EcsvSignature = "# %ECSV ";

std::string AtLine(const std::string& tablePath, int line)
{
    return QuotedText(tablePath) + ", line " + std::to_string(line);
}

std::string_view WithoutByteOrderMark(std::string_view bytes)
{
    if (bytes.starts_with(Utf8ByteOrderMark))
        bytes.remove_prefix(Utf8ByteOrderMark.size());
    return bytes;
}

// The header: its YAML (one line for each header line, so that YAML's line numbers are the file's
// less two), and where the data section starts.
struct THeader {
    std::string Yaml;
    std::size_t DataStart = 0; // offset in the text
    int DataLine = 0;          // the data section's first line
};

// Lines one by one, each without its line break.
class LineReader {
public:
    explicit LineReader(std::string_view text) : Text(text) {}
    bool AtEnd() const { return Position >= Text.size(); }
    std::size_t Offset() const { return Position; }
    int NextLine() const { return Line + 1; }
    std::string_view Read()
    {
        // The last line may lack its break: end is then the text's size and Position goes one past
        // it. AtEnd allows for that but substr would throw, so Read must not be called once AtEnd
        // is true.
        const std::size_t end = std::min(Text.find('\n', Position), Text.size());
        std::string_view line = Text.substr(Position, end - Position);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        Position = end + 1;
        ++Line;
        return line;
    }

private:
    std::string_view Text;
    std::size_t Position = 0;
    int Line = 0;
};

// How deep the YAML nests, measured before yaml-cpp sees it (it parses nested nodes by recursion):
// the block levels an indentation opens (and each "- " or "? " that opens one more on the same line)
// plus the flow brackets open at any point, outside quoted scalars. A slight overestimate at worst.
class NestingGauge {
public:
    // The depth reached on the line.
    int Measure(std::string_view line)
    {
        // Indents, FlowDepth and Quote carry over between calls, so the lines have to come in
        // order and each once. For "- {name: ra}" under an unindented "datatype:" the result is 3:
        // one indentation, one "- " and one brace.
        std::size_t column = 0;
        while (column < line.size() && line[column] == ' ')
            ++column;
        // Within brackets or quotes the indentation opens no block, and blank lines and comments
        // open none either, so Indents is left alone for them.
        if (Quote == 0 && FlowDepth == 0 && column < line.size() && line[column] != '#') {
            // Levels at this column or further in have ended. After lines indented by 0, 2 and 4,
            // one indented by 2 leaves 0 and 2.
            while (!Indents.empty() && Indents.back() >= column)
                Indents.pop_back();
            Indents.push_back(column);
        }
        int compact = 0;
        // Each mark and its space take two characters, so "- - a" counts 2.
        for (std::size_t at = column; Quote == 0 && FlowDepth == 0 && at + 1 < line.size() &&
                                      (line[at] == '-' || line[at] == '?') && line[at + 1] == ' ';
             at += 2)
            ++compact;
        // Starts from the brackets still open from earlier lines. The peak is kept because a line
        // such as "[[1]]" is back where it began by its end.
        int deepest = FlowDepth;
        char previous = ' ';
        for (std::size_t at = column; at < line.size(); previous = line[at++]) {
            const char c = line[at];
            if (Quote != 0) {
                if (c == Quote && !(Quote == '"' && previous == '\\'))
                    Quote = 0;
                continue;
            }
            // A quote opens a scalar only where one can begin. Otherwise the apostrophe in
            // "Hubble's law" would hide the brackets that come after it.
            if ((c == '"' || c == '\'') && (previous == ' ' || previous == '[' || previous == '{' ||
                                            previous == ',' || previous == ':' || at == column))
                Quote = c;
            else if (c == '#' && previous == ' ')
                break; // a comment
            else if (c == '[' || c == '{')
                deepest = std::max(deepest, ++FlowDepth);
            else if ((c == ']' || c == '}') && FlowDepth > 0)
                --FlowDepth;
        }
        return int(Indents.size()) + compact + deepest;
    }

private:
    // The columns of the open block levels, strictly increasing, since Measure drops those not
    // smaller than the new one before adding it.
    std::vector<std::size_t> Indents;
    int FlowDepth = 0;
    char Quote = 0;
};

THeader ReadHeader(std::string_view text, const std::string& tablePath)
{
    LineReader lines(text);
    const std::string_view first = lines.Read();
    // A line shorter than the signature would make substr throw; min turns that into an empty
    // version, which is refused below with a proper message.
    const std::string_view version = first.substr(std::min(first.size(), EcsvSignature.size()));
    if (!first.starts_with(EcsvSignature) || version.empty() ||
        version.find_first_not_of("0123456789.") != std::string_view::npos)
        throw TableError(AtLine(tablePath, 1) + ": an ECSV table starts with \"# %ECSV\" and its version");

    THeader header;
    NestingGauge nesting;
    while (!lines.AtEnd()) {
        // Both are taken before Read moves on, because they have to describe the start of the line
        // that may turn out to be the first of the data.
        const std::size_t start = lines.Offset();
        const int number = lines.NextLine();
        const std::string_view line = lines.Read();
        if (!line.starts_with('#')) {
            header.DataStart = start;
            header.DataLine = number;
            break;
        }
        // A "##" line goes in as an empty line rather than being left out, which keeps the YAML's
        // line numbers in step with the file's.
        std::string_view yaml = line.starts_with("##") ? std::string_view() : line.substr(1);
        // One space belongs to the comment sign. Further ones are the YAML's indentation and have
        // to stay.
        if (yaml.starts_with(' '))
            yaml.remove_prefix(1);
        // Refusing equality leaves room for the line break added below, so the YAML with its
        // breaks stays within MaxEcsvHeaderBytes.
        if (header.Yaml.size() + yaml.size() >= MaxEcsvHeaderBytes)
            throw TableError(AtLine(tablePath, number) + ": the ECSV header is longer than " +
                             std::to_string(MaxEcsvHeaderBytes >> 10) + " KB, the most a header may hold");
        if (nesting.Measure(yaml) > MaxEcsvHeaderNesting)
            throw TableError(AtLine(tablePath, number) + ": the ECSV header nests deeper than " +
                             std::to_string(MaxEcsvHeaderNesting) + " levels, the most a header may");
        header.Yaml.append(yaml);
        header.Yaml.push_back('\n');
    }
    if (header.DataLine == 0)
        throw TableError(QuotedText(tablePath) + " has an ECSV header but no line that names its columns");
    return header;
}

enum class TValueKind { Number, Text };

// Kind and Column.Kind say the same in two types and are set together in LayoutOf. Datatype is
// kept for the message about a field that is not a number.
struct TEcsvColumn {
    TableColumn Column;
    TValueKind Kind = TValueKind::Text;
    std::string Datatype;
};

// Where in the file a node of the header's YAML lies ("..., line 7"), or just the file.
std::string AtHeaderPlace(const std::string& tablePath, const YAML::Mark& mark)
{
    return mark.line >= 0 ? AtLine(tablePath, mark.line + 2) : QuotedText(tablePath);
}

// A scalar of the header's YAML as text; empty when the node is missing or null.
std::string ScalarText(const YAML::Node& node, std::string_view what, const std::string& tablePath)
{
    // Keys such as "unit" may be left out, so their absence is no error here. Where a value is
    // required the caller tests for empty text, as LayoutOf does for the column name.
    if (!node || node.IsNull())
        return {};
    if (!node.IsScalar())
        throw TableError(AtHeaderPlace(tablePath, node.Mark()) + ": the ECSV header's " + std::string(what) +
                         " is not a single value");
    return node.Scalar();
}

// The names have to match exactly. Others, "bool" and "string" among them, make a text column.
bool IsNumberDatatype(std::string_view datatype)
{
    for (std::string_view type : {"int8", "int16", "int32", "int64", "uint8", "uint16", "uint32", "uint64",
                                  "float16", "float32", "float64", "float128"})
        if (datatype == type)
            return true;
    return false;
}

struct TEcsvLayout {
    std::vector<TEcsvColumn> Columns;
    char Delimiter = ' ';
};

TEcsvLayout LayoutOf(const THeader& header, const std::string& tablePath)
{
    YAML::Node loaded;
    try {
        // yaml-cpp reports bad YAML with exceptions of its own. They become a TableError here,
        // with the place turned into a line of the file.
        loaded = YAML::Load(header.Yaml);
    } catch (const YAML::Exception& error) {
        throw TableError(AtHeaderPlace(tablePath, error.mark) + ": the ECSV header is not valid YAML (" +
                         error.msg + ")");
    }
    const YAML::Node root = loaded; // read only: a missing key is not added
    if (!root.IsMap() || !root["datatype"] || !root["datatype"].IsSequence())
        throw TableError(QuotedText(tablePath) + ": the ECSV header has no \"datatype\" list of the columns");

    TEcsvLayout layout;
    // A missing entry gives empty text, which like a single space leaves the layout's default, a
    // space.
    const std::string delimiter = ScalarText(root["delimiter"], "delimiter", tablePath);
    if (delimiter == "," || delimiter == "\t")
        layout.Delimiter = delimiter[0];
    else if (!delimiter.empty() && delimiter != " ")
        throw TableError(AtHeaderPlace(tablePath, root["delimiter"].Mark()) +
                         ": an ECSV delimiter is a space, a comma or a tab, not " + QuotedText(delimiter));

    const YAML::Node columns = root["datatype"];
    // Tested before the loop, so that an overlong list builds no columns.
    if (columns.size() > MaxTableColumns)
        throw TableError(QuotedText(tablePath) + " has more than " + std::to_string(MaxTableColumns) +
                         " columns, the most a table may have");
    for (const YAML::Node& entry : columns) {
        if (!entry.IsMap())
            throw TableError(AtHeaderPlace(tablePath, entry.Mark()) +
                             ": each entry of the ECSV header's \"datatype\" list describes a column");
        TEcsvColumn column;
        column.Column.Name = ScalarText(entry["name"], "column name", tablePath);
        if (column.Column.Name.empty())
            throw TableError(AtHeaderPlace(tablePath, entry.Mark()) + ": a column of the ECSV header has no name");
        column.Datatype = ScalarText(entry["datatype"], "datatype", tablePath);
        column.Column.Unit = ScalarText(entry["unit"], "unit", tablePath);
        column.Column.Description = ScalarText(entry["description"], "description", tablePath);
        const std::string subtype = ScalarText(entry["subtype"], "subtype", tablePath);
        // In ECSV a subtype marks values such as arrays written as JSON, which are not single
        // numbers, so the column stays text whatever its datatype.
        column.Kind = IsNumberDatatype(column.Datatype) && subtype.empty() ? TValueKind::Number : TValueKind::Text;
        column.Column.Kind = column.Kind == TValueKind::Number ? ColumnKind::Number : ColumnKind::Text;
        layout.Columns.push_back(std::move(column));
    }
    // ReadEcsvTable relies on there being a column when it quotes the first name in a message.
    if (layout.Columns.empty())
        throw TableError(QuotedText(tablePath) + ": the ECSV header lists no columns");
    return layout;
}

// The data section, record by record. A space delimiter takes any run of spaces (and tabs) between
// fields; a comma or a tab one each, with spaces around a field dropped.
class DataScanner {
public:
    // firstLine is the file's line on which text begins, so that messages count from the top of
    // the file. The text and tablePath are referred to, not copied, and must outlive the scanner.
    DataScanner(std::string_view text, int firstLine, char delimiter, const std::string& tablePath)
        : Text(text), LineNumber(firstLine), Delimiter(delimiter), TablePath(tablePath)
    {
    }

    // The next record and the line it starts on; nothing at the end. Blank lines and "#" lines
    // between records are skipped.
    std::optional<std::vector<std::string>> Next(int& line)
    {
        // Runs between records only, so a blank line or a "#" line inside a quoted field stays
        // part of the field. The "#" may have spaces or tabs before it.
        while (Position < Text.size()) {
            const std::size_t end = std::min(Text.find('\n', Position), Text.size());
            const std::string_view rest = Text.substr(Position, end - Position);
            const std::size_t first = rest.find_first_not_of(" \t\r");
            if (first != std::string_view::npos && rest[first] != '#')
                break;
            Position = end + 1;
            ++LineNumber;
        }
        if (Position >= Text.size())
            return std::nullopt;
        // Set only when there is a record: at the end of the data the caller's line keeps its old
        // value.
        line = LineNumber;
        std::vector<std::string> fields;
        while (true) {
            SkipPadding();
            fields.push_back(ReadField());
            // With a space as delimiter this skips the separator itself, so spaces at the end of a
            // line add no field, and an empty value has to be written as "". With a comma, "1,,3"
            // gives three fields, the second empty.
            SkipPadding();
            if (Position >= Text.size() || Text[Position] == '\n' || Text[Position] == '\r') {
                SkipLineBreak();
                return fields;
            }
            if (Delimiter != ' ') {
                // Only a quoted field can lead here, as an unquoted one runs up to the delimiter
                // or the line's end. In "a" b,c the space after the closing quote satisfies
                // ReadQuoted, and the b is caught here.
                if (Text[Position] != Delimiter)
                    throw TableError(AtLine(TablePath, LineNumber) +
                                     ": text follows the closing quote of a field (a quote inside a quoted "
                                     "field is written twice: \"\")");
                ++Position;
            }
            // Ends an overlong line early. Whether the number of fields fits the header is for
            // ReadEcsvTable to check.
            if (fields.size() > MaxTableColumns)
                throw TableError(AtLine(TablePath, line) + ": a row has more than " +
                                 std::to_string(MaxTableColumns) + " fields");
        }
    }

private:
    bool IsPadding(char c) const { return c == ' ' || (c == '\t' && Delimiter != '\t'); }

    void SkipPadding()
    {
        while (Position < Text.size() && IsPadding(Text[Position]))
            ++Position;
    }

    void SkipLineBreak()
    {
        // Takes "\r\n", '\n' or '\r' as one break, and moves nothing at the end of the text.
        if (Position < Text.size() && Text[Position] == '\r')
            ++Position;
        if (Position < Text.size() && Text[Position] == '\n')
            ++Position;
        ++LineNumber;
    }

    void CheckSize(std::size_t size, int line) const
    {
        if (size > MaxCellBytes)
            throw TableError(AtLine(TablePath, line) + ": a field is longer than " +
                             std::to_string(MaxCellBytes >> 10) + " KB, the most a value may hold");
    }

    // Padding is let through because Next skips it and then looks for the delimiter itself.
    bool EndsQuotedField(char c) const { return c == '\n' || c == '\r' || c == Delimiter || IsPadding(c); }

    std::string ReadField()
    {
        if (Position < Text.size() && Text[Position] == '"')
            return ReadQuoted();
        // Inner spaces belong to the field where the delimiter is not a space: "NGC 224,3.2".
        const auto ends = [this](char c) {
            return c == '\n' || c == '\r' || (Delimiter == ' ' ? IsPadding(c) : c == Delimiter);
        };
        const std::size_t start = Position;
        while (Position < Text.size() && !ends(Text[Position]))
            ++Position;
        // This is for commas and tabs, where "NGC 224 ,3.2" loses the space before its comma. With
        // a space as delimiter the field has already ended at its first padding.
        std::size_t end = Position;
        while (end > start && IsPadding(Text[end - 1]))
            --end;
        CheckSize(end - start, LineNumber);
        return std::string(Text.substr(start, end - start));
    }

    std::string ReadQuoted()
    {
        // LineNumber may be far on by the time a field proves unclosed or too long, so the line of
        // the opening quote is kept for the message.
        const int openingLine = LineNumber;
        ++Position;
        std::string field;
        while (true) {
            if (Position >= Text.size())
                throw TableError(AtLine(TablePath, openingLine) +
                                 ": a quoted field is never closed (a quote inside a quoted field is "
                                 "written twice: \"\")");
            const char c = Text[Position++];
            if (c == '"') {
                // Two quotes in a row stand for one in the value: "a ""b""" is read as a "b".
                if (Position < Text.size() && Text[Position] == '"') {
                    ++Position;
                    field.push_back('"');
                    continue;
                }
                break;
            }
            // The break is part of the value but still has to be counted, or the rows after it
            // would be reported on the wrong lines.
            if (c == '\n')
                ++LineNumber;
            field.push_back(c);
            CheckSize(field.size(), openingLine);
        }
        if (Position < Text.size() && !EndsQuotedField(Text[Position]))
            throw TableError(AtLine(TablePath, LineNumber) +
                             ": text follows the closing quote of a field (a quote inside a quoted field is "
                             "written twice: \"\")");
        return field;
    }

    std::string_view Text;
    std::size_t Position = 0;
    int LineNumber;
    char Delimiter;
    const std::string& TablePath;
};

std::string DelimiterText(char delimiter)
{
    return delimiter == ',' ? "comma-separated" : delimiter == '\t' ? "tab-separated" : "space-separated";
}

} // namespace

// Looks at the signature alone; the version after it is checked by ReadHeader.
bool IsEcsvText(std::string_view bytes)
{
    return WithoutByteOrderMark(bytes).starts_with(EcsvSignature);
}

CatalogueTable ReadEcsvTable(std::string_view bytes, const std::string& tablePath, std::size_t maxBytes)
{
    const std::string_view text = WithoutByteOrderMark(bytes);
    if (text.find('\0') != std::string_view::npos)
        throw TableError(QuotedText(tablePath) + " is not a text table: it holds zero bytes");
    const THeader header = ReadHeader(text, tablePath);
    TEcsvLayout layout = LayoutOf(header, tablePath);

    CatalogueTable table;
    table.Path = tablePath;
    table.Format = TableFormat::Ecsv;
    table.FormatText = "ECSV (" + DelimiterText(layout.Delimiter) + ")";
    // Copied in order, so that one index means the same column in layout.Columns, table.Columns
    // and, further down, table.Values.
    for (const TEcsvColumn& column : layout.Columns)
        table.Columns.push_back(column.Column);

    DataScanner scanner(text.substr(header.DataStart), header.DataLine, layout.Delimiter, tablePath);
    int line = 0;
    const std::optional<std::vector<std::string>> names = scanner.Next(line);
    std::vector<std::string> expected;
    for (const TableColumn& column : table.Columns)
        expected.push_back(column.Name);
    // The names must agree in number, order and spelling: "dec ra" is refused under a header that
    // lists ra and then dec. When the data holds nothing but blank and "#" lines there is no
    // record to name, so the section's first line is named instead.
    if (!names || *names != expected)
        throw TableError(AtLine(tablePath, names ? line : header.DataLine) +
                         ": the column names differ from the ECSV header's (" + std::to_string(expected.size()) +
                         " columns, the first " + QuotedText(expected.front()) + ")");

    const std::size_t columns = table.Columns.size();
    table.Values.resize(columns);
    std::size_t cells = 0;
    while (std::optional<std::vector<std::string>> fields = scanner.Next(line)) {
        if (fields->size() != columns)
            throw TableError(AtLine(tablePath, line) + ": the row has " + std::to_string(fields->size()) +
                             " fields where the header names " + std::to_string(columns) + " columns");
        // cells grows within the condition, once the row limit has been passed. The line of names
        // is not counted: 3 columns and 10 rows make 30.
        if (table.RowCount() >= MaxTableRows || (cells += columns) > MaxTableCells)
            throw TableError(AtLine(tablePath, line) + ": the table has more rows than a table may hold (" +
                             std::to_string(MaxTableRows) + " rows, " + std::to_string(MaxTableCells) +
                             " values)");
        // A row costs two ints, for the line and field count given to AddRow, besides its cells.
        std::size_t bytes = sizeof(int) * 2;
        for (std::size_t i = 0; i < columns; ++i) {
            const std::string& field = (*fields)[i];
            bytes += table.Values[i].CellBytes(field.size());
            // The fields are checked and their cost summed before any is stored, so a refused row
            // leaves no column longer than the others. An empty field is allowed in a numeric
            // column and becomes a missing value.
            if (field.empty() || layout.Columns[i].Kind != TValueKind::Number || ParseFloat(field))
                continue;
            throw TableError(AtLine(tablePath, line) + ", column " + QuotedText(table.Columns[i].Name) + ": " +
                             QuotedText(field) + " is not a number, as its datatype " +
                             layout.Columns[i].Datatype + " needs");
        }
        if (!table.TakeBytes(bytes, maxBytes))
            throw TableError(AtLine(tablePath, line) + ": " + TooLargeText(maxBytes));
        table.AddRow(line, static_cast<int>(columns));
        for (std::size_t i = 0; i < columns; ++i)
            table.Values[i].AppendText((*fields)[i], (*fields)[i].empty());
    }

    // Numeric columns get their numbers once every row is there; "nan" is a missing value.
    for (std::size_t i = 0; i < columns; ++i) {
        if (layout.Columns[i].Kind != TValueKind::Number)
            continue;
        // The rows were charged for their texts alone. The numbers take one double more for each
        // row, counting those whose value is missing.
        if (!table.TakeBytes(table.RowCount() * sizeof(double), maxBytes))
            throw TableError(QuotedText(tablePath) + ", column " + QuotedText(table.Columns[i].Name) + ": " +
                             TooLargeText(maxBytes));
        ColumnValues& values = table.Values[i];
        for (const TableRecord row : table.Rows) {
            if (values.Missing(row.Index))
                continue;
            // The dereference rests on the check made when the row was read: a field of a numeric
            // column was either empty, and so is skipped above as missing, or known to parse.
            const double number = *ParseFloat(table.CellText(row, i));
            values.SetNumber(row.Index, number);
            if (std::isnan(number))
                values.SetMissing(row.Index, true);
        }
    }
    return table;
}
