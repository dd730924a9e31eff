// A quantity turned into one colour and one sphere size per galaxy: the choices a user makes (map,
// flip, scale, range, what happens to values outside the range and to missing ones) applied to a
// quantity's values. Plain C++, no state; the caller hands the results to the scene objects.
#pragma once

#include "colour/ColourMaps.h"
#include "colour/ValueScale.h"

#include <optional>
#include <span>
#include <vector>

enum class TOutsideRange : std::uint8_t { Clamp, Hide }; // Clamp: the nearer end's colour
enum class TMissingValues : std::uint8_t { Grey, Hide }; // Grey: MissingValueColour

struct TQuantityColouring {
    TColourMap Map = TColourMap::Viridis;
    bool Flipped = false;
    TValueScale Scale = TValueScale::Linear;
    std::optional<TValueRange> TypedRange; // nothing: the range of the data
    TOutsideRange Outside = TOutsideRange::Clamp;
    TMissingValues Missing = TMissingValues::Grey;
};

// The range in force: the typed one, or else the data's under the scale. Nothing when there is no
// typed range and the scale can place none of the values. A typed range is used as given; check
// it with RangeProblem when it is typed.
std::optional<TValueRange> ColouringRange(const TQuantityColouring& colouring,
                                          std::span<const std::optional<double>> values);

// One entry per value: its colour, or nothing where the galaxy is to be hidden. A value the scale
// cannot place (missing, not finite, not positive on a log scale) is missing.
std::vector<std::optional<TAlphaColor>> QuantityColours(const TQuantityColouring& colouring,
                                                        std::span<const std::optional<double>> values);

// Colouring by class: class k in ClassColour(k); a galaxy in no class grey or hidden.
std::vector<std::optional<TAlphaColor>> ClassColours(std::span<const std::optional<int>> classes,
                                                     TMissingValues missing = TMissingValues::Grey);

// Size By: a quantity mapped onto sphere diameters between two sizes (scene units, the sizes of the
// two size steps the user picks). With AreaFollowsValue (the default) a sphere's area grows in step
// with the value's place along the range, so its diameter with the place's square root; otherwise
// the diameter itself does. Inverted, the range's low end is the largest sphere and its high end
// the smallest (magnitudes: the brightest galaxy the biggest).
struct TQuantitySizing {
    float SmallestDiameter = 0;
    float LargestDiameter = 0;
    bool AreaFollowsValue = true;
    TValueScale Scale = TValueScale::Linear;
    std::optional<TValueRange> TypedRange; // nothing: the range of the data
    bool Inverted = false;
};

// The diameter for a place 0..1 along the range (outside: the nearer end).
float SizedDiameter(const TQuantitySizing& sizing, double place);

// One entry per value: its diameter, values outside the range taking the nearer end's; nothing for
// a missing value (the caller keeps the galaxy's step size).
std::vector<std::optional<float>> QuantityDiameters(const TQuantitySizing& sizing,
                                                    std::span<const std::optional<double>> values);
