// The published tables of the colour maps: 256 red, green, blue triples in 0..1 each, low end first.
// Data only; ColourMaps.h is how the viewer reads them.
#pragma once

#include <array>

struct TMapEntry {
    float R;
    float G;
    float B;
};
using TColourMapTable = std::array<TMapEntry, 256>;

extern const TColourMapTable ViridisTable;
extern const TColourMapTable CividisTable;
extern const TColourMapTable InfernoTable;
extern const TColourMapTable MagmaTable;
extern const TColourMapTable PlasmaTable;
