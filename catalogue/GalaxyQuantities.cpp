// The quantities of a set's galaxies from the records as read.
#include "catalogue/GalaxyQuantities.h"

#include "catalogue/DistanceUnits.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

struct TQuantityText {
    TSetQuantity Quantity;
    std::string_view Key;
    std::string_view Name;
};

// TextOf uses the enumerator's value as the index here, so the rows must stand in the enumerators'
// order; a new quantity needs its row at the matching place.
constexpr TQuantityText QuantityTexts[] = {
    {TSetQuantity::Distance, "distance", "Distance"},
    {TSetQuantity::RightAscension, "ra", "Right ascension"},
    {TSetQuantity::Declination, "dec", "Declination"},
    {TSetQuantity::GalacticLongitude, "glon", "Galactic longitude"},
    {TSetQuantity::GalacticLatitude, "glat", "Galactic latitude"},
    {TSetQuantity::SupergalacticLongitude, "sgl", "Supergalactic longitude"},
    {TSetQuantity::SupergalacticLatitude, "sgb", "Supergalactic latitude"},
};

// No range check: quantity must have a row in the table.
const TQuantityText& TextOf(TSetQuantity quantity)
{
    return QuantityTexts[std::size_t(quantity)];
}

// Turns NaN and the infinities into an empty value, so that later steps see a missing number
// instead of a number that spoils ranges and sums.
std::optional<double> Finite(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

double ValueOf(const GalaxySet& set, TSetQuantity quantity, const TRecordAsRead& record)
{
    // Equal units skip the conversion because ConvertDistance goes through parsecs even then, and
    // would turn 1 ly into 0.9999999999999999.
    if (quantity == TSetQuantity::Distance)
        return set.DataUnit == set.DisplayUnit
                   ? record.Distance
                   : ConvertDistance(record.Distance, set.DataUnit, set.DisplayUnit);
    const TGalaxyDirections directions = GalaxyDirections(set.DataSystem, record, set.Frame);
    switch (quantity) {
    case TSetQuantity::RightAscension:
        return directions.RightAscensionHours;
    case TSetQuantity::Declination:
        return directions.Declination;
    case TSetQuantity::GalacticLongitude:
        return directions.GalacticDirection.Longitude;
    case TSetQuantity::GalacticLatitude:
        return directions.GalacticDirection.Latitude;
    case TSetQuantity::SupergalacticLongitude:
        return directions.SupergalacticDirection.Longitude;
    // Shares the default branch so that every path returns a value.
    case TSetQuantity::SupergalacticLatitude:
    default:
        return directions.SupergalacticDirection.Latitude;
    }
}

std::string UnitOf(const GalaxySet& set, TSetQuantity quantity)
{
    switch (quantity) {
    case TSetQuantity::Distance:
        return DistanceUnitName(set.DisplayUnit);
    case TSetQuantity::RightAscension:
        return std::string("h");
    default:
        return std::string("deg");
    }
}

} // namespace

std::string_view SetQuantityKey(TSetQuantity quantity)
{
    return TextOf(quantity).Key;
}

std::string_view SetQuantityName(TSetQuantity quantity)
{
    return TextOf(quantity).Name;
}

// Exact, case-sensitive comparison: "ra" is found, "RA" gives nullopt.
std::optional<TSetQuantity> ParseSetQuantityKey(std::string_view key)
{
    for (const TQuantityText& text : QuantityTexts)
        if (text.Key == key)
            return text.Quantity;
    return std::nullopt;
}

TGalaxyDirections GalaxyDirections(CoordinateSystem dataSystem, const TRecordAsRead& record, CelestialFrame frame)
{
    // A system beyond the three known ones is read as equatorial, so its first angle counts as
    // hours.
    const CoordinateSystem system = dataSystem > Supergalactic ? Equatorial : dataSystem;
    // Right ascension is recorded in hours, 15 degrees each: 6 h becomes 90 degrees. The other
    // systems' longitudes are in degrees already.
    const Direction asRead{system == Equatorial ? record.FirstAngle * 15 : record.FirstAngle, record.SecondAngle};
    const Direction equatorial = ConvertDirection(frame, system, Equatorial, asRead);
    // Equatorial hours are handed back as read, since multiplying by 15 and dividing again could
    // change the last bit. Supergalactic longitudes carry no display offset here.
    return {system == Equatorial ? record.FirstAngle : equatorial.Longitude / 15, equatorial.Latitude,
            ConvertDirection(frame, system, Galactic, asRead), ConvertDirection(frame, system, Supergalactic, asRead)};
}

