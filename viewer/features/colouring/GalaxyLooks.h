// Puts the viewer model's galaxy looks (TViewer::Looks) onto the shown set's objects: each galaxy's
// sphere and stem in its colour, hidden galaxies' sphere, stem and label hidden, spheres sized by
// the chosen quantity, the legend's rows in their class colours (or, while a quantity colours the
// galaxies, no rows: the colour bar is the key), the colour bar over the view's bottom-right corner
// and the size key over its bottom-left one. Shared by the colouring feature and by --export.
#pragma once

#include "scene/AlphaColor.h"

#include <optional>

class TSetScene;
class TViewer;

// The colour galaxy index is drawn in beyond its file colour (nothing: its file colour), and whether
// it is shown at all. The one per-galaxy colour path: whatever else changes how a galaxy looks
// composes with this.
struct TGalaxyLook {
    std::optional<TAlphaColor> Colour;
    bool Shown = true;
};
TGalaxyLook GalaxyLook(const TViewer& viewer, int index);

// The diameter galaxy index's sphere has under the looks: sized by the chosen quantity, or the size
// step's one size. What the spheres are given, and what marks fitted to a sphere take.
float GalaxyDiameter(const TViewer& viewer, int index);

// Safe at any time: entries not made yet (a build letting events through) are skipped.
void ShowGalaxyLooks(TSetScene& scene);

// Window pixels between the colour bar (the size key) and the view's corner.
inline constexpr int ColourBarMargin = 12;
