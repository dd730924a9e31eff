// Median cut over a histogram of 15-bit colours.
#include "viewer/movie/GifPalette.h"

#include <algorithm>
#include <unordered_map>
#include <numeric>

namespace {

// A used cell of the counts, in a box of the median cut.
struct TCell {
    // The same packing as CellOf gives, so it is also the cell's index in the counts and in the
    // palette's Lookup.
    int Colour; // 15-bit: 5 bits of red, green, blue
    TGifColourCounts::TCell Counts;
};

// Channel 0 is red, 1 green, 2 blue: the shift is 10, 5 or 0 bits, and the result lies in 0 to 31.
int Channel(int colour, int channel)
{
    return (colour >> (10 - 5 * channel)) & 31;
}

// Keeps the top five bits of each channel and drops alpha. Red 200, green 100, blue 50 become 25,
// 12, 6, so the cell is 25 * 1024 + 12 * 32 + 6 = 25990. TGifPalette::IndexOf packs its pixels the
// same way; the two must agree, or Lookup is read at the wrong cell.
int CellOf(QRgb pixel)
{
    return ((qRed(pixel) >> 3) << 10) | ((qGreen(pixel) >> 3) << 5) | (qBlue(pixel) >> 3);
}

struct TBox {
    std::vector<TCell> Cells;

    std::uint64_t Count() const
    {
        std::uint64_t count = 0;
        for (const TCell& cell : Cells)
            count += cell.Counts.Count;
        return count;
    }

    // The channel with the widest spread and that spread.
    std::pair<int, int> Widest() const
    {
        // Equal spreads go to the earlier channel, as only a wider one replaces it.
        int best = 0;
        int bestRange = -1;
        for (int channel = 0; channel < 3; ++channel) {
            int low = 31, high = 0;
            for (const TCell& cell : Cells) {
                low = std::min(low, Channel(cell.Colour, channel));
                high = std::max(high, Channel(cell.Colour, channel));
            }
            if (high - low > bestRange) {
                best = channel;
                bestRange = high - low;
            }
        }
        return {best, bestRange};
    }
};

} // namespace

TGifColourCounts::TGifColourCounts(bool transparent) : WithTransparency(transparent)
{
}

std::vector<std::uint16_t> TGifColourCounts::Add(const QImage& frame)
{
    // One known layout, so that each scan line can be read as QRgb values below.
    const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
    if (!BackgroundKnown) {
        std::unordered_map<QRgb, std::uint64_t> exact; // the most common colours, to find the background
        for (int y = 0; y < argb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            // Once 4096 different colours are held, new ones are ignored while those held go on
            // counting. This bounds the map on frames rich in colours.
            for (int x = 0; x < argb.width(); ++x)
                if (!(WithTransparency && qAlpha(line[x]) < 128)
                    && (exact.size() < 4096 || exact.count(line[x] & 0xFFFFFF)))
                    ++exact[line[x] & 0xFFFFFF];
        }
        // When the first frame has no pixel to count, the background stays at its initial 0. Equal
        // counts go to the smaller colour value, so the choice does not hang on the map's
        // iteration order.
        if (!exact.empty())
            BackgroundColour = std::max_element(exact.begin(), exact.end(), [](auto& a, auto& b) {
                                   return a.second < b.second || (a.second == b.second && a.first > b.first);
                               })->first;
        BackgroundKnown = true;
    }
    std::vector<std::uint16_t> codes(std::size_t(argb.width()) * std::size_t(argb.height()));
    std::uint16_t* code = codes.data();
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x, ++code) {
            const QRgb pixel = line[x];
            if (WithTransparency && qAlpha(pixel) < 128) {
                *code = TransparentCode;
                continue;
            }
            // Background pixels are counted here as well, although their code names the background
            // and not the cell.
            const int colour = CellOf(pixel);
            TCell& cell = CellCounts[std::size_t(colour)];
            ++cell.Count;
            cell.Red += qRed(pixel);
            cell.Green += qGreen(pixel);
            cell.Blue += qBlue(pixel);
            *code = (pixel & 0xFFFFFF) == (BackgroundColour & 0xFFFFFF) ? BackgroundCode : std::uint16_t(colour);
        }
    }
    return codes;
}

TGifPalette TGifPalette::FromSamples(const std::vector<QImage>& samples, bool transparent)
{
    TGifColourCounts counts(transparent);
    for (const QImage& sample : samples)
        counts.Add(sample);
    return FromCounts(counts);
}