TQuantityValues SetQuantityValues(const GalaxySet& set, TSetQuantity quantity)
{
    const TQuantityText& text = TextOf(quantity);
    TQuantityValues result{std::string(text.Key), std::string(text.Name), UnitOf(set, quantity), {}};
    // The count is held within the capacity, so a negative or oversized one cannot lead the loop
    // outside the records.
    const int count = std::clamp<std::int32_t>(set.GalaxyCount, 0, GalaxyCapacity);
    result.Values.reserve(std::size_t(count));
    // One entry per galaxy, empty where the value is not finite, so that index i still means
    // galaxy i.
    for (int i = 0; i < count; ++i)
        result.Values.push_back(Finite(ValueOf(set, quantity, set.RecordsAsRead[std::size_t(i)])));
    return result;
}

// Applies the same rule as Finite to values that arrive ready-made; the column's name serves as
// its key as well.
TQuantityValues ColumnQuantity(std::string name, std::string unit, std::vector<std::optional<double>> values)
{
    for (std::optional<double>& value : values)
        if (value && !std::isfinite(*value))
            value.reset();
    // Copied before name is moved from in the return.
    std::string key = name;
    return {std::move(key), std::move(name), std::move(unit), std::move(values)};
}

TClassValues SetLegendClasses(const GalaxySet& set)
{
    // Resolves the default index on both sides of the match: if the set's default colour is 4, a
    // galaxy marked default belongs to a legend row with colour 4, and the reverse.
    const auto drawn = [&set](PaletteIndex colour) {
        return colour == DefaultPaletteIndex ? set.DefaultColour : colour;
    };
    TClassValues classes{"Class", {}, {}};
    const int rows = std::clamp<std::int32_t>(set.LegendCount, 0, GalaxyCapacity);
    // emplace leaves an existing entry alone, so of two rows with the same drawn colour the later
    // one keeps its name in Names but gets no galaxies.
    std::map<PaletteIndex, int> rowOfColour;
    for (int row = 0; row < rows; ++row) {
        classes.Names.push_back(set.LegendTexts[std::size_t(row)]);
        rowOfColour.emplace(drawn(set.LegendColours[std::size_t(row)]), row); // the first row keeps it
    }
    const int count = std::clamp<std::int32_t>(set.GalaxyCount, 0, GalaxyCapacity);
    classes.Values.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const auto row = rowOfColour.find(drawn(set.Colours[std::size_t(i)]));
        // A galaxy whose colour has no legend row stays without a class.
        classes.Values.push_back(row == rowOfColour.end() ? std::nullopt : std::optional<int>(row->second));
    }
    return classes;
}

// Numbers the classes by first appearance, not alphabetically: the cells "S", "E", empty, "S" give
// the names S, E and the values 0, 1, none, 0. Texts must match exactly to share a class.
TClassValues ColumnClasses(std::string name, const std::vector<std::optional<std::string>>& cells)
{
    TClassValues classes{std::move(name), {}, {}};
    std::map<std::string, int> classOfText;
    classes.Values.reserve(cells.size());
    for (const std::optional<std::string>& cell : cells) {
        if (!cell || cell->empty()) {
            // An empty entry keeps the values aligned with the cells.
            classes.Values.push_back(std::nullopt);
            continue;
        }
        // The size before the insertion is the index the new name takes in Names; for a known text
        // emplace changes nothing and place leads to its earlier number.
        const auto [place, added] = classOfText.emplace(*cell, int(classes.Names.size()));
        if (added)
            classes.Names.push_back(*cell);
        classes.Values.push_back(place->second);
    }
    return classes;
}
