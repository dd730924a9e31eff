// Reading a delimited text table: one pass over the text, record by record, counting lines so that
// every row and every error can name the line it starts on; then the units row, the decimal
// separator and each column's kind, found from what was read.
#include "tables/DelimitedText.h"

#include "catalogue/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Turns the text of a delimited table into a CatalogueTable in one forward pass. RecordScanner
// holds the position and the line count, and ReadDelimitedText drives it: other encodings are
// refused, comments skipped, the delimiter picked from the header, then one record after another
// is read. The first record under the header is held back until what follows shows whether it
// gives units or values; later ones are stored at once. The decimal separator rests on counts over
// the whole table, so it is settled after the last row, and the columns' kinds after that.
// Problems are thrown as TableError.
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// A lone carriage return ends a line as well. "\r\n" is two breaks here; SkipLineBreak is what
// joins them into one.
bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// Spaces around fields are dropped; a tab too, unless it is the delimiter.
bool IsPadding(char c, char delimiter)
{
    return c == ' ' || (c == '\t' && delimiter != '\t');
}

std::string AtLine(const std::string& tablePath, int line)
{
    return QuotedText(tablePath) + ", line " + std::to_string(line);
}

constexpr const char* NeverClosed =
    "a quoted field is never closed (a quote inside a quoted field is written twice: \"\")";

// Refers to the text and the path without copying them, so both must outlive the scanner. Position
// moves forward only, and LineNumber is the line it lies on: code that steps over a line break has
// to count it, as SkipLineBreak and ReadQuotedField do.
class RecordScanner {
public:
    RecordScanner(std::string_view text, const std::string& tablePath) : Text(text), TablePath(tablePath) {}

    bool AtEnd() const { return Position >= Text.size(); }
    int Line() const { return LineNumber; }
    // Has no bounds check of its own, so AtEnd has to be asked first.
    char Peek() const { return Text[Position]; }

    // The rest of the line, through its line break.
    std::string_view SkipLine()
    {
        const std::size_t start = Position;
        while (!AtEnd() && !IsLineBreak(Text[Position]))
            ++Position;
        const std::string_view line = Text.substr(start, Position - start);
        SkipLineBreak();
        return line;
    }

    // Counts each candidate delimiter between here and the end of the record, outside quotes, and
    // gives the most frequent (0 when there is none). The position does not move.
    char MostFrequentDelimiter() const
    {
        // One count for each entry of TableDelimiters, in the same order, so that an index into
        // one serves for the other.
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
        // A header such as "a;b,c" counts 0, 1 and 1, and the semicolon wins because it stands
        // before the comma in TableDelimiters.
        const auto best = std::max_element(counts.begin(), counts.end()); // the first of equals
        return *best == 0 ? 0 : TableDelimiters[best - counts.begin()];
    }

    // Reads the record that starts here, through its line break. Keeps the first keptFields fields;
    // fieldCount is set to the number of all, and to no more than keptFields when the fields past
    // them are all empty. A row of a million commas costs no more than its text.
    std::vector<std::string> ReadRecord(char delimiter, std::size_t keptFields, std::size_t& fieldCount)
    {
        std::vector<std::string> fields;
        fieldCount = 0;
        // Set once a field past the kept ones holds something. With three kept, "a,b,c," reads
        // four fields and reports 3, while "a,b,c,,d" reports 5.
        bool extraValue = false;
        while (true) {
            std::string field = ReadField(delimiter);
            ++fieldCount;
            if (fields.size() < keptFields)
                fields.push_back(std::move(field));
            else
                extraValue = extraValue || !field.empty();
            // ReadField stops at a delimiter, a line break or the end of the text, so these three
            // cases are complete.
            if (AtEnd())
                break;
            if (Text[Position] == delimiter) {
                // Going round again after a delimiter gives an empty last field when the line ends
                // right there: "a,b," has three fields.
                ++Position;
                continue;
            }
            SkipLineBreak();
            break;
        }
        if (!extraValue)
            fieldCount = std::min(fieldCount, keptFields);
        return fields;
    }

private:
    void SkipLineBreak()
    {
        if (AtEnd())
            return;
        // Steps over the first half of "\r\n", so that the pair counts as one line.
        if (Text[Position] == '\r' && Position + 1 < Text.size() && Text[Position + 1] == '\n')
            ++Position;
        ++Position;
        ++LineNumber;
    }

