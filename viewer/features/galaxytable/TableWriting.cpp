// The galaxy table's columns for some galaxies, and their CSV, VOTable and FITS forms.
#include "viewer/features/galaxytable/TableWriting.h"

#include "catalogue/DistanceUnits.h"
#include "catalogue/GalaxyQuantities.h"
#include "tables/AngleText.h"
#include "tables/CatalogueTable.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamWriter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The shortest text that reads back as the same double; empty for NaN.
QString NumberText(double value)
{
    return QString::fromStdString(NumberAsWritten(value));
}

// Names and units are filled in separately, since VOTable and FITS have a field for each and
// CsvHeader joins them. Only right ascension is in hours; a system not listed is treated as
// equatorial.
void AngleColumns(CoordinateSystem system, TColumnOut& first, TColumnOut& second)
{
    switch (system) {
    case Galactic:
        first.Name = QStringLiteral("Galactic longitude");
        second.Name = QStringLiteral("Galactic latitude");
        break;
    case Supergalactic:
        first.Name = QStringLiteral("Supergalactic longitude");
        second.Name = QStringLiteral("Supergalactic latitude");
        break;
    case Equatorial:
    default:
        first.Name = QStringLiteral("Right ascension");
        second.Name = QStringLiteral("Declination");
        break;
    }
    first.Unit = system == Galactic || system == Supergalactic ? QStringLiteral("deg") : QStringLiteral("h");
    second.Unit = QStringLiteral("deg");
}

QString CsvHeader(const TColumnOut& column)
{
    return column.Unit.isEmpty() ? column.Name : QStringLiteral("%1 (%2)").arg(column.Name, column.Unit);
}

// Names kept apart, letter case aside, in their CSV header form too: a later column that repeats
// one is named on with "_2", "_3", ...
void KeepNamesApart(std::vector<TColumnOut>& columns)
{
    QSet<QString> taken;
    for (TColumnOut& column : columns) {
        const QString name = column.Name;
        // Both forms are tested because a column may be named like another's header: "Distance" in
        // Mpc also takes "Distance (Mpc)". Each try starts from the original name, giving "x_2",
        // then "x_3", not "x_2_3".
        for (int number = 2; taken.contains(column.Name.toCaseFolded()) ||
                             taken.contains(CsvHeader(column).toCaseFolded());
             ++number)
            column.Name = QStringLiteral("%1_%2").arg(name).arg(number);
        taken.insert(column.Name.toCaseFolded());
        taken.insert(CsvHeader(column).toCaseFolded());
    }
}

// The whole text must be one number: "-12.5", "+.5" and "1e-3" pass, while "-5-3" and a lone "-"
// don't.
bool IsPlainNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(text).hasMatch();
}

bool IsAngle(const QString& text)
{
    return std::holds_alternative<AngleText>(ReadAngleText(text.toStdString()));
}

// White space a spreadsheet looks past: spaces of every width, tabs and line breaks, zero-width and
// other format characters, and control characters.
bool IsLeadingBlank(QChar character)
{
    const QChar::Category category = character.category();
    return character.isSpace() || category == QChar::Other_Format || category == QChar::Other_Control;
}

bool IsFormulaStart(QChar character)
{
    switch (character.unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case 0xFF1D: // full-width =
    case 0xFF0B: // full-width +
    case 0xFF0D: // full-width -
    case 0xFF20: // full-width @
        return true;
    default:
        return false;
    }
}

// A field with a comma, quote or line break is put in quotes and its own quotes are doubled: a
// "b", c becomes "a ""b"", c". Other fields stay as they are.
QString CsvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The first column decides for the whole table. Shorter columns are filled up by NumberAt and
// TextAt with NaN or an empty text.
int RowCount(const std::vector<TColumnOut>& columns)
{
    if (columns.empty())
        return 0;
    const TColumnOut& first = columns.front();
    return first.IsText ? int(first.Texts.size()) : int(first.Numbers.size());
}

double NumberAt(const TColumnOut& column, int row)
{
    return row < int(column.Numbers.size()) ? column.Numbers[std::size_t(row)] : std::nan("");
}

