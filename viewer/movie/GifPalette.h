// The one palette of an animated GIF: the colours of every frame of the movie counted as the frames
// come, 256 chosen from the counts by median cut, and a table that finds the palette entry of any
// colour quickly. Frames are kept meanwhile as 16-bit codes (TGifColourCounts::Code), which the
// palette turns into entries.
#pragma once

#include <QImage>

#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <vector>

// The colours of a movie's frames, counted by 15-bit cell (5 bits of red, green and blue).
class TGifColourCounts {
public:
    // A frame's pixel as kept until the palette exists: its 15-bit cell, or one of these two.
    static constexpr std::uint16_t BackgroundCode = 0x8000; // exactly the background's colour
    static constexpr std::uint16_t TransparentCode = 0x8001; // less than half opaque, with transparency

    // With transparent, pixels less than half opaque are left out of the counts.
    explicit TGifColourCounts(bool transparent);

    // Counts frame's pixels and returns them as codes, row after row. The first frame counted names
    // the background: its most frequent exact colour.
    std::vector<std::uint16_t> Add(const QImage& frame);

    bool Transparent() const { return WithTransparency; }
    QRgb Background() const { return BackgroundColour; }

    struct TCell {
        std::uint64_t Count = 0;                // pixels in it
        std::uint64_t Red = 0, Green = 0, Blue = 0; // sums of the pixels' 8-bit channels, for the mean
    };
    const std::vector<TCell>& Cells() const { return CellCounts; }

private:
    bool WithTransparency;
    bool BackgroundKnown = false;
    QRgb BackgroundColour = 0;
    std::vector<TCell> CellCounts = std::vector<TCell>(32768);
};

class TGifPalette {
public:
    // The palette of the counted colours. The background is kept exactly; the rest are grouped by
    // median cut. With transparency, entry 255 stands for pixels less than half opaque.
    static TGifPalette FromCounts(const TGifColourCounts& counts);
    // The same for a few frames at once.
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
    // The entry for a code of TGifColourCounts::Add.
    std::uint8_t IndexOfCode(std::uint16_t code) const
    {
        if (code == TGifColourCounts::TransparentCode)
            return std::uint8_t(Transparent >= 0 ? Transparent : 0);
        if (code == TGifColourCounts::BackgroundCode)
            return 0;
        return Lookup[code & 0x7FFF];
    }

private:
    std::array<GifColorType, 256> Entries{};
    std::vector<std::uint8_t> Lookup = std::vector<std::uint8_t>(32768, 0); // by 5-bit red, green, blue
    QRgb Background = 0;
    int Transparent = -1;
};
