// A colouring's looks for a set, and the command line's colouring values.
#include "viewer/model/Colouring.h"

#include "viewer/model/SizeTables.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

// Failures here leave as the std::runtime_error the header promises, with the message as the
// user's sentence. [[noreturn]] lets OfferedQuantity and the option parsers end in a call to it
// without returning a value.
[[noreturn]] void Fail(const std::string& message)
{
    throw std::runtime_error(message);
}

// Compares field by field for TColouring::operator==. A field added to TQuantityColouring has to
// be added here too, or two colourings that differ only in it count as equal and IsDefault misses
// the change.
bool SameQuantityColouring(const TQuantityColouring& a, const TQuantityColouring& b)
{
    return a.Map == b.Map && a.Flipped == b.Flipped && a.Scale == b.Scale && a.TypedRange == b.TypedRange &&
           a.Outside == b.Outside && a.Missing == b.Missing;
}

// One colour per legend row: the class colour of the first row drawn in the row's file colour.
std::vector<TAlphaColor> LegendClassColours(const GalaxySet& set)
{
    // The default palette index stands for the set's own default colour, so a row using it and a
    // row naming that colour directly are drawn alike and must share a class colour.
    const auto drawn = [&set](PaletteIndex colour) {
        return colour == DefaultPaletteIndex ? set.DefaultColour : colour;
    };
    std::map<PaletteIndex, int> rowOfColour;
    std::vector<TAlphaColor> colours;
    const int rows = std::clamp<std::int32_t>(set.LegendCount, 0, GalaxyCapacity);
    for (int row = 0; row < rows; ++row) {
        // emplace leaves an existing entry alone, so first is the earliest row with this drawn
        // colour. Rows drawn red, red, blue give 0, 0, 2: the second row repeats ClassColour(0),
        // and the third keeps its own row number, leaving 1 unused.
        const int first = rowOfColour.emplace(drawn(set.LegendColours[std::size_t(row)]), row).first->second;
        colours.push_back(ClassColour(first));
    }
    return colours;
}

// The classes of a table's class column, as its legend lists them: a galaxy in the row of its class,
// those with an empty class cell in none. Classes are numbered in legend order, the empty cells'
// row left out; that row's legend sphere is drawn in the missing values' grey.
TClassValues TableClasses(const GalaxyAttributes& table, int galaxies)
{
    TClassValues classes;
    // Rows below the empty cells' row move up by one to close the gap. With NoClassRow 2, row 1
    // stays class 1 and row 3 becomes class 2. A negative NoClassRow means there is no such row
    // and the numbers stay as they are.
    const auto classOfRow = [&table](int row) {
        return row - (table.NoClassRow >= 0 && row > table.NoClassRow ? 1 : 0);
    };
    for (int galaxy = 0; galaxy < galaxies; ++galaxy) {
        // A galaxy past the end of the table's list gets -1, which counts as no class below, so
        // Values still holds one entry per galaxy.
        const int row = std::size_t(galaxy) < table.LegendRowOfGalaxy.size()
                            ? table.LegendRowOfGalaxy[std::size_t(galaxy)]
                            : -1;
        classes.Values.push_back(row < 0 || row == table.NoClassRow ? std::nullopt
                                                                     : std::optional<int>(classOfRow(row)));
    }
    return classes;
}

// The row numbering has to match classOfRow in TableClasses, or a legend sphere would show another
// colour than the galaxies of its class.
std::vector<TAlphaColor> TableLegendColours(const GalaxyAttributes& table, int rows)
{
    std::vector<TAlphaColor> colours;
    for (int row = 0; row < rows; ++row)
        colours.push_back(row == table.NoClassRow
                              ? MissingValueColour
                              : ClassColour(row - (table.NoClassRow >= 0 && row > table.NoClassRow ? 1 : 0)));
    return colours;
}

// Only the letters A to Z are folded, independent of the locale; any other byte has to match
// exactly. The sizes are compared first because std::equal reads b for the full length of a.
bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Both the offered list and the lookup by key filter with this, so a text column is neither shown
// nor found.
bool IsNumberColumn(const GalaxyAttributes& table, std::size_t column)
{
    return table.Column(column).Kind == ColumnKind::Number;
}

