// A quantity's values turned into per-galaxy colours and sphere diameters.
#include "colour/QuantityColouring.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using TColours = std::vector<std::optional<TAlphaColor>>;
// Diameters are floats of about 0.5 to 2.5, where one rounding step is at most about 2.4e-7.
constexpr float DiameterTolerance = 1e-6f; // scene units

// Expected colours are given as places along the map, so these tests check how a value becomes a
// place and do not depend on the table's numbers.
TAlphaColor Viridis(double place)
{
    return ColourMapColour(TColourMap::Viridis, place);
}

TEST(QuantityColouring, TheDataRangeRunsFromTheMapsLowEndToItsHighEnd)
{
    const std::vector<std::optional<double>> distances = {40.0, 10.0, 25.0, 70.0};
    TQuantityColouring colouring;
    // Without a typed range the smallest and largest values set the ends. Over 10 to 70, 40 lands
    // at (40 - 10) / 60 = 0.5 and 25 at 0.25.
    EXPECT_EQ(ColouringRange(colouring, distances), (TValueRange{10, 70}));
    EXPECT_EQ(QuantityColours(colouring, distances),
              (TColours{Viridis(0.5), Viridis(0), Viridis(0.25), Viridis(1)}));

    colouring.Flipped = true;
    colouring.Map = TColourMap::Magma;
    const TColours flipped = QuantityColours(colouring, distances);
    // Index 1 holds the smallest value, 10. Flipped, it takes the colour at the map's high end,
    // and the largest value, 70, the one at the low end.
    EXPECT_EQ(flipped[1], ColourMapColour(TColourMap::Magma, 1));
    EXPECT_EQ(flipped[3], ColourMapColour(TColourMap::Magma, 0));
}

TEST(QuantityColouring, ValuesOutsideATypedRangeAreClampedOrHidden)
{
    const std::vector<std::optional<double>> values = {-5.0, 0.0, 50.0, 100.0, 150.0};
    TQuantityColouring colouring;
    // A typed range replaces the one from the data, so -5 and 150 now lie outside it. Clamping
    // gives them the colours of the nearer ends.
    colouring.TypedRange = TValueRange{0, 100};
    EXPECT_EQ(QuantityColours(colouring, values),
              (TColours{Viridis(0), Viridis(0), Viridis(0.5), Viridis(1), Viridis(1)}));
    colouring.Outside = TOutsideRange::Hide;
    // The ends themselves belong to the range: 0 and 100 keep their colours, and only the values
    // beyond them are hidden.
    EXPECT_EQ(QuantityColours(colouring, values),
              (TColours{std::nullopt, Viridis(0), Viridis(0.5), Viridis(1), std::nullopt}));
}

TEST(QuantityColouring, MissingValuesAreGreyOrHidden)
{
    // Zero and a negative value have no place on a log scale: missing too, and outside the data range.
    const std::vector<std::optional<double>> values = {1.0, std::nullopt, 0.0, -3.0, std::nan(""), 100.0};
    TQuantityColouring colouring;
    colouring.Scale = TValueScale::Log;
    // Only 1 and 100 are usable. If 0 or -3 entered the range, its low end would have no
    // logarithm.
    EXPECT_EQ(ColouringRange(colouring, values), (TValueRange{1, 100}));
    const TAlphaColor grey = MissingValueColour;
    EXPECT_EQ(QuantityColours(colouring, values), (TColours{Viridis(0), grey, grey, grey, grey, Viridis(1)}));
    colouring.Missing = TMissingValues::Hide;
    EXPECT_EQ(QuantityColours(colouring, values),
              (TColours{Viridis(0), std::nullopt, std::nullopt, std::nullopt, std::nullopt, Viridis(1)}));

    // With no value at all there is no range to place anything in, and every galaxy is simply
    // treated as missing.
    const std::vector<std::optional<double>> none = {std::nullopt, std::nullopt};
    colouring.Missing = TMissingValues::Grey;
    EXPECT_EQ(QuantityColours(colouring, none), (TColours{grey, grey}));
}

// The range 3 to 3 has no width, and (3 - 3) / 0 is not a number; the middle place 0.5 is used
// instead.
TEST(QuantityColouring, OneValueForAllTakesTheMapsMiddle)
{
    const std::vector<std::optional<double>> values = {3.0, 3.0};
    EXPECT_EQ(QuantityColours(TQuantityColouring(), values), (TColours{Viridis(0.5), Viridis(0.5)}));
}

TEST(QuantityColouring, ClassesTakeThePalettesColoursAndGalaxiesInNoneAreGreyOrHidden)
{
    // The class number is the index into the palette, so both galaxies of class 0 get the same
    // colour and the unused class 1 does not shift class 2.
    const std::vector<std::optional<int>> classes = {0, 2, std::nullopt, 0};
    EXPECT_EQ(ClassColours(classes),
              (TColours{ClassColour(0), ClassColour(2), MissingValueColour, ClassColour(0)}));
    EXPECT_EQ(ClassColours(classes, TMissingValues::Hide),
              (TColours{ClassColour(0), ClassColour(2), std::nullopt, ClassColour(0)}));
}

TEST(QuantitySizing, AreaFollowsTheValueBetweenTheTwoSizes)
{
    TQuantitySizing sizing;
    sizing.SmallestDiameter = 0.5f;
    sizing.LargestDiameter = 2.5f;
    const std::vector<std::optional<double>> values = {0.0, 50.0, 100.0, std::nullopt};
    const std::vector<std::optional<float>> diameters = QuantityDiameters(sizing, values);
    // Fatal on purpose: the lines below index into the vector.
    ASSERT_EQ(diameters.size(), 4u);
    EXPECT_NEAR(*diameters[0], 0.5f, DiameterTolerance);
    // The squared diameter is what grows evenly: 0.25 + 0.5 * (6.25 - 0.25) = 3.25, so the
    // diameter is about 1.80 and not the 1.5 halfway between the sizes.
    EXPECT_NEAR(*diameters[1], std::sqrt((0.25f + 6.25f) / 2), DiameterTolerance); // half the area between
    EXPECT_NEAR(*diameters[2], 2.5f, DiameterTolerance);
    // A missing value gets no diameter, so the caller has to choose a size for such a galaxy.
    EXPECT_EQ(diameters[3], std::nullopt);
    // Twice the value above the low end, twice the added area.
    const float area1 = *diameters[1] * *diameters[1] - 0.25f;
    const float area2 = *diameters[2] * *diameters[2] - 0.25f;
    // A wider tolerance than above, because squaring enlarges the float rounding error.
    EXPECT_NEAR(area2, 2 * area1, 1e-5f);

    sizing.AreaFollowsValue = false;
    // Now the diameter itself grows evenly: 0.5 + 0.5 * (2.5 - 0.5) = 1.5.
    EXPECT_NEAR(SizedDiameter(sizing, 0.5), 1.5f, DiameterTolerance);
    // The values 50 and 100 are now beyond the high end, so both get the largest diameter.
    sizing.TypedRange = TValueRange{0, 10};
    const std::vector<std::optional<float>> clamped = QuantityDiameters(sizing, values);
    EXPECT_NEAR(*clamped[1], 2.5f, DiameterTolerance); // outside: the nearer end
    // SizedDiameter takes a place, not a value, and clamps it too: -1 counts as 0.
    EXPECT_NEAR(SizedDiameter(sizing, -1), 0.5f, DiameterTolerance);
}

} // namespace
