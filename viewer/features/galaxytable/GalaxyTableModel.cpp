// The galaxy table's cells, computed when a view asks, and its sorting and name filter.
#include "viewer/features/galaxytable/GalaxyTableModel.h"

#include "catalogue/DistanceUnits.h"
#include "viewer/features/find/NameSearch.h"
#include "viewer/window/ShownText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Supplies the cells, titles, ordering and name filter of the galaxy table straight from a
// GalaxySet the model doesn't own. ShowSet prepares the legend lookup and empties the caches;
// names, search keys and text ranks are then built for all rows when first asked for. The filter
// proxy sits between model and view: it sorts and filters through LessThan, HasValue and NameKey,
// and shortens the texts a view displays. Caches are judged by their size alone, so a change in
// the set's contents must go through ShowSet before anything else is read.
constexpr double NoNumber = std::numeric_limits<double>::quiet_NaN();

// The shortest text that reads back as the same double, "." as the decimal separator.
QString NumberText(double value)
{
    // NaN stands for "no number", so it becomes an empty cell instead of the text "nan".
    if (std::isnan(value))
        return QString();
    char buffer[64];
    // The longest result, such as -2.2250738585072014e-308, takes 24 characters, so the buffer has
    // room for every double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so the length has to come from result.ptr.
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Accepts ASCII digits only: NaturalCompare orders digit runs by character code, which matches
// their value just within one such set.
bool IsDigit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

QChar FoldedCase(QChar character)
{
    // ASCII letters are folded by arithmetic ('A' is 65, 'a' is 97); other characters need Qt's
    // folding table.
    if (character.unicode() < 128)
        return character >= u'A' && character <= u'Z' ? QChar(character.unicode() + 32) : character;
    return character.toCaseFolded();
}

// Natural order: case aside, and runs of digits compared by their value, leading zeros aside.
int NaturalCompare(QStringView a, QStringView b)
{
    // Each text has its own position, because matching digit runs may differ in length, as in "M
    // 031" and "M 31".
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Zeros are skipped before measuring, so "0010" counts as "10". A run of zeros alone
            // becomes empty, which makes "0" and "00" equal.
            while (i < a.size() && a[i] == u'0')
                ++i;
            while (j < b.size() && b[j] == u'0')
                ++j;
            qsizetype aEnd = i;
            while (aEnd < a.size() && IsDigit(a[aEnd]))
                ++aEnd;
            qsizetype bEnd = j;
            while (bEnd < b.size() && IsDigit(b[bEnd]))
                ++bEnd;
            // Without leading zeros the longer run is the larger number: "9" (length 1) comes
            // before "10" (length 2). Nothing is converted to an integer, so a run of any length
            // works without overflow.
            if (aEnd - i != bEnd - j)
                return aEnd - i < bEnd - j ? -1 : 1;
            // For runs of equal length, character order is numeric order: "224" comes before
            // "253".
            if (const int order = a.mid(i, aEnd - i).compare(b.mid(j, bEnd - j)))
                return order < 0 ? -1 : 1;
            i = aEnd;
            j = bEnd;
            continue;
        }
        // Also reached when only one side is at a digit; the digit is then compared as an ordinary
        // character.
        const QChar folded = FoldedCase(a[i]);
        const QChar otherFolded = FoldedCase(b[j]);
        if (folded != otherFolded)
            return folded < otherFolded ? -1 : 1;
        ++i;
        ++j;
    }
    // One text has ended with no difference so far, and the one with characters left sorts later:
    // "M 31" before "M 31a". A result of 0 doesn't mean identical texts, since "ngc 07" and "NGC
    // 7" tie too.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

QString CoordinateTitle(CoordinateSystem system, int column)
{
    // Any column other than FirstAngleColumn gets the second angle's title, so callers pass only
    // the two angle columns.
    const bool first = column == TGalaxyTableModel::FirstAngleColumn;
    switch (system) {
    case Galactic:
        return first ? QStringLiteral("Galactic longitude (deg)") : QStringLiteral("Galactic latitude (deg)");
    case Supergalactic:
        return first ? QStringLiteral("Supergalactic longitude (deg)")
                     : QStringLiteral("Supergalactic latitude (deg)");
    case Equatorial:
    default:
        return first ? QStringLiteral("Right ascension (h)") : QStringLiteral("Declination (deg)");
    }
}

} // namespace

