// A colouring's looks for a set, and the command line's colouring values.
#include "viewer/model/Colouring.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(const std::string& message)
{
    throw std::runtime_error(message);
}

bool SameQuantityColouring(const TQuantityColouring& a, const TQuantityColouring& b)
{
    return a.Map == b.Map && a.Flipped == b.Flipped && a.Scale == b.Scale && a.TypedRange == b.TypedRange &&
           a.Outside == b.Outside && a.Missing == b.Missing;
}

// One colour per legend row: the class colour of the first row drawn in the row's file colour.
std::vector<TAlphaColor> LegendClassColours(const GalaxySet& set)
{
    const auto drawn = [&set](PaletteIndex colour) {
        return colour == DefaultPaletteIndex ? set.DefaultColour : colour;
    };
    std::map<PaletteIndex, int> rowOfColour;
    std::vector<TAlphaColor> colours;
    const int rows = std::clamp<std::int32_t>(set.LegendCount, 0, GalaxyCapacity);
    for (int row = 0; row < rows; ++row) {
        const int first = rowOfColour.emplace(drawn(set.LegendColours[std::size_t(row)]), row).first->second;
        colours.push_back(ClassColour(first));
    }
    return colours;
}

// The quantity for key, or a message that names what the set offers instead.
TQuantityValues OfferedQuantity(const GalaxySet& set, std::string_view key, std::string_view what)
{
    if (std::optional<TQuantityValues> quantity = QuantityByKey(set, key))
        return std::move(*quantity);
    std::string keys;
    for (const TOfferedQuantity& offered : SetQuantitiesOffered())
        keys += (keys.empty() ? "" : ", ") + offered.Key;
    Fail(std::string(what) + " \"" + std::string(key) + "\" is not a quantity of this set; it offers " +
         keys + ".");
}

} // namespace

bool TColouring::operator==(const TColouring& other) const
{
    return ColourBy == other.ColourBy && SameQuantityColouring(Quantity, other.Quantity) &&
           SizeBy == other.SizeBy && SmallestStep == other.SmallestStep && LargestStep == other.LargestStep &&
           AreaFollowsValue == other.AreaFollowsValue && SizeScale == other.SizeScale;
}

std::vector<TOfferedQuantity> SetQuantitiesOffered()
{
    std::vector<TOfferedQuantity> offered;
    for (const TSetQuantity quantity : SetQuantities)
        offered.push_back({std::string(SetQuantityKey(quantity)), std::string(SetQuantityName(quantity))});
    return offered;
}

std::optional<TQuantityValues> QuantityByKey(const GalaxySet& set, std::string_view key)
{
    if (const std::optional<TSetQuantity> quantity = ParseSetQuantityKey(key))
        return SetQuantityValues(set, *quantity);
    return std::nullopt;
}

TGalaxyLooks GalaxyLooks(const GalaxySet& set, const TColouring& colouring)
{
    TGalaxyLooks looks;
    if (colouring.ColourBy == ClassColoursKey) {
        if (set.LegendCount <= 0)
            Fail("This set has no legend, so its galaxies have no classes to colour by.");
        const TClassValues classes = SetLegendClasses(set);
        looks.Colours = ClassColours(classes.Values, colouring.Quantity.Missing);
        looks.LegendColours = LegendClassColours(set);
    } else if (!colouring.IsFileColours()) {
        const TQuantityValues quantity = OfferedQuantity(set, colouring.ColourBy, "Colour by");
        if (colouring.Quantity.TypedRange) {
            const std::string problem =
                RangeProblem(*colouring.Quantity.TypedRange, colouring.Quantity.Scale);
            if (!problem.empty())
                Fail("The colour range does not suit the " +
                     std::string(ValueScaleName(colouring.Quantity.Scale)) + " scale: " + problem);
        }
        looks.Colours = QuantityColours(colouring.Quantity, quantity.Values);
        if (const std::optional<TValueRange> range = ColouringRange(colouring.Quantity, quantity.Values))
            looks.Bar = TColourBar{quantity.Name,
                                   quantity.Unit,
                                   colouring.Quantity.Map,
                                   colouring.Quantity.Flipped,
                                   colouring.Quantity.Scale,
                                   *range};
    }
    if (!colouring.SizeBy.empty()) {
        if (colouring.SizeBy == FileColoursKey || colouring.SizeBy == ClassColoursKey)
            Fail("Size by takes a quantity, not \"" + colouring.SizeBy + "\".");
        TQuantityValues quantity = OfferedQuantity(set, colouring.SizeBy, "Size by");
        looks.SizeRange = DataRange(quantity.Values, colouring.SizeScale);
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
