// Texts and grid lines made dark for a light background.
#include "render/Ink.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double DarkTextLuminance = 0.2; // 0..1; white labels become a dark grey
constexpr double LightTextLuminance = 0.45; // texts at least this light are darkened

double Channel(TAlphaColor color, int shift)
{
    return double((color >> shift) & 0xFF) / 255.0;
}

double Luminance(TAlphaColor color)
{
    return 0.2126 * Channel(color, 16) + 0.7152 * Channel(color, 8) + 0.0722 * Channel(color, 0);
}

} // namespace

TAlphaColor TInk::Text(TAlphaColor color) const
{
    const double luminance = Luminance(color);
    if (!Dark || luminance < LightTextLuminance)
        return color;
    const double factor = DarkTextLuminance / luminance;
    TAlphaColor result = color & 0xFF000000u;
    for (const int shift : {16, 8, 0}) {
        const auto channel = TAlphaColor(std::lround(std::clamp(Channel(color, shift) * factor, 0.0, 1.0) * 255.0));
        result |= channel << shift;
    }
    return result;
}

TAlphaColor TInk::GridLine(TAlphaColor color) const
{
    return Dark ? color & 0xFF000000u : color;
}

TInk InkFor(TAlphaColor background)
{
    return TInk{(background >> 24) < 0x80 || Luminance(background) > 0.5};
}