TGalaxyTableModel::TGalaxyTableModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void TGalaxyTableModel::ShowSet(const GalaxySet* set)
{
    beginResetModel();
    Set = set;
    // Without a set there are no rows, so no valid index exists and data() never reaches the code
    // that dereferences Set.
    Rows = set ? std::clamp<int>(set->GalaxyCount, 0, GalaxyCapacity) : 0;
    Extras.clear();
    // The caches must be emptied even when the same pointer or the same number of rows comes back:
    // the lazy builders take a cache of the right size as current.
    RanksByColumn.clear();
    NameKeys.clear();
    Names.clear();
    LegendTexts.clear();
    // One slot for each palette index up to DefaultPaletteIndex, -1 meaning that no legend row has
    // that colour.
    LegendRowOfColour.assign(DefaultPaletteIndex + 1, -1);
    if (set) {
        const int legendCount = std::clamp<int>(set->LegendCount, 0, GalaxyCapacity);
        for (int row = 0; row < legendCount; ++row) {
            LegendTexts.append(QString::fromStdString(set->LegendTexts[row]));
            const PaletteIndex colour = set->LegendColours[row];
            const PaletteIndex drawn = colour == DefaultPaletteIndex ? set->DefaultColour : colour;
            // The first legend row of a colour wins: if rows 2 and 5 are both drawn in colour 3,
            // slot 3 keeps 2.
            if (drawn < LegendRowOfColour.size() && LegendRowOfColour[drawn] < 0)
                LegendRowOfColour[drawn] = row;
        }
    }
    endResetModel();
}

void TGalaxyTableModel::SetExtraColumns(std::vector<TExtraColumn> columns)
{
    beginResetModel();
    Extras = std::move(columns);
    // Ranks are stored by column number, which may now mean another column. Names and NameKeys
    // depend on the set alone and stay.
    RanksByColumn.clear();
    endResetModel();
}

// The first call builds the keys of all rows, and through NameAt the names as well. The reference
// points into the cache, so it holds only until the next ShowSet; row must be below Rows.
const QString& TGalaxyTableModel::NameKey(int row) const
{
    if (NameKeys.size() != Rows) {
        NameKeys.clear();
        NameKeys.reserve(Rows);
        for (int index = 0; index < Rows; ++index)
            NameKeys.append(SearchKey(NameAt(index)));
    }
    return NameKeys[row];
}

const QString& TGalaxyTableModel::NameAt(int row) const
{
    if (Names.size() != Rows) {
        Names.clear();
        Names.reserve(Rows);
        for (int index = 0; index < Rows; ++index)
            Names.append(QString::fromStdString(Set->Names[index]));
    }
    return Names[row];
}

// Goes from the galaxy's colour to the colour it is drawn in, then to the legend row and its text.
// A colour without a legend row gives an empty text, kept static so that a reference to it can be
// returned.
const QString& TGalaxyTableModel::ClassAt(int row) const
{
    static const QString none;
    const PaletteIndex colour = Set->Colours[row];
    const PaletteIndex drawn = colour == DefaultPaletteIndex ? Set->DefaultColour : colour;
    const int legendRow = drawn < LegendRowOfColour.size() ? LegendRowOfColour[drawn] : -1;
    return legendRow < 0 ? none : LegendTexts[legendRow];
}

bool TGalaxyTableModel::IsNumberColumn(int column) const
{
    // An extra column with neither texts nor numbers therefore counts as a number column whose
    // cells are all empty.
    if (column >= FixedColumnCount)
        return Extras[column - FixedColumnCount].Texts.isEmpty();
    return column == FirstAngleColumn || column == SecondAngleColumn || column == DistanceColumn;
}

