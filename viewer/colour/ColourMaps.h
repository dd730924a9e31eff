// Colour maps for quantities and the palette for classes: what colour a place along a map or a
// class number stands for. Plain C++; the galaxies' own colours never pass through here.
#pragma once

#include "colour/ColourMapTables.h"
#include "scene/AlphaColor.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The perceptually uniform maps; viridis is the default for quantities.
enum class TColourMap : std::uint8_t { Viridis, Cividis, Inferno, Magma, Plasma };
inline constexpr TColourMap ColourMaps[] = {TColourMap::Viridis, TColourMap::Cividis, TColourMap::Inferno,
                                            TColourMap::Magma, TColourMap::Plasma};

// "viridis", "cividis", "inferno", "magma", "plasma": the names a command line and a menu use.
std::string_view ColourMapName(TColourMap map);
// Compared exactly, in lower case; nothing for any other text.
std::optional<TColourMap> ParseColourMapName(std::string_view name);

const TColourMapTable& ColourMapTable(TColourMap map);
// The first table entry the viewer shows: where the map first becomes as bright as viridis' low
// end, so that no galaxy vanishes into the black background. Inferno and magma fade to black and
// lose their darkest sixth; cividis loses three entries; viridis and plasma are whole. The rest is
// stretched over the whole range.
int FirstShownEntry(TColourMap map);

// The colour at place 0..1 along the shown part of the map (0 the low end, 1 the high end; flipped
// swaps them), interpolated between neighbouring table entries; places outside 0..1 take the
// nearer end. Opaque.
TAlphaColor ColourMapColour(TColourMap map, double place, bool flipped = false);

// What a galaxy without a value is drawn in when it is not hidden: a middle grey no map contains.
inline constexpr TAlphaColor MissingValueColour = 0xFF808080;

// The palette for classes: Okabe and Ito's colour-blind-safe colours (without their black, which
// the background is), then further distinct hues of the same lightness range that still read on
// black; after the listed ones, hues spread by the golden angle. Index 0 and up; opaque.
TAlphaColor ClassColour(int index);
inline constexpr int ListedClassColourCount = 15;
