// Fitting a set's Cartesian positions into the fixed-size scene, and the grid caption, scale-bar
// text and reference-plane depth that describe the fit.
#pragma once

#include "catalogue/GalaxySet.h"

#include <string>

// Scene units given to the largest extent of a set, and the side of the base grid and scale bar.
inline constexpr double FitSpan = 40;
inline constexpr double GridSpan = 50;
inline constexpr int GridSquaresPerSide = 10;

// What the fit found, handed to the background map preparation: the bounds of the unfitted
// positions in the display unit and the scale from the display unit to scene units.
struct SceneFitState {
    double MinX, MaxX, MinY, MaxY, MinZ, MaxZ; // display unit
    double SceneScale;                         // scene units per display unit
    DistanceUnit DisplayUnit;
};

// "Equatorial", "Galactic", "Supergalactic"; empty for any other value.
std::string CoordinateSystemName(CoordinateSystem system);

// Scales cartesian[0..count) (display unit, z to the display system's pole) so the largest extent of
// the three axes spans FitSpan, centres x and y, lifts the lowest galaxy to z = 0, and writes
// set.Positions[0..count), set.GridCaption, set.GridWidthText and set.GridDepth. A largest extent of
// 0 is fitted as if it were 1 display unit; count 0 gives bounds of 0, extent 1 and GridDepth 0.
// It does not prepare the background map: the caller does that right after, with the state returned.
SceneFitState FitGalaxiesToScene(const TPoint3DDouble* cartesian, int count, DistanceUnit displayUnit,
                                 CoordinateSystem displaySystem, GalaxySet& set);
