// Reading a CSV or TSV table: one pass over the text, record by record, counting lines so that every
// row and every error can name the line it starts on.
#include "tools/DelimitedTable.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// Spaces around fields are dropped; a tab too, unless it is the delimiter.
bool IsPadding(char c, char delimiter)
{
    return c == ' ' || (c == '\t' && delimiter != '\t');
}

class RecordScanner {
public:
    RecordScanner(std::string_view text, const std::string& tablePath) : Text(text), TablePath(tablePath) {}

    bool AtEnd() const { return Position >= Text.size(); }
    int Line() const { return LineNumber; }
    char Peek() const { return Text[Position]; }

    void SkipLine()
    {
        while (!AtEnd() && !IsLineBreak(Text[Position]))
            ++Position;
        SkipLineBreak();
    }

    // Counts each candidate delimiter between here and the end of the record, outside quotes, and
    // gives the most frequent (0 when there is none). The position does not move.
    char MostFrequentDelimiter() const
    {
        std::array<int, std::size(TableDelimiters)> counts{};
        bool quoted = false;
        for (std::size_t i = Position; i < Text.size(); ++i) {
            const char c = Text[i];
            if (c == '"')
                quoted = !quoted; // a doubled quote flips twice
            else if (!quoted && IsLineBreak(c))
                break;
            else if (!quoted)
                for (std::size_t k = 0; k < counts.size(); ++k)
                    counts[k] += c == TableDelimiters[k];
        }
        const auto best = std::max_element(counts.begin(), counts.end()); // the first of equals
        return *best == 0 ? 0 : TableDelimiters[best - counts.begin()];
    }

    // Reads the record that starts here, through its line break. Keeps the first keptFields fields
    // and, after them, the first one that is not empty; fieldCount is set to the number of all.
    std::vector<std::string> ReadRecord(char delimiter, std::size_t keptFields, std::size_t& fieldCount)
    {
        std::vector<std::string> fields;
        fieldCount = 0;
        bool extraKept = false;
        while (true) {
            std::string field = ReadField(delimiter);
            ++fieldCount;
            if (fields.size() < keptFields) {
                fields.push_back(std::move(field));
            } else if (!extraKept && !field.empty()) {
                fields.push_back(std::move(field));
                extraKept = true;
            }
            if (AtEnd())
                break;
            if (Text[Position] == delimiter) {
                ++Position;
                continue;
            }
            SkipLineBreak();
            break;
        }
        return fields;
    }

private:
    void SkipLineBreak()
    {
        if (AtEnd())
            return;
        if (Text[Position] == '\r' && Position + 1 < Text.size() && Text[Position + 1] == '\n')
            ++Position;
        ++Position;
        ++LineNumber;
    }

    std::string ReadField(char delimiter)
    {
        while (!AtEnd() && IsPadding(Text[Position], delimiter))
            ++Position;
        if (!AtEnd() && Text[Position] == '"')
            return ReadQuotedField(delimiter);
        const std::size_t start = Position;
        while (!AtEnd() && Text[Position] != delimiter && !IsLineBreak(Text[Position]))
            ++Position;
        std::size_t end = Position;
        while (end > start && IsPadding(Text[end - 1], delimiter))
            --end;
        return std::string(Text.substr(start, end - start));
    }

    std::string ReadQuotedField(char delimiter)
    {
        const int openingLine = LineNumber;
        ++Position; // the opening quote
        std::string field;
        while (true) {
            if (AtEnd())
                throw TableError("\"" + TablePath + "\", line " + std::to_string(openingLine) +
                                 ": a quoted field is never closed (a quote inside a quoted field is "
                                 "written twice: \"\")");
            const char c = Text[Position];
            if (c == '"') {
                if (Position + 1 < Text.size() && Text[Position + 1] == '"') {
                    field += '"';
                    Position += 2;
                    continue;
                }
                ++Position;
                break;
            }
            if (c == '\n' || (c == '\r' && !(Position + 1 < Text.size() && Text[Position + 1] == '\n')))
                ++LineNumber;
            field += c;
            ++Position;
        }
        while (!AtEnd() && IsPadding(Text[Position], delimiter))
            ++Position;
        if (!AtEnd() && Text[Position] != delimiter && !IsLineBreak(Text[Position]))
            throw TableError("\"" + TablePath + "\", line " + std::to_string(LineNumber) +
                             ": text follows the closing quote of a field (a quote inside a quoted "
                             "field is written twice: \"\")");
        return field;
    }

    std::string_view Text;
    const std::string& TablePath;
    std::size_t Position = 0;
    int LineNumber = 1;
};

bool IsDashRule(const std::string& field)
{
    return !field.empty() && field.find_first_not_of('-') == std::string::npos;
}

// Blank lines, rows of empty fields and rows of dashes carry no galaxy.
bool CarriesNothing(const std::vector<std::string>& fields)
{
    const bool allEmpty =
        std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); });
    if (allEmpty)
        return true;
    return std::all_of(fields.begin(), fields.end(),
                       [](const std::string& f) { return f.empty() || IsDashRule(f); });
}

} // namespace

DelimitedTable ReadDelimitedTable(std::string_view text, const std::string& tablePath, char delimiter,
                                  std::size_t maxRows)
{
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        throw TableError("\"" + tablePath + "\" is UTF-16 text: save the table as UTF-8");
    if (text.find('\0') != std::string_view::npos)
        throw TableError("\"" + tablePath + "\" is not a text table: it holds zero bytes");
    if (text.starts_with(Utf8ByteOrderMark))
        text.remove_prefix(Utf8ByteOrderMark.size());

    RecordScanner scanner(text, tablePath);
    // Comment lines and blank lines before the header.
    while (!scanner.AtEnd() && (scanner.Peek() == '#' || IsLineBreak(scanner.Peek())))
        scanner.SkipLine();
    if (scanner.AtEnd())
        throw TableError("\"" + tablePath + "\" has no header row");

    DelimitedTable table;
    const int headerLine = scanner.Line();
    table.Delimiter = delimiter != 0 ? delimiter : scanner.MostFrequentDelimiter();
    if (table.Delimiter == 0)
        throw TableError("\"" + tablePath + "\", line " + std::to_string(headerLine) +
                         ": the header row has no tab, semicolon or comma between column names");
    std::size_t headerFields = 0;
    table.Header = scanner.ReadRecord(table.Delimiter, MaxTableColumns, headerFields);
    if (headerFields > MaxTableColumns)
        throw TableError("\"" + tablePath + "\", line " + std::to_string(headerLine) + ": the header row has " +
                         std::to_string(headerFields) + " columns; a table may have at most " +
                         std::to_string(MaxTableColumns));

    // Rows past maxRows are counted, not kept: memory stays bounded whatever the table holds.
    while (!scanner.AtEnd()) {
        TableRow row;
        row.Line = scanner.Line();
        row.Fields = scanner.ReadRecord(table.Delimiter, table.Header.size(), row.FieldCount);
        if (CarriesNothing(row.Fields))
            continue;
        ++table.RowCount;
        if (table.Rows.size() < maxRows)
            table.Rows.push_back(std::move(row));
    }
    return table;
}

std::string DelimiterName(char delimiter)
{
    switch (delimiter) {
    case '\t': return "tab";
    case ';': return "semicolon";
    case ',': return "comma";
    default: return std::string(1, delimiter);
    }
}