QString TextAt(const TColumnOut& column, int row)
{
    return column.IsText ? column.Texts.value(row) : NumberText(NumberAt(column, row));
}

// XML 1.0 cannot hold most control characters at all, not even escaped.
QString XmlText(const QString& text)
{
    QString kept = text;
    for (QChar& character : kept) {
        const char16_t code = character.unicode();
        // Tab, line feed and carriage return are the control characters below 0x20 that XML
        // allows. The others, and the two noncharacters, are replaced one for one, so the text
        // keeps its length.
        if ((code < 0x20 && code != u'\t' && code != u'\n' && code != u'\r') || code == 0xFFFE || code == 0xFFFF)
            character = QChar::ReplacementCharacter;
    }
    return kept;
}

// ---- FITS: 2880-byte blocks of 80-character header cards, then big-endian data.

constexpr std::size_t FitsBlock = 2880;
constexpr std::size_t FitsCard = 80;
// A card is 80 characters: 8 for the key, 2 for "= " and 2 for the quotes leave 68.
constexpr int FitsStringLength = 68; // the longest quoted value a card holds

// ASCII from 32 to 126 only, at most length characters.
std::string FitsHeaderText(const QString& text, int length = FitsStringLength)
{
    std::string ascii;
    for (const QChar character : text) {
        if (int(ascii.size()) == length)
            break;
        const char16_t code = character.unicode();
        // Works on UTF-16 units, so "é" gives one underscore and a character outside the basic
        // plane gives two.
        ascii += code >= 32 && code <= 126 ? char(code) : '_';
    }
    return ascii;
}

// Collects header cards in the order of the calls, which is the order FITS readers see, so
// mandatory keywords must be added first and in their prescribed sequence. Close ends the header
// and hands over the bytes, after which the object is spent.
class TFitsHeader {
public:
    void Logical(const char* key, bool value) { Fixed(key, value ? "T" : "F"); }
    void Integer(const char* key, long long value) { Fixed(key, std::to_string(value)); }
    void Text(const std::string& key, const std::string& value)
    {
        // A quote inside is written twice; the value is padded to at least eight characters, and
        // cut where a card ends.
        std::string quoted;
        for (const char character : value) {
            const std::string written = character == '\'' ? std::string("''") : std::string(1, character);
            // A doubled quote is added whole or not at all: with 67 characters written it no
            // longer fits and the value ends there, so no half pair is left to close the string
            // early.
            if (quoted.size() + written.size() > std::size_t(FitsStringLength))
                break;
            quoted += written;
        }
        if (quoted.size() < 8)
            quoted.resize(8, ' ');
        Card(key, "'" + quoted + "'");
    }
    std::string Close()
    {
        std::string end = "END";
        end.resize(FitsCard, ' ');
        Bytes += end;
        // Rounds up to whole blocks, with spaces as headers require. Four cards and END make 400
        // bytes, which become 2880.
        Bytes.resize((Bytes.size() + FitsBlock - 1) / FitsBlock * FitsBlock, ' ');
        return std::move(Bytes);
    }

private:
    // Logical and integer values end in column 30.
    void Fixed(const std::string& key, const std::string& value)
    {
        // Ten characters of key and "= " come first, so padding the value to 20 ends it in column
        // 30.
        Card(key, std::string(value.size() < 20 ? 20 - value.size() : 0, ' ') + value);
    }
    void Card(std::string key, const std::string& value)
    {
        // Pads the key to its fixed eight characters, so "TTYPE1" gets two spaces and "= " falls
        // in columns 9 and 10.
        key.resize(8, ' ');
        std::string card = key + "= " + value;
        // Every card must be exactly 80 characters, as readers find cards by position and not by a
        // separator.
        card.resize(FitsCard, ' ');
        Bytes += card;
    }
    std::string Bytes;
};

void AppendBigEndian(std::string& bytes, double value)
{
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    // Takes the highest byte first, whatever the machine's own byte order: 1.0 is
    // 0x3FF0000000000000 and is written as 3F F0 and six zero bytes. NaN goes out by its bits like
    // any other value.
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes += char((bits >> shift) & 0xFF);
}

} // namespace

