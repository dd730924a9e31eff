// The nine distance units of the catalogue: their texts and the conversion between any two of
// them through the parsec. Plain C++, no state.
#pragma once

#include "catalogue/GalaxySet.h"

#include <string>
#include <string_view>

// 206260 astronomical units and 3.26156 light years make one parsec; k, M and G stand for 1e3,
// 1e6 and 1e9.
inline constexpr double AstronomicalUnitsPerParsec = 206260;
inline constexpr double LightYearsPerParsec = 3.26156;

// Compares the whole text, case-sensitively and without trimming, with "AU", "ly", "kly", "Mly",
// "Gly", "pc", "kpc", "Mpc", "Gpc" in that order. A text that names none gives UnknownDistanceUnit.
DistanceUnit ParseDistanceUnit(std::string_view text);

// The unit's text for 0..8, an empty text for any other value.
std::string DistanceUnitName(DistanceUnit unit);

// The distance value, measured in from, measured in to. Always passes through parsecs, step by step
// in a fixed operation order, so even ly to ly gives 0.9999999999999999 for 1: callers convert only
// when the units differ. A unit outside 0..8 leaves the value unchanged in its step.
double ConvertDistance(double value, DistanceUnit from, DistanceUnit to);
