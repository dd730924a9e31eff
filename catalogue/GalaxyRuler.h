// The ruler between two galaxies of a set: their separation on the sky as seen from the Sun, the
// distance between them and the difference of their distances, from each record's direction and
// distance as the file gives them (never from the fitted scene). Plain C++, no state.
#pragma once

#include "catalogue/GalaxySet.h"

#include <string>

// The angle between two directions of one system, in degrees (0 to 180), by Vincenty's form of the
// great-circle distance (the arc tangent of the cross and dot products): exact to rounding at tiny
// separations and near the opposite point alike, where the arc cosine and the haversine lose digits.
double AngularSeparationDeg(double longitude1Deg, double latitude1Deg, double longitude2Deg,
                            double latitude2Deg);

// The distance between two points seen from the origin in directions separatedDeg apart, at distances
// distance1 and distance2 (one unit, the result's): sqrt((d1 - d2)^2 + 4 d1 d2 sin^2(angle / 2)), which
// keeps its digits for galaxies close together on the sky and in depth.
double DistanceBetween(double distance1, double distance2, double separatedDeg);

struct TRulerMeasure {
    std::string From; // the galaxies' names as the set gives them
    std::string To;
    double AngularSeparationDeg = 0;
    // NaN when the set's data unit is none of the nine units, so no distance can be told.
    double DistanceBetweenMpc = 0;
    double DistanceBetweenMly = 0;
    double DistanceDifferenceMpc = 0; // To's distance from the Sun minus From's
};

// The measure between galaxies from and to (indices below set.GalaxyCount), from their records as
// read: directions in the set's data system (right ascension hours as degrees), distances converted
// from the data unit to parsecs and on to Mpc and Mly by the catalogue's own units (3.26156 light
// years a parsec), as the rest of the program converts them.
TRulerMeasure MeasureBetween(const GalaxySet& set, int from, int to);

// The measure as copied: one "name<TAB>value" line each, in this order, every line ended by "\n":
// From, To, "Angular separation (deg)" with 6 decimals, "Distance between (Mpc)", "Distance between
// (Mly)" and "Difference in distance (Mpc)" with 9 significant digits (printf's %.9g); "." as the
// decimal separator whatever the locale, "unknown" for a distance that cannot be told.
std::string RulerText(const TRulerMeasure& measure);