// Builds the five fixed columns and then the extras, each with one value per accepted galaxy in
// the order asked for. A galaxy listed twice gives two rows; indexes outside the set are dropped.
std::vector<TColumnOut> GalaxyTableColumns(const GalaxySet& set, const std::vector<int>& galaxies,
                                           const std::vector<TExtraColumn>& extras)
{
    const int count = std::clamp<int>(set.GalaxyCount, 0, GalaxyCapacity);
    std::vector<int> rows;
    for (const int galaxy : galaxies)
        if (galaxy >= 0 && galaxy < count)
            rows.push_back(galaxy);

    std::vector<TColumnOut> columns(5);
    // These references point into the vector and hold only until it grows. They are last used in
    // the loop over rows, before the extra columns are pushed.
    TColumnOut& names = columns[0];
    TColumnOut& first = columns[1];
    TColumnOut& second = columns[2];
    TColumnOut& distance = columns[3];
    TColumnOut& classes = columns[4];
    names.Name = QStringLiteral("Name");
    names.IsText = true;
    AngleColumns(set.DataSystem, first, second);
    distance.Name = QStringLiteral("Distance");
    distance.Unit = QString::fromStdString(DistanceUnitName(set.DataUnit));
    classes.Name = QStringLiteral("Class");
    classes.IsText = true;
    const TClassValues legendClasses = SetLegendClasses(set);
    for (const int galaxy : rows) {
        names.Texts.append(QString::fromStdString(set.Names[std::size_t(galaxy)]));
        const TRecordAsRead& record = set.RecordsAsRead[std::size_t(galaxy)];
        first.Numbers.push_back(record.FirstAngle);
        second.Numbers.push_back(record.SecondAngle);
        distance.Numbers.push_back(record.Distance);
        // The class is looked up by the galaxy's index in the set, not by its place among the
        // exported rows. A galaxy without a legend row gets an empty text, which keeps the column
        // as long as the others.
        const std::optional<int> legendRow = legendClasses.Values[std::size_t(galaxy)];
        classes.Texts.append(legendRow ? QString::fromStdString(legendClasses.Names[std::size_t(*legendRow)]) : QString());
    }
    for (const TExtraColumn& extra : extras) {
        // As in the table model, an extra column is text as soon as it has any Texts; otherwise
        // its missing values become NaN.
        TColumnOut column{extra.Name, extra.Unit, !extra.Texts.isEmpty(), {}, {}};
        for (const int galaxy : rows) {
            if (column.IsText)
                column.Texts.append(extra.Texts.value(galaxy));
            else
                column.Numbers.push_back(galaxy < int(extra.Numbers.size()) ? extra.Numbers[std::size_t(galaxy)]
                                                                             : std::nan(""));
        }
        columns.push_back(std::move(column));
    }
    // Runs once all columns are there. Earlier columns keep their names, so an extra called
    // "distance" becomes "distance_2" and the fixed one stays.
    KeepNamesApart(columns);
    return columns;
}

std::optional<TTableFormat> TableFormatOfPath(const QString& path)
{
    // Only the part after the last dot counts, in any letter case: "a.FITS" is FITS, while
    // "a.fits.gz" has the suffix "gz" and gives no format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return TTableFormat::Csv;
    if (suffix == QLatin1String("vot") || suffix == QLatin1String("xml"))
        return TTableFormat::VoTable;
    if (suffix == QLatin1String("fits") || suffix == QLatin1String("fit"))
        return TTableFormat::Fits;
    return std::nullopt;
}

// Puts an apostrophe before a text that a spreadsheet would take for a formula, so that it is
// shown as text. Numbers and angles with a sign are left alone.
QString SpreadsheetSafeText(const QString& text)
{
    // Blanks are passed over only to find the first character that counts; the text is returned
    // with them still in place.
    qsizetype start = 0;
    while (start < text.size() && IsLeadingBlank(text[start]))
        ++start;
    if (start == text.size() || !IsFormulaStart(text[start]))
        return text;
    // "-12.5" starts like a formula but is a plain number and stays unchanged, whereas "-a" goes
    // on to get the apostrophe.
    const QString shown = text.trimmed();
    if (IsPlainNumber(shown) || IsAngle(shown))
        return text;
    return QLatin1Char('\'') + text;
}