// The quantity for key, or a message that names the option and what the set offers instead.
TQuantityValues OfferedQuantity(const GalaxySet& set, const GalaxyAttributes& table, std::string_view key,
                                std::string_view what, std::string_view option)
{
    if (std::optional<TQuantityValues> quantity = QuantityByKey(set, table, key))
        return std::move(*quantity);
    std::string keys;
    for (const TOfferedQuantity& offered : SetQuantitiesOffered())
        keys += (keys.empty() ? "" : ", ") + offered.Key;
    std::string columns;
    constexpr int NamedColumns = 20;
    int named = 0;
    for (const TOfferedQuantity& offered : QuantitiesOffered(table)) {
        // QuantitiesOffered begins with the set quantities, which keys already lists, so only the
        // table's columns are gathered here.
        if (ParseSetQuantityKey(offered.Key))
            continue;
        // The count is tested before it grows: twenty columns are all named, and a twenty-first
        // adds ", ..." and ends the list.
        if (named++ == NamedColumns) {
            columns += ", ...";
            break;
        }
        columns += (columns.empty() ? "\"" : ", \"") + offered.Key + "\"";
    }
    Fail(std::string(what) + " \"" + std::string(key) + "\" is not a quantity" +
         (table.Table ? " or numeric column" : "") + " of this set (" + std::string(option) + "); it offers " +
         keys + (columns.empty() ? "" : " and the table's columns " + columns) + ".");
}

// Why the quantity gives no galaxy a colour, or empty when it gives some one.
std::string NoColourNote(const TQuantityValues& quantity, const TQuantityColouring& colouring)
{
    if (DataRange(quantity.Values, colouring.Scale))
        return {};
    const std::string shown = colouring.Missing == TMissingValues::Grey ? "grey" : "hidden";
    // Asking again on the linear scale tells two cases apart. Values of -3 and 0 have a linear
    // range but no logarithmic one, so another scale helps; when every value is missing, neither
    // range exists and the last sentence applies.
    if (colouring.Scale == TValueScale::Log && DataRange(quantity.Values, TValueScale::Linear))
        return "Colour by " + quantity.Name + ": a log scale takes only values above 0 and no galaxy has one, "
               "so all are " + shown + ". Choose the linear or square-root scale (View > Colour By > Scale).";
    return "Colour by " + quantity.Name + ": no galaxy has a value, so all are " + shown + ".";
}

} // namespace

// Settings without a present effect count as well: another SmallestStep makes two colourings
// unequal even while SizeBy is empty.
bool TColouring::operator==(const TColouring& other) const
{
    return ColourBy == other.ColourBy && SameQuantityColouring(Quantity, other.Quantity) &&
           SizeBy == other.SizeBy && SmallestStep == other.SmallestStep && LargestStep == other.LargestStep &&
           AreaFollowsValue == other.AreaFollowsValue && SizeScale == other.SizeScale &&
           SizeInverted == other.SizeInverted;
}

bool IsMagnitude(std::string_view name, std::string_view unit)
{
    const auto lower = [](std::string_view text) {
        std::string lowered(text);
        for (char& c : lowered)
            c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        return lowered;
    };
    const std::string lowUnit = lower(unit);
    // The unit must be "mag" itself or start with "mag(", as "mag(AB)" does, so "mags" does not
    // count as a unit; in the name, "mag" may stand anywhere.
    return lowUnit == "mag" || lowUnit.starts_with("mag(") || lower(name).find("mag") != std::string::npos;
}

// A person's choice wins whenever there is one, including an explicit false for a magnitude; the
// quantity decides only while SizeInverted is empty.
bool SizesInverted(const TColouring& colouring, std::string_view name, std::string_view unit)
{
    return colouring.SizeInverted.value_or(IsMagnitude(name, unit));
}

