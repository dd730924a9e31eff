// The colour maps' published values, the places along a map, the cut of maps that fade to black,
// and the class palette.
#include "colour/ColourMaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Three entries sampled from each table, at the start, at index 128 and at the end. A table that
// is reversed, shifted or mixed up with another map fails at least one of them.
struct TPublishedEntries {
    TColourMap Map;
    TMapEntry First;
    TMapEntry Middle; // entry 128
    TMapEntry Last;
};

// Inferno and Magma share their first entry, so only the middle and last ones tell these two
// apart.
const TPublishedEntries Published[] = {
    {TColourMap::Viridis,
     {0.267004f, 0.004874f, 0.329415f},
     {0.127568f, 0.566949f, 0.550556f},
     {0.993248f, 0.906157f, 0.143936f}},
    {TColourMap::Cividis,
     {0.000000f, 0.135112f, 0.304751f},
     {0.488697f, 0.485318f, 0.471008f},
     {0.995737f, 0.909344f, 0.217772f}},
    {TColourMap::Inferno,
     {0.001462f, 0.000466f, 0.013866f},
     {0.735683f, 0.215906f, 0.330245f},
     {0.988362f, 0.998364f, 0.644924f}},
    {TColourMap::Magma,
     {0.001462f, 0.000466f, 0.013866f},
     {0.716387f, 0.214982f, 0.475290f},
     {0.987053f, 0.991438f, 0.749504f}},
    {TColourMap::Plasma,
     {0.050383f, 0.029803f, 0.527975f},
     {0.798216f, 0.280197f, 0.469538f},
     {0.940015f, 0.975158f, 0.131326f}},
};

// Exact equality is right here: both sides are float constants that went through no arithmetic.
void ExpectEntry(const TMapEntry& actual, const TMapEntry& expected)
{
    EXPECT_EQ(actual.R, expected.R);
    EXPECT_EQ(actual.G, expected.G);
    EXPECT_EQ(actual.B, expected.B);
}

// Packs an entry as an opaque 0xAARRGGBB colour, rounding each channel to the nearest byte. The
// first Viridis entry gives 68, 1 and 84, that is 0xFF440154. The tests expect the same rounding
// from ColourMapColour, where truncating would be off by one for many entries.
TAlphaColor Bytes(const TMapEntry& entry)
{
    const auto byte = [](float value) { return TAlphaColor(std::lround(value * 255.0f)); };
    return 0xFF000000u | byte(entry.R) << 16 | byte(entry.G) << 8 | byte(entry.B);
}

