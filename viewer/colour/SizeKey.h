// The size key: what the spheres' sizes mean while a quantity sizes them, a few spheres of the
// sizes it gives with their values, under the quantity's name. Painted at a device pixel ratio, as
// the colour bar is, so that it stays crisp on the screen and in exported pictures.
#pragma once

#include "colour/QuantityColouring.h"

#include <QFont>
#include <QImage>
#include <QRect>

#include <string>
#include <vector>

struct TSizeKey {
    std::string Name; // "Distance"
    std::string Unit; // "Mpc"; empty: the name stands alone
    TQuantitySizing Sizing; // its TypedRange the range the sizes are spread over
};

struct TSizeKeyPicture {
    // Premultiplied ARGB, DevicePixelRatio set; a translucent dark panel, as the colour bar's.
    QImage Picture;
    // Each sphere drawn, in device pixels of Picture, from the top (the range's high end) down,
    // with the value it stands for.
    struct TEntry {
        QRect Sphere;
        double Value = 0;
    };
    std::vector<TEntry> Entries;
};

// The name and unit on top, then three spheres, for the range's high end, its middle (along the
// scale) and its low end, each as large against the others as the galaxies' spheres are, the
// largest 24 logical pixels across, with its value beside it. font gives the family.
TSizeKeyPicture SizeKeyPicture(const TSizeKey& key, double devicePixelRatio, const QFont& font = QFont());
