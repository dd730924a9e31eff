// How texts and grid lines are coloured for the background they are drawn on. The scene's colours
// are chosen for the view's black background: light texts, grey grid lines. On a light (or a
// transparent, meant for a page) background they would vanish, so there texts lighter than mid grey
// keep their hue at a dark lightness and grid lines turn black with their own alpha. Spheres,
// stems and other lit objects keep their colours.
#pragma once

#include "scene/AlphaColor.h"

struct TInk {
    bool Dark = false; // texts and lines are drawn dark, for a light background

    TAlphaColor Text(TAlphaColor color) const;
    TAlphaColor GridLine(TAlphaColor color) const;
    bool operator==(const TInk&) const = default;
};

// The ink for a background: dark where it is light (luminance over one half) or transparent.
TInk InkFor(TAlphaColor background);
