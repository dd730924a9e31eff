// The maps read from their tables, and the class palette.
#include "colour/ColourMaps.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

struct TMapInfo {
    TColourMap Map;
    std::string_view Name;
    const TColourMapTable* Table;
    int FirstShown; // see FirstShownEntry; the test of the maps checks the brightness rule
};

const TMapInfo Maps[] = {
    {TColourMap::Viridis, "viridis", &ViridisTable, 0},
    {TColourMap::Cividis, "cividis", &CividisTable, 3},
    {TColourMap::Inferno, "inferno", &InfernoTable, 45},
    {TColourMap::Magma, "magma", &MagmaTable, 44},
    {TColourMap::Plasma, "plasma", &PlasmaTable, 0},
};

const TMapInfo& InfoOf(TColourMap map)
{
    return Maps[std::size_t(map)];
}

std::uint32_t Byte(float value)
{
    return std::uint32_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Okabe & Ito (2008) without black, then Paul Tol's muted scheme without its darkest indigo.
constexpr TAlphaColor ListedClassColours[ListedClassColourCount] = {
    0xFFE69F00, // orange
    0xFF56B4E9, // sky blue
    0xFF009E73, // bluish green
    0xFFF0E442, // yellow
    0xFF0072B2, // blue
    0xFFD55E00, // vermilion
    0xFFCC79A7, // reddish purple
    0xFFCC6677, // rose
    0xFFDDCC77, // sand
    0xFF117733, // green
    0xFF88CCEE, // cyan
    0xFF882255, // wine
    0xFF44AA99, // teal
    0xFF999933, // olive
    0xFFAA4499, // purple
};

} // namespace

std::string_view ColourMapName(TColourMap map)
{
    return InfoOf(map).Name;
}

std::optional<TColourMap> ParseColourMapName(std::string_view name)
{
    for (const TMapInfo& info : Maps)
        if (info.Name == name)
            return info.Map;
    return std::nullopt;
}

const TColourMapTable& ColourMapTable(TColourMap map)
{
    return *InfoOf(map).Table;
}

int FirstShownEntry(TColourMap map)
{
    return InfoOf(map).FirstShown;
}

TAlphaColor ColourMapColour(TColourMap map, double place, bool flipped)
{
    const TMapInfo& info = InfoOf(map);
    if (std::isnan(place))
        place = 0;
    place = std::clamp(place, 0.0, 1.0);
    if (flipped)
        place = 1 - place;
    const int last = int(info.Table->size()) - 1;
    const double entry = info.FirstShown + place * (last - info.FirstShown);
    const int below = std::min(int(entry), last);
    const int above = std::min(below + 1, last);
    const float share = float(entry - below);
    const TMapEntry& low = (*info.Table)[std::size_t(below)];
    const TMapEntry& high = (*info.Table)[std::size_t(above)];
    const auto mix = [share](float a, float b) { return a + (b - a) * share; };
    return 0xFF000000u | Byte(mix(low.R, high.R)) << 16 | Byte(mix(low.G, high.G)) << 8 |
           Byte(mix(low.B, high.B));
}

TAlphaColor ClassColour(int index)
{
    index = std::max(index, 0);
    if (index < ListedClassColourCount)
        return ListedClassColours[index];
    // The golden angle keeps any number of further hues apart; saturation and value stay where
    // they read on black.
    const double hue = std::fmod(30.0 + (index - ListedClassColourCount) * 137.50776405003785, 360.0);
    return QColor::fromHsvF(float(hue / 360.0), 0.65f, 0.9f).rgba();
}