std::vector<TOfferedQuantity> SetQuantitiesOffered()
{
    std::vector<TOfferedQuantity> offered;
    for (const TSetQuantity quantity : SetQuantities)
        offered.push_back({std::string(SetQuantityKey(quantity)), std::string(SetQuantityName(quantity)), {}});
    return offered;
}

// A column named as a set quantity's key could not be reached through QuantityByKey, which tries
// the set quantities first, so offering it would select something else.
std::vector<TOfferedQuantity> QuantitiesOffered(const GalaxyAttributes& table)
{
    std::vector<TOfferedQuantity> offered = SetQuantitiesOffered();
    for (std::size_t column = 0; column < table.ColumnCount(); ++column)
        if (IsNumberColumn(table, column) && !ParseSetQuantityKey(table.Column(column).Name))
            offered.push_back({table.Column(column).Name, table.Column(column).Name, table.Column(column).Unit});
    return offered;
}

std::optional<TQuantityValues> QuantityByKey(const GalaxySet& set, const GalaxyAttributes& table,
                                             std::string_view key)
{
    if (const std::optional<TSetQuantity> quantity = ParseSetQuantityKey(key))
        return SetQuantityValues(set, *quantity);
    std::optional<std::size_t> found;
    // The exact pass runs over all columns before letter case is ignored. With columns "bmag" and
    // "Bmag", the key "Bmag" finds the second, while "BMAG" finds the first.
    for (std::size_t column = 0; column < table.ColumnCount() && !found; ++column)
        if (IsNumberColumn(table, column) && table.Column(column).Name == key)
            found = column;
    for (std::size_t column = 0; column < table.ColumnCount() && !found; ++column)
        if (IsNumberColumn(table, column) && SameLetters(table.Column(column).Name, key))
            found = column;
    if (!found)
        return std::nullopt;
    // Capped by the table's galaxy rows so that no cell is asked for beyond them; a negative count
    // gives an empty list.
    const int galaxies = std::clamp<int>(set.GalaxyCount, 0, int(table.RowOfGalaxy.size()));
    std::vector<std::optional<double>> values;
    values.reserve(std::size_t(galaxies));
    for (int galaxy = 0; galaxy < galaxies; ++galaxy) {
        const TableCell& cell = table.Cell(galaxy, *found);
        // A missing cell must become nothing, as its Number would otherwise be coloured and sized
        // like a real value.
        values.push_back(cell.Missing ? std::nullopt : std::optional<double>(cell.Number));
    }
    const TableColumn& column = table.Column(*found);
    // The quantity carries the column's own spelling of its name, whatever letter case the key
    // had.
    return ColumnQuantity(column.Name, column.Unit, std::move(values));
}

// Empty attributes have no columns, so only the keys of set quantities can be found.
std::optional<TQuantityValues> QuantityByKey(const GalaxySet& set, std::string_view key)
{
    return QuantityByKey(set, GalaxyAttributes(), key);
}

TGalaxyLooks GalaxyLooks(const GalaxySet& set, const TColouring& colouring)
{
    return GalaxyLooks(set, GalaxyAttributes(), colouring);
}