// Call only for columns IsNumberColumn accepts: the default branch indexes Extras, where column 6
// means Extras[1], and the name or class column would fall outside it.
double TGalaxyTableModel::NumberAt(int column, int row) const
{
    switch (column) {
    case FirstAngleColumn:
        return Set->RecordsAsRead[row].FirstAngle;
    case SecondAngleColumn:
        return Set->RecordsAsRead[row].SecondAngle;
    case DistanceColumn:
        return Set->RecordsAsRead[row].Distance;
    default: {
        const std::vector<double>& numbers = Extras[column - FixedColumnCount].Numbers;
        return row < int(numbers.size()) ? numbers[row] : NoNumber;
    }
    }
}

const QString& TGalaxyTableModel::TextAt(int column, int row) const
{
    static const QString none;
    if (column == NameColumn)
        return NameAt(row);
    if (column == ClassColumn)
        return ClassAt(row);
    const QStringList& texts = Extras[column - FixedColumnCount].Texts;
    return row < texts.size() ? texts[row] : none;
}

bool TGalaxyTableModel::LessThan(int column, int rowA, int rowB) const
{
    if (IsNumberColumn(column)) {
        const double a = NumberAt(column, rowA);
        const double b = NumberAt(column, rowB);
        // NaN compares false with everything and would seem equal to every number, which breaks
        // the ordering a sort relies on. Here 5 against NaN gives true, NaN against 5 false, and
        // two NaNs false both ways, a tie.
        if (std::isnan(a) || std::isnan(b))
            return !std::isnan(a) && std::isnan(b);
        return a < b;
    }
    const std::vector<int>& ranks = TextRanks(column);
    return ranks[rowA] < ranks[rowB];
}

const std::vector<int>& TGalaxyTableModel::TextRanks(int column) const
{
    // Makes an empty slot per column; each is filled only when its column is first sorted by.
    if (RanksByColumn.size() != std::size_t(columnCount()))
        RanksByColumn.assign(columnCount(), {});
    std::vector<int>& ranks = RanksByColumn[column];
    if (int(ranks.size()) == Rows)
        return ranks;
    std::vector<int> order(Rows);
    for (int row = 0; row < Rows; ++row)
        order[row] = row;
    // Sorts row numbers and leaves the texts in place. This is the one time the slow text
    // comparison runs over the column; later sorts use the ranks.
    std::stable_sort(order.begin(), order.end(), [this, column](int a, int b) {
        return NaturalCompare(TextAt(column, a), TextAt(column, b)) < 0;
    });
    ranks.assign(Rows, 0);
    // Rows with equal texts share a rank. For "NGC 9", "NGC 10", "ngc 9" the order is rows 0, 2, 1
    // and the ranks become 0, 1, 0.
    for (int place = 1; place < Rows; ++place) {
        const int previous = order[place - 1];
        const bool tie = NaturalCompare(TextAt(column, previous), TextAt(column, order[place])) == 0;
        ranks[order[place]] = ranks[previous] + (tie ? 0 : 1);
    }
    return ranks;
}

bool TGalaxyTableModel::HasValue(int column, int row) const
{
    return IsNumberColumn(column) ? !std::isnan(NumberAt(column, row)) : !TextAt(column, row).isEmpty();
}

int TGalaxyTableModel::rowCount(const QModelIndex& parent) const
{
    // Item views ask for children of cells too; a flat table must answer 0 for any valid parent.
    return parent.isValid() ? 0 : Rows;
}

int TGalaxyTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FixedColumnCount + int(Extras.size());
}

QVariant TGalaxyTableModel::data(const QModelIndex& index, int role) const
{
    // Rejects cells out of range or of another model, so the accessors below can index without
    // checks of their own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return IsNumberColumn(column) ? NumberText(NumberAt(column, row)) : TextAt(column, row);
    case Qt::TextAlignmentRole:
        if (IsNumberColumn(column))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant();
    case SortRole:
        // Numbers go out as doubles here, since their display texts would sort "10" before "9".
        return IsNumberColumn(column) ? QVariant(NumberAt(column, row)) : QVariant(TextAt(column, row));
    case GalaxyIndexRole:
        return row;
    default:
        return QVariant();
    }
}

