// The one palette of an animated GIF: 256 colours chosen from a few frames of the movie by median
// cut, and a table that finds the palette entry of any colour quickly.
#pragma once

#include <QImage>

#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <vector>

class TGifPalette {
public:
    // The palette of the colours in samples. The most frequent colour (the background) is kept
    // exactly; the rest are grouped by median cut. With transparent, entry 255 stands for pixels
    // less than half opaque.
    static TGifPalette FromSamples(const std::vector<QImage>& samples, bool transparent);

    std::array<GifColorType, 256>& Colours() { return Entries; }
    // The transparent entry, or -1 (NO_TRANSPARENT_COLOR) without transparency.
    int TransparentIndex() const { return Transparent; }

    std::uint8_t IndexOf(QRgb pixel) const
    {
        if (Transparent >= 0 && qAlpha(pixel) < 128)
            return std::uint8_t(Transparent);
        if ((pixel & 0xFFFFFF) == (Background & 0xFFFFFF))
            return 0;
        return Lookup[((qRed(pixel) >> 3) << 10) | ((qGreen(pixel) >> 3) << 5) | (qBlue(pixel) >> 3)];
    }

private:
    std::array<GifColorType, 256> Entries{};
    std::vector<std::uint8_t> Lookup = std::vector<std::uint8_t>(32768, 0); // by 5-bit red, green, blue
    QRgb Background = 0;
    int Transparent = -1;
};