    void CheckFieldSize(std::size_t size, int line) const
    {
        if (size > MaxCellBytes)
            throw TableError(AtLine(TablePath, line) + ": a field is longer than " +
                             std::to_string(MaxCellBytes >> 10) + " KB, the most a value may hold");
    }

    // Expects Position at the start of a field and leaves it on whatever ended the field. A quote
    // opens a quoted field only as the first character after the padding; further in, as in 12"
    // lens, it is kept as plain text.
    std::string ReadField(char delimiter)
    {
        while (!AtEnd() && IsPadding(Text[Position], delimiter))
            ++Position;
        if (!AtEnd() && Text[Position] == '"')
            return ReadQuotedField(delimiter);
        const std::size_t start = Position;
        while (!AtEnd() && Text[Position] != delimiter && !IsLineBreak(Text[Position]))
            ++Position;
        // Trailing padding is cut before the size is checked, so it does not count towards
        // MaxCellBytes. A quoted field, in contrast, keeps the spaces inside its quotes.
        std::size_t end = Position;
        while (end > start && IsPadding(Text[end - 1], delimiter))
            --end;
        CheckFieldSize(end - start, LineNumber);
        return std::string(Text.substr(start, end - start));
    }

    std::string ReadQuotedField(char delimiter)
    {
        // LineNumber moves on with the line breaks inside the quotes, while an unclosed field is
        // best found by the line that opened it.
        const int openingLine = LineNumber;
        ++Position; // the opening quote
        std::string field;
        while (true) {
            if (AtEnd())
                throw TableError(AtLine(TablePath, openingLine) + ": " + NeverClosed);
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
            // In "\r\n" the '\r' is passed over and the '\n' counted, so the pair adds one line.
            // Both characters stay in the field.
            if (c == '\n' || (c == '\r' && !(Position + 1 < Text.size() && Text[Position + 1] == '\n')))
                ++LineNumber;
            field += c;
            ++Position;
            // A missing closing quote would otherwise draw the rest of the table into one field.
            // The search for a further quote chooses the message: with none left the field cannot
            // end, with one left it may just be too long.
            if (field.size() > MaxCellBytes) {
                if (Text.find('"', Position) == std::string_view::npos)
                    throw TableError(AtLine(TablePath, openingLine) + ": " + NeverClosed);
                throw TableError(AtLine(TablePath, openingLine) + ": a quoted field is longer than " +
                                 std::to_string(MaxCellBytes >> 10) +
                                 " KB, the most a value may hold: is its closing quote missing?");
            }
        }
        // After the closing quote, padding is all that may come before the delimiter, the line
        // break or the end of the text.
        while (!AtEnd() && IsPadding(Text[Position], delimiter))
            ++Position;
        if (!AtEnd() && Text[Position] != delimiter && !IsLineBreak(Text[Position]))
            throw TableError(AtLine(TablePath, LineNumber) +
                             ": text follows the closing quote of a field (a quote inside a quoted "
                             "field is written twice: \"\")");
        return field;
    }

    std::string_view Text;
    const std::string& TablePath;
    std::size_t Position = 0;
    int LineNumber = 1;
};

// Text in UTF-16 has a zero byte beside nearly every character of plain ASCII: in most of the
// pairs of its first bytes, one byte of the pair and the same one each time.
bool LooksLikeUtf16(std::string_view text)
{
    // Looks at no more than the first 1024 bytes. Three quarters of the pairs must have their zero
    // on the same side: 384 of 512. A text shorter than two bytes has no pair and gives false.
    const std::size_t pairs = std::min<std::size_t>(text.size() / 2, 512);
    std::size_t zeroFirst = 0, zeroSecond = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        zeroFirst += text[2 * i] == '\0' && text[2 * i + 1] != '\0';
        zeroSecond += text[2 * i] != '\0' && text[2 * i + 1] == '\0';
    }
    return pairs > 0 && std::max(zeroFirst, zeroSecond) * 4 >= pairs * 3;
}