std::string TableCsvText(const std::vector<TColumnOut>& columns)
{
    QString text;
    // The apostrophe goes in before the quoting, so that it lands inside the quotes: =A,B becomes
    // "'=A,B".
    for (std::size_t column = 0; column < columns.size(); ++column)
        text += (column ? QStringLiteral(",") : QString()) + CsvField(SpreadsheetSafeText(CsvHeader(columns[column])));
    text += QLatin1Char('\n');
    const int rows = RowCount(columns);
    for (int row = 0; row < rows; ++row) {
        for (std::size_t column = 0; column < columns.size(); ++column) {
            const TColumnOut& out = columns[column];
            const QString value = TextAt(out, row);
            // Number columns skip the formula check, since their texts come from NumberText and a
            // leading minus is just a sign.
            text += (column ? QStringLiteral(",") : QString()) + CsvField(out.IsText ? SpreadsheetSafeText(value) : value);
        }
        text += QLatin1Char('\n');
    }
    return text.toUtf8().toStdString();
}

std::string TableVoTableText(const std::vector<TColumnOut>& columns, const QString& tableName)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("VOTABLE"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.4"));
    // VOTable 1.4 keeps the namespace of version 1.3, so the two numbers differ on purpose.
    xml.writeDefaultNamespace(QStringLiteral("http://www.ivoa.net/xml/VOTable/v1.3"));
    xml.writeStartElement(QStringLiteral("RESOURCE"));
    xml.writeStartElement(QStringLiteral("TABLE"));
    xml.writeAttribute(QStringLiteral("name"), XmlText(tableName));
    for (const TColumnOut& column : columns) {
        // The FIELD elements must all precede DATA and follow the column order, because the TD
        // cells are matched to them by position.
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("name"), XmlText(column.Name));
        if (column.IsText) {
            // The type holds for the whole column, so one character beyond ASCII in any row makes
            // it unicodeChar. A column without rows counts as char.
            const bool ascii = std::all_of(column.Texts.begin(), column.Texts.end(), [](const QString& text) {
                return std::all_of(text.begin(), text.end(), [](QChar character) { return character.unicode() < 128; });
            });
            xml.writeAttribute(QStringLiteral("datatype"), ascii ? QStringLiteral("char") : QStringLiteral("unicodeChar"));
            xml.writeAttribute(QStringLiteral("arraysize"), QStringLiteral("*"));
        } else {
            xml.writeAttribute(QStringLiteral("datatype"), QStringLiteral("double"));
        }
        if (!column.Unit.isEmpty())
            xml.writeAttribute(QStringLiteral("unit"), XmlText(column.Unit));
    }
    xml.writeStartElement(QStringLiteral("DATA"));
    xml.writeStartElement(QStringLiteral("TABLEDATA"));
    const int rows = RowCount(columns);
    for (int row = 0; row < rows; ++row) {
        xml.writeStartElement(QStringLiteral("TR"));
        // Every row writes a cell for every column, even an empty one for a missing value; leaving
        // one out would shift the cells after it.
        for (const TColumnOut& column : columns)
            xml.writeTextElement(QStringLiteral("TD"), XmlText(TextAt(column, row)));
        xml.writeEndElement();
    }
    // Closes all elements still open, from TABLEDATA out to VOTABLE.
    xml.writeEndDocument();
    return bytes.toStdString();
}