// Undoes the sRGB encoding of the byte at the given shift: 16 for red, 8 for green, 0 for blue.
// Bytes up to 10 lie on the linear part (10 / 255 = 0.039), larger ones on the power curve.
double Channel(TAlphaColor colour, int shift)
{
    const double value = double((colour >> shift) & 0xFF) / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// Relative luminance (sRGB): how bright a colour looks on the black background.
double Luminance(TAlphaColor colour)
{
    return 0.2126 * Channel(colour, 16) + 0.7152 * Channel(colour, 8) + 0.0722 * Channel(colour, 0);
}

// Goes through the packed bytes so that table entries and shown colours are compared after the
// same rounding.
double Luminance(const TMapEntry& entry)
{
    return Luminance(Bytes(entry));
}

TEST(ColourMaps, TablesHoldThePublishedValues)
{
    // Fails when a map is added to ColourMaps without its published values here.
    ASSERT_EQ(std::size(Published), std::size(ColourMaps));
    for (const TPublishedEntries& published : Published) {
        SCOPED_TRACE(std::string(ColourMapName(published.Map)));
        const TColourMapTable& table = ColourMapTable(published.Map);
        ExpectEntry(table.front(), published.First);
        ExpectEntry(table[128], published.Middle);
        ExpectEntry(table.back(), published.Last);
    }
}

TEST(ColourMaps, NamesAreTheOnesACommandLineTakes)
{
    // In the order of ColourMaps. Names match exactly and in lower case; anything else, the empty
    // text included, gives no map rather than a default one.
    const char* names[] = {"viridis", "cividis", "inferno", "magma", "plasma"};
    for (std::size_t i = 0; i < std::size(ColourMaps); ++i) {
        EXPECT_EQ(ColourMapName(ColourMaps[i]), names[i]);
        EXPECT_EQ(ParseColourMapName(names[i]), ColourMaps[i]);
    }
    EXPECT_EQ(ParseColourMapName("Viridis"), std::nullopt);
    EXPECT_EQ(ParseColourMapName("jet"), std::nullopt);
    EXPECT_EQ(ParseColourMapName(""), std::nullopt);
}

TEST(ColourMaps, PlacesRunFromTheShownLowEndToTheHighEndAndFlipSwapsThem)
{
    for (const TColourMap map : ColourMaps) {
        SCOPED_TRACE(std::string(ColourMapName(map)));
        const TColourMapTable& table = ColourMapTable(map);
        // Place 0 is the first shown entry, which for a map with a cut low end is not the first of
        // its table.
        const TAlphaColor low = Bytes(table[std::size_t(FirstShownEntry(map))]);
        const TAlphaColor high = Bytes(table.back());
        EXPECT_EQ(ColourMapColour(map, 0), low);
        EXPECT_EQ(ColourMapColour(map, 1), high);
        EXPECT_EQ(ColourMapColour(map, 0, true), high);
        EXPECT_EQ(ColourMapColour(map, 1, true), low);
        EXPECT_EQ(ColourMapColour(map, -3), low); // outside: the nearer end
        EXPECT_EQ(ColourMapColour(map, 7), high);
        // A NaN compares false with both bounds, so a plain clamp would let it through to the
        // table index.
        EXPECT_EQ(ColourMapColour(map, std::nan("")), low);
        // Flipping mirrors the place: 0.3 flipped is 1 - 0.3 = 0.7.
        EXPECT_EQ(ColourMapColour(map, 0.3, true), ColourMapColour(map, 0.7));
    }
    // Without a cut, place k/255 is table entry k.
    EXPECT_EQ(ColourMapColour(TColourMap::Viridis, 128.0 / 255.0), Bytes(ViridisTable[128]));
}

TEST(ColourMaps, LowEndsAreCutWhereTheyBecomeAsBrightAsViridisLowEnd)
{
    // The first Viridis entry sets the limit for all maps, so Viridis itself loses nothing.
    const double darkestShown = Luminance(ViridisTable.front());
    for (const TColourMap map : ColourMaps) {
        SCOPED_TRACE(std::string(ColourMapName(map)));
        const int first = FirstShownEntry(map);
        // With the check on the entry before it, this pins the cut from both sides: the first
        // shown entry is bright enough, and the one just below is too dark.
        EXPECT_GE(Luminance(ColourMapColour(map, 0)), darkestShown);
        if (first > 0) { // and no deeper than needed
            EXPECT_LT(Luminance(ColourMapTable(map)[std::size_t(first - 1)]), darkestShown);
        }
    }
    EXPECT_EQ(FirstShownEntry(TColourMap::Viridis), 0);
    EXPECT_GT(FirstShownEntry(TColourMap::Inferno), 32); // the maps that fade to black
    EXPECT_GT(FirstShownEntry(TColourMap::Magma), 32);
}

TEST(ColourMaps, ClassPaletteStartsWithOkabeItoAndStaysDistinctAndVisible)
{
    // The palette's black is not among them; with a luminance of 0 it would vanish on the
    // background and fail the check below.
    const TAlphaColor okabeIto[] = {0xFFE69F00, 0xFF56B4E9, 0xFF009E73, 0xFFF0E442,
                                    0xFF0072B2, 0xFFD55E00, 0xFFCC79A7};
    for (std::size_t i = 0; i < std::size(okabeIto); ++i)
        EXPECT_EQ(ClassColour(int(i)), okabeIto[i]);
    std::set<TAlphaColor> seen;
    // Goes well past the seven fixed colours, so the ones that follow them are checked as well.
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const TAlphaColor colour = ClassColour(i);
        EXPECT_EQ(colour >> 24, 0xFFu);
        // insert reports false for a colour already seen, which catches a repeat anywhere among
        // the 40.
        EXPECT_TRUE(seen.insert(colour).second);
        EXPECT_NE(colour, MissingValueColour);
        EXPECT_GT(Luminance(colour), 0.04); // reads on the black background
    }
    // A negative class number falls back to the first colour.
    EXPECT_EQ(ClassColour(-1), ClassColour(0));
}

} // namespace