TGifPalette TGifPalette::FromCounts(const TGifColourCounts& counts)
{
    const bool transparent = counts.Transparent();
    TGifPalette palette;
    palette.Transparent = transparent ? 255 : NO_TRANSPARENT_COLOR;
    palette.Background = counts.Background();
    // Entry 0 is the background unaveraged; IndexOf and IndexOfCode return 0 for it without using
    // Lookup.
    palette.Entries[0] = {std::uint8_t(qRed(palette.Background)), std::uint8_t(qGreen(palette.Background)),
                          std::uint8_t(qBlue(palette.Background))};
    // Median cut of the used cells into the entries left (1 to 254, or 255 without transparency).
    const int available = transparent ? 254 : 255;
    std::vector<TBox> boxes(1);
    for (int colour = 0; colour < 32768; ++colour)
        if (counts.Cells()[std::size_t(colour)].Count)
            boxes[0].Cells.push_back({colour, counts.Cells()[std::size_t(colour)]});
    while (int(boxes.size()) < available) {
        // Split the box that holds the most pixels among those that can still be split.
        auto split = boxes.end();
        std::uint64_t most = 0;
        // A box of one cell cannot be divided, so it is passed over however many pixels it holds.
        for (auto box = boxes.begin(); box != boxes.end(); ++box)
            if (box->Cells.size() > 1 && box->Count() > most) {
                most = box->Count();
                split = box;
            }
        if (split == boxes.end())
            break;
        const int channel = split->Widest().first;
        std::sort(split->Cells.begin(), split->Cells.end(), [channel](const TCell& a, const TCell& b) {
            return Channel(a.Colour, channel) < Channel(b.Colour, channel);
        });
        // Cells go to the lower part while their sum stays within half the pixels. Counts 5, 3, 2
        // give half 5: the first cell fits, the second would make 8, so the cut falls after the
        // first.
        std::uint64_t half = most / 2, seen = 0;
        size_t at = 0;
        while (at + 1 < split->Cells.size() && seen + split->Cells[at].Counts.Count <= half)
            seen += split->Cells[at++].Counts.Count;
        // With counts 9 and 1 the first cell alone exceeds half, and the lower part would be
        // empty. The loop's own bound leaves at least one cell for the upper part.
        at = std::max<size_t>(at, 1);
        TBox upper;
        upper.Cells.assign(split->Cells.begin() + std::ptrdiff_t(at), split->Cells.end());
        split->Cells.resize(at);
        // This may move the boxes in memory and so invalidate split, which must not be used after
        // it.
        boxes.push_back(std::move(upper));
    }

    int entry = 1;
    for (const TBox& box : boxes) {
        std::uint64_t count = 0, red = 0, green = 0, blue = 0;
        for (const TCell& cell : box.Cells) {
            count += cell.Counts.Count;
            red += cell.Counts.Red;
            green += cell.Counts.Green;
            blue += cell.Counts.Blue;
        }
        // Only the starting box can be empty, when no pixel was counted; skipping it avoids a
        // division by zero.
        if (count == 0)
            continue;
        // The mean of the pixels' full 8-bit values, finer than the 15-bit cells they were grouped
        // by.
        palette.Entries[size_t(entry++)] = {std::uint8_t(red / count), std::uint8_t(green / count),
                                            std::uint8_t(blue / count)};
    }
    const int used = entry;

    // Every 15-bit colour to its nearest entry, measured from the middle of its cell.
    for (int colour = 0; colour < 32768; ++colour) {
        // Cell value 25 covers 200 to 207 and is measured as 204.
        const int r = Channel(colour, 0) * 8 + 4, g = Channel(colour, 1) * 8 + 4, b = Channel(colour, 2) * 8 + 4;
        int best = 0;
        int bestDistance = INT32_MAX;
        for (int i = 0; i < used; ++i) {
            const int dr = r - palette.Entries[size_t(i)].Red, dg = g - palette.Entries[size_t(i)].Green,
                      db = b - palette.Entries[size_t(i)].Blue;
            // Green differences weigh most, then blue, then red. The largest sum is below 600000,
            // well within int.
            const int distance = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
            // Equal distances keep the lower entry, so the background wins its ties.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        palette.Lookup[size_t(colour)] = std::uint8_t(best);
    }
    return palette;
}