// Writes an empty primary header, then a binary table extension: its header first, its rows after.
// Column widths must be known before that header is written, so all texts are encoded and measured
// in a first pass.
std::string TableFitsBytes(const std::vector<TColumnOut>& columns)
{
    // A binary table can't be the first unit of a FITS file, so a primary unit without data (NAXIS
    // 0) goes ahead of it.
    TFitsHeader primary;
    primary.Logical("SIMPLE", true);
    primary.Integer("BITPIX", 8);
    primary.Integer("NAXIS", 0);
    primary.Logical("EXTEND", true);
    std::string bytes = primary.Close();

    // Header texts are cut and lose their other characters: the names are kept apart again, with
    // room left for the number that may part them.
    constexpr int NameLength = FitsStringLength - 8;
    std::vector<TColumnOut> headed;
    for (const TColumnOut& column : columns)
        headed.push_back({QString::fromStdString(FitsHeaderText(column.Name, NameLength)), {}, column.IsText, {}, {}});
    KeepNamesApart(headed);

    const int rows = RowCount(columns);
    std::vector<std::vector<QByteArray>> texts(columns.size());
    // A double takes eight bytes, so number columns are settled here and only text columns are
    // measured.
    std::vector<std::size_t> widths(columns.size(), 8);
    std::size_t rowBytes = 0;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        if (columns[column].IsText) {
            // Starts at 1, so a column of empty texts still has a width of one byte.
            widths[column] = 1;
            for (int row = 0; row < rows; ++row) {
                texts[column].push_back(columns[column].Texts.value(row).toUtf8());
                // Widths count UTF-8 bytes, not characters: "é" takes two. With "NGC 224" and "NGC
                // 4486" the column is 8 wide.
                widths[column] = std::max(widths[column], std::size_t(texts[column].back().size()));
            }
        }
        rowBytes += widths[column];
    }

    TFitsHeader table;
    table.Text("XTENSION", "BINTABLE");
    table.Integer("BITPIX", 8);
    table.Integer("NAXIS", 2);
    // Must equal the bytes the data loop writes per row, as readers find row n at n times this
    // length. Widths 8, 8, 8, 8 and 6 give 38.
    table.Integer("NAXIS1", (long long)rowBytes);
    table.Integer("NAXIS2", rows);
    table.Integer("PCOUNT", 0);
    table.Integer("GCOUNT", 1);
    table.Integer("TFIELDS", (long long)columns.size());
    for (std::size_t column = 0; column < columns.size(); ++column) {
        const std::string number = std::to_string(column + 1);
        table.Text("TTYPE" + number, FitsHeaderText(headed[column].Name));
        // "8A" means eight characters in each row, "D" one big-endian double.
        table.Text("TFORM" + number, columns[column].IsText ? std::to_string(widths[column]) + "A" : "D");
        if (!columns[column].Unit.isEmpty())
            table.Text("TUNIT" + number, FitsHeaderText(columns[column].Unit));
    }
    bytes += table.Close();

    // The data's padding is counted from here; the header before it already fills whole blocks.
    const std::size_t dataStart = bytes.size();
    bytes.reserve(dataStart + rowBytes * std::size_t(rows) + FitsBlock);
    for (int row = 0; row < rows; ++row)
        for (std::size_t column = 0; column < columns.size(); ++column) {
            if (!columns[column].IsText) {
                AppendBigEndian(bytes, NumberAt(columns[column], row));
                continue;
            }
            // Padded with NULs, which end a string in FITS: trailing spaces stay the text's own.
            const QByteArray& text = texts[column][std::size_t(row)];
            bytes.append(text.constData(), std::size_t(text.size()));
            // Fills each text up to its column's width, so that the next column starts at the same
            // offset in every row.
            bytes.append(widths[column] - std::size_t(text.size()), '\0');
        }
    // Data is padded with zero bytes, not the spaces used in headers. 100 rows of 38 bytes make
    // 3800 and grow to 5760; a table without rows adds no block.
    bytes.resize(dataStart + (bytes.size() - dataStart + FitsBlock - 1) / FitsBlock * FitsBlock, '\0');
    return bytes;
}

// tableName is used by VOTable alone. FITS is written after the switch, so every path returns a
// value.
std::string TableBytes(const std::vector<TColumnOut>& columns, TTableFormat format, const QString& tableName)
{
    switch (format) {
    case TTableFormat::Csv:
        return TableCsvText(columns);
    case TTableFormat::VoTable:
        return TableVoTableText(columns, tableName);
    case TTableFormat::Fits:
        break;
    }
    return TableFitsBytes(columns);
}