// Colouring and sizing are worked out separately, so sizes can follow a quantity while the file
// colours stay. The looks are built in a local value, so a failure in either half throws without
// handing back a partial result.
TGalaxyLooks GalaxyLooks(const GalaxySet& set, const GalaxyAttributes& table, const TColouring& colouring)
{
    TGalaxyLooks looks;
    if (colouring.ColourBy == ClassColoursKey) {
        if (set.LegendCount <= 0)
            Fail("This set has no legend, so its galaxies have no classes to colour by.");
        // The galaxies' colours and the legend's must come from the same source, since the table
        // and the set's legend number their classes differently.
        if (!table.LegendRowOfGalaxy.empty()) {
            const TClassValues classes = TableClasses(table, set.GalaxyCount);
            looks.Colours = ClassColours(classes.Values, colouring.Quantity.Missing);
            looks.LegendColours = TableLegendColours(table, set.LegendCount);
        } else {
            const TClassValues classes = SetLegendClasses(set);
            looks.Colours = ClassColours(classes.Values, colouring.Quantity.Missing);
            looks.LegendColours = LegendClassColours(set);
        }
    } else if (!colouring.IsFileColours()) {
        const TQuantityValues quantity =
            OfferedQuantity(set, table, colouring.ColourBy, "Colour by", "--colour-by");
        // ParseColourRangeOption checks a range against the linear scale only, so it is checked
        // here against the scale actually chosen.
        if (colouring.Quantity.TypedRange) {
            const std::string problem =
                RangeProblem(*colouring.Quantity.TypedRange, colouring.Quantity.Scale);
            if (!problem.empty())
                Fail("The colour range does not suit the " +
                     std::string(ValueScaleName(colouring.Quantity.Scale)) + " scale: " + problem);
        }
        looks.Colours = QuantityColours(colouring.Quantity, quantity.Values);
        looks.Note = NoColourNote(quantity, colouring.Quantity);
        // Without a range there is no bar; Colours is filled all the same.
        if (const std::optional<TValueRange> range = ColouringRange(colouring.Quantity, quantity.Values))
            looks.Bar = TColourBar{quantity.Name,
                                   quantity.Unit,
                                   colouring.Quantity.Map,
                                   colouring.Quantity.Flipped,
                                   colouring.Quantity.Scale,
                                   *range};
    }
    if (!colouring.SizeBy.empty()) {
        // Refused before the lookup, which would otherwise accept a numeric column that happens to
        // be named "file" or "class".
        if (colouring.SizeBy == FileColoursKey || colouring.SizeBy == ClassColoursKey)
            Fail("Size by takes a quantity, not \"" + colouring.SizeBy + "\".");
        TQuantityValues quantity = OfferedQuantity(set, table, colouring.SizeBy, "Size by", "--size-by");
        looks.SizeRange = DataRange(quantity.Values, colouring.SizeScale);
        // When no value can be placed on the scale, SizeKey stays empty, though SizeValues is
        // still filled below.
        if (looks.SizeRange) {
            TQuantitySizing sizing;
            sizing.SmallestDiameter = SphereSizeForStep(colouring.SmallestStep);
            sizing.LargestDiameter = SphereSizeForStep(colouring.LargestStep);
            sizing.AreaFollowsValue = colouring.AreaFollowsValue;
            sizing.Scale = colouring.SizeScale;
            // The range found in the data is fixed in the sizing, so the key carries the same
            // range as SizeRange.
            sizing.TypedRange = looks.SizeRange;
            sizing.Inverted = SizesInverted(colouring, quantity.Name, quantity.Unit);
            looks.SizeKey = TSizeKey{quantity.Name, quantity.Unit, sizing};
        }
        // Moved out last, because the range above is still read from these values.
        looks.SizeValues = std::move(quantity.Values);
    }
    return looks;
}

TColourMap ParseColourMapOption(std::string_view text)
{
    if (const std::optional<TColourMap> map = ParseColourMapName(text))
        return *map;
    std::string names;
    for (const TColourMap map : ColourMaps)
        names += (names.empty() ? "" : ", ") + std::string(ColourMapName(map));
    Fail("--colour-map takes " + names + ", not \"" + std::string(text) + "\"");
}

// Text that does not parse and a range that parses but is unusable get separate messages, the
// second carrying RangeProblem's reason.
TValueRange ParseColourRangeOption(std::string_view text)
{
    const std::optional<TValueRange> range = ParseValueRange(text);
    if (!range)
        Fail("--colour-range takes MIN:MAX (two numbers, \".\" as the decimal point), not \"" +
             std::string(text) + "\"");
    if (const std::string problem = RangeProblem(*range, TValueScale::Linear); !problem.empty())
        Fail("--colour-range \"" + std::string(text) + "\": " + problem);
    return *range;
}

TValueScale ParseColourScaleOption(std::string_view text)
{
    if (const std::optional<TValueScale> scale = ParseValueScaleName(text))
        return *scale;
    Fail("--colour-scale takes linear, log or sqrt, not \"" + std::string(text) + "\"");
}