// Counts breaks as the scanner does, "\r\n" once and a lone '\r' by itself. It serves the message
// about a zero byte, which is thrown before there is a scanner to ask.
int LineOf(std::string_view text, std::size_t position)
{
    int line = 1;
    for (std::size_t i = 0; i < position; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    return line;
}

bool IsDashRule(const std::string& field)
{
    return !field.empty() && field.find_first_not_of('-') == std::string::npos;
}

bool AllEmpty(const std::vector<std::string>& fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); });
}

// A row of dashes (with perhaps some empty fields) rules off the header.
bool IsRule(const std::vector<std::string>& fields)
{
    // The first test is needed because the second accepts empty fields, and would take a row of
    // nothing else for a rule.
    return !AllEmpty(fields) && std::all_of(fields.begin(), fields.end(),
                                            [](const std::string& f) { return f.empty() || IsDashRule(f); });
}

// A record between being read and being stored. Line is where it starts, which quoted line breaks
// can put well before the scanner's current line.
struct RawRow {
    int Line = 0;
    std::vector<std::string> Fields; // at most as many as the header has
    std::size_t FieldCount = 0;      // all the fields the row has, empty ones past the header's not counted
    bool FollowedByRule = false;     // the first row: a rule stands right after it
};

// Changes ASCII letters alone, whatever the locale, so the bytes of UTF-8 characters such as the
// degree sign pass through as they are.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// "12,5", "-0,78", "1,5e3": a number written with a decimal comma.
bool IsDecimalCommaNumber(std::string_view text)
{
    if (text.starts_with('+') || text.starts_with('-'))
        text.remove_prefix(1);
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || comma + 1 >= text.size())
        return false;
    // The parser gets the text with a point for its first comma: "12,5" becomes "12.5" and counts,
    // while "1,234,567" becomes "1.234,567" and is refused for the comma that is left.
    std::string withPoint(text);
    withPoint[comma] = '.';
    return withPoint.find(',') == std::string::npos && ParseFloat(withPoint).has_value() &&
           text.find_first_of("nNiI") == std::string_view::npos;
}

// A whole number such as "12" says nothing about the separator, so a point is required.
bool IsPointDecimalNumber(std::string_view text)
{
    return text.find('.') != std::string_view::npos && ParseFloat(text).has_value();
}

// A service's description of a column in the comment block, e.g.
// "#Column<TAB>_RAJ2000<TAB>(A12)<TAB>Right ascension<TAB>[ucd=pos.eq.ra;meta.main]".
struct ColumnComment {
    std::string Name;
    std::string Description;
    std::string Ucd;
};

// Splits the line at its tabs into views, which are copied once they go into the comment. Gives
// nothing without a name, since the name is what ties the comment to a header field.
std::optional<ColumnComment> ReadColumnComment(std::string_view line)
{
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t tab = line.find('\t');
        parts.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            break;
        line.remove_prefix(tab + 1);
    }
    if (parts.size() < 2 || parts[0] != "#Column" || parts[1].empty())
        return std::nullopt;
    ColumnComment comment;
    comment.Name = parts[1];
    for (std::size_t i = 2; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        // "[ucd=" takes five characters and "]" one, hence the six: "[ucd=pos.eq.ra]" has 15 and
        // leaves the 9 of "pos.eq.ra". This part may stand anywhere after the name, while the
        // description has to be the fourth part.
        if (part.starts_with("[ucd=") && part.ends_with("]"))
            comment.Ucd = part.substr(5, part.size() - 6);
        else if (i == 3)
            comment.Description = part;
    }
    return comment;
}

