// libFuzzer target: arbitrary bytes as a galaxy set file through the whole read, map preparation
// included, checking what the viewer relies on afterwards. An input that starts with RepeatMarker
// stands for a whole set of thousands of records in a few hundred bytes, so that mutations reach
// the capacity of 5800 records (the seeds repeat-* start there).
#include "catalogue/BackgroundMap.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/GalaxySetReader.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Stops the run on a broken promise; libFuzzer saves the input that did it.
void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Well-formed UTF-8, checked by decoding (written apart from the reader's own check).
bool IsValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        std::uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = codePoint << 6 | (next & 0x3F);
        }
        static constexpr std::uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < Smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// A program folder holding a small map that a set can name on line 19 as "map".
std::string MakeProgramFolder()
{
    static QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/";
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 255));
    picture.save(QString::fromStdString(path + "map.png"));
    std::ofstream(path + "map.txt") << "Map\n\n\n\n"
                                    << "Picture:                     map.png\n"
                                    << "Unit:                        kpc\n"
                                    << "System:                      Galactic\n"
                                    << "Side:                        16\n"
                                    << "Scale:                       1\n"
                                    << "Sun from top:                8\n"
                                    << "Sun from left:               8\n";
    return path;
}

// "\0REPEAT", a count of 0 to 6000 (two bytes, little-endian, taken modulo 6001), the set's text up
// to its first record, "\0", and one record: the set is the text and the record repeated.
constexpr std::string_view RepeatMarker{"\0REPEAT", 7};
constexpr unsigned MaxRepeat = 6000;

std::string_view ExpandRepeats(std::string_view input, std::string& expanded)
{
    if (!input.starts_with(RepeatMarker) || input.size() < RepeatMarker.size() + 2)
        return input;
    const auto low = static_cast<unsigned char>(input[RepeatMarker.size()]);
    const auto high = static_cast<unsigned char>(input[RepeatMarker.size() + 1]);
    const unsigned count = (low | high << 8) % (MaxRepeat + 1);
    input.remove_prefix(RepeatMarker.size() + 2);
    const std::size_t split = input.find('\0');
    const std::string_view head = input.substr(0, split);
    const std::string_view record = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
    expanded.assign(head);
    expanded.reserve(head.size() + record.size() * count);
    for (unsigned i = 0; i < count; ++i)
        expanded += record;
    return expanded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string programDirectory = MakeProgramFolder();
    static GalaxySet& set = *new GalaxySet; // lives for the whole run, as the viewer's does

    // What the viewer does before every read.
    set.GalaxyCount = 0;
    set.LegendCount = 0;
    set.HasBackgroundMap = false;
    set.BackgroundMapPicture = QImage();

    bool failed = false;
    try {
        std::string expanded;
        ReadGalaxySetFromText(ExpandRepeats(std::string_view(reinterpret_cast<const char*>(data), size), expanded),
                              "fuzz.txt", programDirectory, set);
    } catch (const CatalogueError&) {
        failed = true;
    }

    Require(set.GalaxyCount >= 0 && set.GalaxyCount <= GalaxyCapacity);
    Require(set.LegendCount >= 0 && set.LegendCount <= GalaxyCapacity);
    Require(set.HasBackgroundMap == !set.BackgroundMapPicture.isNull());
    if (failed) {
        Require(set.GalaxyCount == 0 && set.LegendCount == 0 && !set.HasBackgroundMap);
        return 0;
    }
    Require(std::isfinite(set.GridDepth));
    Require(IsValidUtf8(set.Title));
    for (int i = 0; i < set.GalaxyCount; ++i) {
        const TPoint3DDouble& p = set.Positions[i];
        Require(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z));
        Require(IsValidUtf8(set.Names[i]));
        Require(set.Colours[i] <= DefaultPaletteIndex && set.LineModes[i] <= FollowToggle &&
                set.LabelModes[i] <= FollowToggle);
    }
    for (int i = 0; i < set.LegendCount; ++i)
        Require(IsValidUtf8(set.LegendTexts[i]) && set.LegendColours[i] <= DefaultPaletteIndex);
    if (set.HasBackgroundMap) {
        Require(set.BackgroundMapPicture.width() <= MaxMapPictureSide);
        Require(set.BackgroundMapPicture.height() <= MaxMapPictureSide);
    }
    return 0;
}
