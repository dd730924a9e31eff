// The colour bar: a picture of a colour map's ramp with its tick values and the quantity's name and
// unit, drawn at a device pixel ratio so that it stays crisp on the screen and in exported pictures.
// QtGui only (QImage, QPainter); painting text needs a QGuiApplication.
#pragma once

#include "colour/ColourMaps.h"
#include "colour/ValueScale.h"

#include <QFont>
#include <QImage>
#include <QRect>

#include <string>

struct TColourBar {
    std::string Name; // "Distance"
    std::string Unit; // "Mpc"; empty: the name stands alone
    TColourMap Map = TColourMap::Viridis;
    bool Flipped = false;
    TValueScale Scale = TValueScale::Linear;
    TValueRange Range;
};

struct TColourBarPicture {
    // Premultiplied ARGB, DevicePixelRatio set; a translucent dark panel, so it reads laid over any
    // part of the scene.
    QImage Picture;
    // Where the ramp lies in Picture, in device pixels: its top row is the range's high end, its
    // bottom row the low end, each exactly the map's colour there.
    QRect Ramp;
};

// A vertical bar: the name and unit on top, the range's two ends below them ("3.2 – 87.5"), then
// the ramp with its ticks (NiceTicks) and their values (TickTexts) to its right. Sizes in logical pixels
// scale with devicePixelRatio; lines fall on whole device pixels. font gives the family; its size is the
// bar's own.
TColourBarPicture ColourBarPicture(const TColourBar& bar, double devicePixelRatio,
                                   const QFont& font = QFont());
