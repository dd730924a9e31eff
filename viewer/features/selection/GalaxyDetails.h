// Where one galaxy of a read set lies, as text: its direction in the equatorial, galactic and
// supergalactic systems (turned from the record as read by the catalogue's own transforms), its
// distance as read and in Mly and Mpc, its place in the scene and its legend row. Plain C++ over a
// GalaxySet: no widgets, the same text whatever the locale.
#pragma once

#include "catalogue/CelestialTransforms.h"
#include "catalogue/GalaxySet.h"

#include <string>
#include <vector>

struct TDetailsField {
    std::string Name;
    std::string Value;
    bool operator==(const TDetailsField&) const = default;
};

// The fields of galaxy index (0 <= index < GalaxyCount), in the order they are copied:
// Name, Right ascension (h), Declination (deg), Galactic longitude (deg), Galactic latitude (deg),
// Supergalactic longitude (deg) (without the display offset), Supergalactic latitude (deg),
// Celestial frame (what the systems were turned by: a table's equatorial frame, or the 1950 frame
// of set files), Distance as read (<unit>), Distance (Mly), Distance (Mpc), Scene position, Legend.
// Angles with 6 decimals, distances with 9 significant digits, the scene position as three numbers
// with 3 decimals. A distance in an unknown unit is named "Distance as read (unknown unit)" and
// leaves the Mly and Mpc values empty.
std::vector<TDetailsField> GalaxyDetailsFields(const GalaxySet& set, int index);

// The fields as plain text: one a line, the name, a tab and the value, each line ended by "\n".
std::string GalaxyDetailsText(const GalaxySet& set, int index);

// The text of the legend row whose colour is the galaxy's colour (Default standing for the set's
// default colour on either side), the first such row; empty when there is none.
std::string LegendTextOf(const GalaxySet& set, int index);

// The galaxy's equatorial direction in degrees, from its record as read.
Direction EquatorialDirectionOf(const GalaxySet& set, int index);

// Sexagesimal forms: hours as "00h 42m 44.33s", degrees as "+41° 16′ 09.0″" (UTF-8).
std::string HoursSexagesimal(double hours);
std::string DegreesSexagesimal(double degrees);

// Number texts with "." and no grouping: fixed decimals, and the "%.9g" form.
std::string FixedText(double value, int decimals);
std::string SignificantText(double value, int digits);