// A service's coordinate system in the comment block: "#Coosys<TAB>J2000:<TAB>eq_FK5 J2000".
DeclaredFrame ReadCoordinateSystemComment(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
    // Without a tab, rfind gives npos, and npos + 1 wraps to 0, which takes the whole line.
    // "eq_FK5 J2000" is split at its first space into "eq_FK5" and "J2000".
    const std::string_view value = line.substr(line.rfind('\t') + 1);
    const std::size_t space = value.find(' ');
    return {std::string(value.substr(0, space)),
            space == std::string_view::npos ? std::string() : std::string(value.substr(space + 1)), "#Coosys"};
}

} // namespace

bool IsUnitText(std::string_view text)
{
    // Entries have to be in lower case, as they are compared with the lowered text: "Mpc" is found
    // as "mpc", and an entry with a capital would match nothing.
    static const char* const Units[] = {
        "deg",  "degree",  "degrees", "h:m:s",  "d:m:s",     "h:m",     "d:m",    "hms",    "dms",
        "h",    "hr",      "hour",    "hours",  "hourangle", "rad",     "arcmin", "arcsec", "mas",
        "uas",  "au",      "ly",      "kly",    "mly",       "gly",     "pc",     "kpc",    "mpc",
        "gpc",  "km/s",    "km.s-1",  "km s-1", "m/s",       "m.s-1",   "mag",    "jy",     "mjy",
        "yr",   "myr",     "gyr",     "---",    "-",         "%",       "[-]",    "[sun]",  "solmass",
        "msun", "arcsec2", "arcmin2", "s",      "d",         "\xC2\xB0"};
    const std::string lower = Lower(text);
    for (const char* unit : Units)
        if (lower == unit)
            return true;
    return false;
}

