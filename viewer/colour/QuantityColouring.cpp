// Colours and diameters from a quantity's values.
#include "colour/QuantityColouring.h"

#include <algorithm>
#include <cmath>

namespace {

// Colours and diameters both get their range here, so they treat a typed range alike: it wins
// outright, and the values are not looked at.
std::optional<TValueRange> RangeInForce(const std::optional<TValueRange>& typed, TValueScale scale,
                                        std::span<const std::optional<double>> values)
{
    return typed ? typed : DataRange(values, scale);
}

// Rounding can put the range's own ends a hair outside it.
constexpr double PlaceSlack = 1e-12;

} // namespace

// QuantityColours takes its range from here too, so a caller passing the same values learns the
// very range the colours were made with.
std::optional<TValueRange> ColouringRange(const TQuantityColouring& colouring,
                                          std::span<const std::optional<double>> values)
{
    return RangeInForce(colouring.TypedRange, colouring.Scale, values);
}

std::vector<std::optional<TAlphaColor>> QuantityColours(const TQuantityColouring& colouring,
                                                        std::span<const std::optional<double>> values)
{
    const std::optional<TValueRange> range = ColouringRange(colouring, values);
    const std::optional<TAlphaColor> missing = colouring.Missing == TMissingValues::Grey
                                                   ? std::optional<TAlphaColor>(MissingValueColour)
                                                   : std::nullopt;
    std::vector<std::optional<TAlphaColor>> colours;
    colours.reserve(values.size());
    for (const std::optional<double>& value : values) {
        // Without a range no value can be placed, so every entry ends up as missing.
        const std::optional<double> place =
            value && range ? ScalePlace(colouring.Scale, *range, *value) : std::nullopt;
        if (!place || std::isnan(*place)) {
            colours.push_back(missing);
            continue;
        }
        // The slack matters only for hiding: a place of 1 + 1e-13 still counts as inside, while
        // 1.001 is outside.
        const bool outside = *place < -PlaceSlack || *place > 1 + PlaceSlack;
        // Places outside that are not hidden go on unclamped, as ColourMapColour itself moves them
        // to the nearer end.
        if (outside && colouring.Outside == TOutsideRange::Hide)
            colours.push_back(std::nullopt);
        else
            colours.push_back(ColourMapColour(colouring.Map, *place, colouring.Flipped));
    }
    return colours;
}

std::vector<std::optional<TAlphaColor>> ClassColours(std::span<const std::optional<int>> classes,
                                                     TMissingValues missing)
{
    std::vector<std::optional<TAlphaColor>> colours;
    colours.reserve(classes.size());
    for (const std::optional<int>& galaxyClass : classes) {
        // A negative class number gets class 0's colour, because ClassColour raises it to 0.
        if (galaxyClass)
            colours.push_back(ClassColour(*galaxyClass));
        else if (missing == TMissingValues::Grey)
            colours.push_back(MissingValueColour);
        else
            colours.push_back(std::nullopt);
    }
    return colours;
}

float SizedDiameter(const TQuantitySizing& sizing, double place)
{
    // NaN counts as the low end, which becomes the largest sphere when the sizing is inverted.
    const double along = std::isnan(place) ? 0.0 : std::clamp(place, 0.0, 1.0);
    const double share = sizing.Inverted ? 1.0 - along : along;
    const double smallest = sizing.SmallestDiameter;
    const double largest = sizing.LargestDiameter;
    if (!sizing.AreaFollowsValue)
        return float(smallest + share * (largest - smallest));
    // Squared diameters stand in for areas, as the constant factor cancels out. For diameters 1 to
    // 3, place 0.5 gives 1 + 0.5 * 8 = 5, so a diameter of about 2.24, where the linear rule above
    // gives 2.
    const double area = smallest * smallest + share * (largest * largest - smallest * smallest);
    // The floor at 0 keeps a rounding error from handing the root a negative number.
    return float(std::sqrt(std::max(area, 0.0)));
}

std::vector<std::optional<float>> QuantityDiameters(const TQuantitySizing& sizing,
                                                    std::span<const std::optional<double>> values)
{
    const std::optional<TValueRange> range = RangeInForce(sizing.TypedRange, sizing.Scale, values);
    std::vector<std::optional<float>> diameters;
    diameters.reserve(values.size());
    for (const std::optional<double>& value : values) {
        const std::optional<double> place =
            value && range ? ScalePlace(sizing.Scale, *range, *value) : std::nullopt;
        // Each value adds exactly one entry, an empty one included, so the results stay aligned
        // with the input by index.
        diameters.push_back(place ? std::optional<float>(SizedDiameter(sizing, *place)) : std::nullopt);
    }
    return diameters;
}