QVariant TGalaxyTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // Counts from 1 in file order. The proxy passes on the source row's section, so a galaxy keeps
    // its number however the table is sorted.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return QVariant();
    switch (section) {
    case NameColumn:
        return QStringLiteral("Name");
    case FirstAngleColumn:
    case SecondAngleColumn:
        // With no set shown, the titles are the equatorial ones.
        return CoordinateTitle(Set ? Set->DataSystem : Equatorial, section);
    case DistanceColumn: {
        const std::string unit = Set ? DistanceUnitName(Set->DataUnit) : std::string();
        return unit.empty() ? QStringLiteral("Distance")
                            : QStringLiteral("Distance (%1)").arg(QString::fromStdString(unit));
    }
    case ClassColumn:
        return QStringLiteral("Class");
    default: {
        const TExtraColumn& extra = Extras[section - FixedColumnCount];
        return extra.Unit.isEmpty() ? extra.Name : QStringLiteral("%1 (%2)").arg(extra.Name, extra.Unit);
    }
    }
}

// The model is kept by its own type as well as set as the source, because sorting and filtering
// call methods that QAbstractItemModel lacks. It must outlive the proxy's use of it.
TGalaxyTableFilter::TGalaxyTableFilter(TGalaxyTableModel& galaxies, QObject* parent)
    : QSortFilterProxyModel(parent), Galaxies(galaxies)
{
    setSourceModel(&galaxies);
    setSortRole(TGalaxyTableModel::SortRole);
}

void TGalaxyTableFilter::SetNameFilter(const QString& text)
{
    // Stored before the early return, so NameFilter() gives back what was typed even if the key,
    // and with it the rows, stays the same.
    NameFilterText = text;
    const QString key = SearchKey(text);
    if (key == NameFilterKey)
        return;
    // The key must be in place before invalidate(), which leads Qt to call filterAcceptsRow again.
    NameFilterKey = key;
    // Rows coming back one by one into a sorted proxy cost Qt a list insertion each (about four times
    // what filtering and sorting 5,800 rows afresh costs).
    invalidate();
}

QVariant TGalaxyTableFilter::data(const QModelIndex& index, int role) const
{
    constexpr qsizetype CellCharactersShown = 200;
    QVariant value = QSortFilterProxyModel::data(index, role);
    // Only displayed strings are shortened; SortRole still passes on the whole text.
    if (role == Qt::DisplayRole && value.typeId() == QMetaType::QString)
        return ShownName(value.toString(), CellCharactersShown);
    return value;
}

QVariant TGalaxyTableFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    constexpr qsizetype TitleCharactersShown = 80;
    QVariant value = QSortFilterProxyModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole && value.typeId() == QMetaType::QString)
        return ShownName(value.toString(), TitleCharactersShown);
    return value;
}

int TGalaxyTableFilter::GalaxyAt(const QModelIndex& index) const
{
    // mapToSource expects an index of this proxy, so one from another model is turned away first.
    if (!index.isValid() || index.model() != this)
        return -1;
    return mapToSource(index).row();
}

bool TGalaxyTableFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (sourceParent.isValid())
        return false;
    // The empty key is tested first, so the search keys aren't built until a filter is in use.
    return NameFilterKey.isEmpty() || Galaxies.NameKey(sourceRow).contains(NameFilterKey);
}

bool TGalaxyTableFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Qt sorts descending by asking lessThan(right, left); empty cells go last and equal values stay in
    // file order either way, so both rules look at the order asked for.
    const bool descending = sortOrder() == Qt::DescendingOrder;
    // Qt passes source indexes here, so row() is the galaxy's index and can go straight to the
    // model.
    const int column = left.column();
    const bool leftEmpty = !Galaxies.HasValue(column, left.row());
    const bool rightEmpty = !Galaxies.HasValue(column, right.row());
    // Ascending, a filled left cell is less than an empty right one. Descending, the empty cell
    // must count as less, because Qt's swapped question then puts it last again.
    if (leftEmpty != rightEmpty)
        return descending ? leftEmpty : rightEmpty;
    if (Galaxies.LessThan(column, left.row(), right.row()))
        return true;
    if (Galaxies.LessThan(column, right.row(), left.row()))
        return false;
    // Reached for equal values and for two empty cells. Descending, Qt asks lessThan(row 7, row 3)
    // to learn whether 3 goes first; 7 > 3 gives true, so file order holds.
    return descending ? left.row() > right.row() : left.row() < right.row();
}