CatalogueTable ReadDelimitedText(std::string_view text, const std::string& tablePath, char delimiter,
                                 std::optional<bool> decimalComma, std::size_t maxBytes)
{
    // Comes before the UTF-16 test because the little-endian UTF-32 mark begins with FF FE, the
    // UTF-16 one. The length is given because the marks hold zero bytes, where a plain literal
    // would be cut short.
    if (text.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || text.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        throw TableError(QuotedText(tablePath) + " is UTF-32 text: save the table as UTF-8");
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        throw TableError(QuotedText(tablePath) + " is UTF-16 text: save the table as UTF-8");
    if (const std::size_t zero = text.find('\0'); zero != std::string_view::npos) {
        if (LooksLikeUtf16(text))
            throw TableError(QuotedText(tablePath) +
                             " is UTF-16 text without a byte-order mark: save the table as UTF-8");
        throw TableError(AtLine(tablePath, LineOf(text, zero)) +
                         ": the file holds a zero byte, which no text table has: is it a text table?");
    }
    // Left in place, the mark would become part of the first column's name, or hide the "#" of a
    // comment on the first line.
    if (text.starts_with(Utf8ByteOrderMark))
        text.remove_prefix(Utf8ByteOrderMark.size());

    RecordScanner scanner(text, tablePath);
    std::vector<ColumnComment> columnComments;
    int coordinateSystems = 0; // "#Coosys" lines: the table's frame when there is exactly one
    DeclaredFrame coordinateSystem;
    // Runs before the header and before each record, so comments may stand between rows. It must
    // not run inside a record, where a "#" at the start of a line can belong to a quoted field.
    const auto skipCommentsAndBlankLines = [&] {
        while (!scanner.AtEnd() && (scanner.Peek() == '#' || IsLineBreak(scanner.Peek()))) {
            const std::string_view line = scanner.SkipLine();
            if (line.starts_with("#Column") && columnComments.size() < MaxTableColumns)
                if (std::optional<ColumnComment> comment = ReadColumnComment(line))
                    columnComments.push_back(std::move(*comment));
            if (line.starts_with("#Coosys\t")) {
                ++coordinateSystems;
                coordinateSystem = ReadCoordinateSystemComment(line);
            }
        }
    };
    skipCommentsAndBlankLines();
    if (scanner.AtEnd())
        throw TableError(QuotedText(tablePath) + " has no header row");

    CatalogueTable table;
    table.Path = tablePath;
    table.Format = TableFormat::DelimitedText;
    const int headerLine = scanner.Line();
    delimiter = delimiter != 0 ? delimiter : scanner.MostFrequentDelimiter();
    if (delimiter == 0)
        throw TableError(AtLine(tablePath, headerLine) +
                         ": the header row has no tab, semicolon or comma between column names");
    std::size_t headerFields = 0;
    const std::vector<std::string> header = scanner.ReadRecord(delimiter, MaxTableColumns, headerFields);
    if (headerFields > MaxTableColumns)
        throw TableError(AtLine(tablePath, headerLine) + ": the header row has " + std::to_string(headerFields) +
                         " columns; a table may have at most " + std::to_string(MaxTableColumns));
    table.FormatText =
        delimiter == '\t' ? "tab-separated text" : DelimiterName(delimiter) + "-separated text";

    // From here on header, Columns and Values share one index.
    table.Columns.resize(header.size());
    table.Values.resize(header.size());
    for (std::size_t i = 0; i < header.size(); ++i) {
        table.Columns[i].Name = header[i];
        // There is no break, so of several comments with the same name the last one counts.
        for (const ColumnComment& comment : columnComments) {
            if (comment.Name == header[i]) {
                table.Columns[i].Ucd = comment.Ucd;
                table.Columns[i].Description = comment.Description;
            }
        }
    }

    // Rows go into the table as they are read. The first waits until the next is read (or the
    // table ends): it may be the units row, one that a rule follows or whose every field is a unit.
    long long commaNumbers = 0, pointNumbers = 0; // for the decimal separator
    // sign is 1 to count a row and -1 to take it out again, which settleFirst does once the first
    // row turns out to hold units.
    const auto countNumbers = [&](const RawRow& row, int sign) {
        for (const std::string& field : row.Fields) {
            commaNumbers += sign * static_cast<int>(IsDecimalCommaNumber(field));
            pointNumbers += sign * static_cast<int>(IsPointDecimalNumber(field));
        }
    };
    // Appends a cell to every column even where the row is short, so that one row index fits all
    // columns. The cells a short row lacks are stored as empty and missing.
    const auto store = [&](const RawRow& row) {
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < header.size(); ++i)
            bytes += table.Values[i].CellBytes(i < row.Fields.size() ? row.Fields[i].size() : 0);
        // The cost of the whole row is reserved before anything is appended, so a row that does
        // not fit leaves no column longer than the others. The two ints stand for the line and the
        // field count that AddRow gets.
        if (!table.TakeBytes(bytes + sizeof(int) * 2, maxBytes))
            throw TableError(AtLine(tablePath, row.Line) + ": " + TooLargeText(maxBytes));
        // Empty fields past the header's end are no fields at all ("a,b,c," under three names).
        table.AddRow(row.Line, static_cast<int>(std::min<std::size_t>(row.FieldCount, MaxTableCells)));
        for (std::size_t i = 0; i < header.size(); ++i) {
            const std::string_view field = i < row.Fields.size() ? std::string_view(row.Fields[i]) : std::string_view();
            table.Values[i].AppendText(field, field.empty());
        }
    };
    // A number anywhere in the row makes it data. A rule below it counts only when another row
    // follows: a table's single row is data even when ruled off, unless its fields are units.
    const auto isUnitsRow = [](const RawRow& first, bool anotherRow) {
        const bool holdsNumber = std::any_of(first.Fields.begin(), first.Fields.end(),
                                             [](const std::string& f) { return ParseFloat(f).has_value(); });
        const bool allUnits = !AllEmpty(first.Fields) &&
                              std::all_of(first.Fields.begin(), first.Fields.end(),
                                          [](const std::string& f) { return f.empty() || IsUnitText(f); });
        return !holdsNumber && ((first.FollowedByRule && anotherRow) || allUnits);
    };
    const auto settleFirst = [&](RawRow& first, bool anotherRow) {
        if (isUnitsRow(first, anotherRow)) {
            for (std::size_t i = 0; i < header.size() && i < first.Fields.size(); ++i)
                table.Columns[i].Unit = first.Fields[i];
            countNumbers(first, -1);
        } else {
            store(first);
        }
    };

    std::optional<RawRow> first;
    std::size_t rows = 0;
    // Starts with the header's own fields: 3 columns and 10 rows end at 33.
    std::size_t cells = header.size();
    while (true) {
        skipCommentsAndBlankLines();
        if (scanner.AtEnd())
            break;
        RawRow row;
        row.Line = scanner.Line();
        row.Fields = scanner.ReadRecord(delimiter, header.size(), row.FieldCount);
        if (AllEmpty(row.Fields))
            continue;
        if (IsRule(row.Fields)) {
            // A rule right under the header finds first empty and is just skipped. One that comes
            // after the second row is too late to say anything about the first.
            if (first && rows == 1)
                first->FollowedByRule = true;
            continue;
        }
        cells += header.size();
        // rows is tested before it grows, so exactly MaxTableRows rows are accepted.
        if (rows == MaxTableRows || cells > MaxTableCells)
            throw TableError(AtLine(tablePath, row.Line) +
                             ": the table has more rows than can be read: the "
                             "limit is " +
                             std::to_string(MaxTableRows) + " rows and " + std::to_string(MaxTableCells) +
                             " values");
        ++rows;
        countNumbers(row, 1);
        if (rows == 1) {
            first = std::move(row);
            continue;
        }
        // The held row has to go in before this one, because cells are appended in row order.
        if (first) {
            settleFirst(*first, true);
            first.reset();
        }
        store(row);
    }
    if (first)
        settleFirst(*first, false);
    // Asked after the last row, because a "#Coosys" line may stand anywhere. With several of them
    // there is no telling which one applies, and Frame is left alone.
    if (coordinateSystems == 1)
        table.Frame = coordinateSystem;

    // The caller's choice goes before the counts. Without it, a single "12.5" anywhere in the
    // table rules out decimal commas, however many "12,5" there are.
    if (decimalComma)
        table.DecimalComma = *decimalComma;
    else if (delimiter != ',')
        table.DecimalComma = commaNumbers > 0 && pointNumbers == 0;

    // The first pass over a column stops at a value that is not a number; the second, for columns
    // that got through, stores the numbers. A column with no value at all does not become a Number
    // column.
    for (std::size_t column = 0; column < table.Columns.size(); ++column) {
        ColumnValues& values = table.Values[column];
        bool allNumbers = true;
        bool anyValue = false;
        for (const TableRecord row : table.Rows) {
            if (values.Missing(row.Index))
                continue;
            anyValue = true;
            if (!ParseFloat(table.CellText(row, column))) {
                allNumbers = false;
                break;
            }
        }
        if (!allNumbers || !anyValue)
            continue;
        if (!table.TakeBytes(table.RowCount() * sizeof(double), maxBytes))
            throw TableError(QuotedText(tablePath) + ", column " + QuotedText(table.Columns[column].Name) + ": " +
                             TooLargeText(maxBytes));
        table.Columns[column].Kind = ColumnKind::Number;
        // A missing cell gets 0 to fill its place, and Missing tells it from a real 0. The other
        // cells were parsed in the pass above, so the dereference finds a value.
        for (const TableRecord row : table.Rows)
            values.SetNumber(row.Index, values.Missing(row.Index) ? 0 : *ParseFloat(table.CellText(row, column)));
    }
    return table;
}

std::string DelimiterName(char delimiter)
{
    switch (delimiter) {
    case '\t':
        return "tab";
    case ';':
        return "semicolon";
    case ',':
        return "comma";
    default:
        // A caller may have chosen some other character, which then stands for itself.
        return std::string(1, delimiter);
    }
}
