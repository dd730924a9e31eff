// The numeric quantities a galaxy set offers for each of its galaxies (its distance and where it lies
// in each celestial system), worked out from the records as read, and the one form every quantity
// takes, so that a table's numeric columns can stand beside them. Plain C++, no state.
#pragma once

#include "catalogue/CelestialTransforms.h"
#include "catalogue/GalaxySet.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One number per galaxy of a set, in the set's galaxy order; nothing where a galaxy has no value
// (an empty table cell, or a value that is not finite). Key is what a command line names it by,
// Name and Unit what a colour bar or a menu shows ("Distance", "Mpc"; Unit may be empty).
struct TQuantityValues {
    std::string Key;
    std::string Name;
    std::string Unit;
    std::vector<std::optional<double>> Values;
};

// The quantities every set offers, in the order a menu lists them.
enum class TSetQuantity : std::uint8_t {
    Distance,               // in the set's display unit, as the grid caption measures
    RightAscension,         // hours, 0..24
    Declination,            // degrees
    GalacticLongitude,      // degrees, 0..360
    GalacticLatitude,       // degrees
    SupergalacticLongitude, // degrees, 0..360, without the display's turn about the pole
    SupergalacticLatitude   // degrees
};
inline constexpr TSetQuantity SetQuantities[] = {
    TSetQuantity::Distance,          TSetQuantity::RightAscension,         TSetQuantity::Declination,
    TSetQuantity::GalacticLongitude, TSetQuantity::GalacticLatitude,       TSetQuantity::SupergalacticLongitude,
    TSetQuantity::SupergalacticLatitude};

// "distance", "ra", "dec", "glon", "glat", "sgl", "sgb".
std::string_view SetQuantityKey(TSetQuantity quantity);
// "Distance", "Right ascension", "Declination", "Galactic longitude", ... as a menu shows them.
std::string_view SetQuantityName(TSetQuantity quantity);
// The quantity a key names, compared exactly; nothing for any other text (a table column, perhaps).
std::optional<TSetQuantity> ParseSetQuantityKey(std::string_view key);

// Where one record lies in every system, each from the record's own system in one transform of the
// set's frame (a set file's own transforms, or a table's frame: ConvertDirection).
struct TGalaxyDirections {
    double RightAscensionHours;
    double Declination; // degrees
    Direction GalacticDirection;
    Direction SupergalacticDirection; // true supergalactic coordinates, not the display's turned ones
};
TGalaxyDirections GalaxyDirections(CoordinateSystem dataSystem, const TRecordAsRead& record,
                                   CelestialFrame frame = CelestialFrame::SetFile);

// The quantity for the set's GalaxyCount galaxies. A distance keeps the value as read when the data
// and display units agree (as the reader does), and is named by the display unit; an unknown unit
// gives an empty unit text.
TQuantityValues SetQuantityValues(const GalaxySet& set, TSetQuantity quantity);

// A table column as a quantity: its name is both its key and its shown name; values that are not
// finite become missing.
TQuantityValues ColumnQuantity(std::string name, std::string unit, std::vector<std::optional<double>> values);

// Classes of a set's galaxies, for colouring by class: the class names in the order a legend lists
// them, and each galaxy's class (an index into Names), or nothing for a galaxy in none.
struct TClassValues {
    std::string Name; // what the classes are ("Class", or a table column's name)
    std::vector<std::string> Names;
    std::vector<std::optional<int>> Values;
};

// The legend's rows as classes: a galaxy belongs to the first row drawn in its colour (a row or a
// galaxy with the Default colour is drawn in the set's DefaultColour), as the legend names it. A row
// whose colour an earlier row already has gets no galaxy; a galaxy whose colour no row has, none.
TClassValues SetLegendClasses(const GalaxySet& set);

// A table's text column as classes, numbered in the order they first appear; an empty cell or a
// missing one belongs to none.
TClassValues ColumnClasses(std::string name, const std::vector<std::optional<std::string>>& cells);
