// Turning a catalogue table into the contents of a galaxy set file: which columns hold the name, the
// two angles, the distance and the class, in which units and system, and one record per row.
// Standard C++ plus the catalogue's small types.
#pragma once

#include "catalogue/GalaxySet.h"
#include "tools/AngleText.h"
#include "tools/DelimitedTable.h"
#include "tools/GalaxySetWriter.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A table that cannot become a set: a missing column, a bad row (without --skip-bad-rows), too
// many galaxies. The message names the file and, for a row, the line and the column.
class MakeSetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the command line asked for; every empty optional and empty column name means "find out
// from the table" (or take the default).
struct MakeSetOptions {
    std::string NameColumn;
    std::string LongitudeColumn;
    std::string LatitudeColumn;
    std::string DistanceColumn;
    std::string ClassColumn;
    bool NoClass = false;

    std::optional<CoordinateSystem> DataSystem;
    std::optional<AngleUnitMark> RightAscensionUnit; // Hours or Degrees
    std::optional<DistanceUnit> DataUnit;

    std::optional<std::string> Title; // default: the set's file name without ".txt"
    std::optional<CoordinateSystem> DisplaySystem;
    std::optional<DistanceUnit> DisplayUnit;
    std::optional<std::string> DefaultColour; // a palette colour name, spelt as the reader wants it
    int SphereStep = 0;
    int LineStep = 0;
    int LabelStep = 0;
    bool LinesOn = true;
    std::optional<bool> LabelsOn; // default: on for up to LabelsOnUpTo galaxies
    bool SecondGridOn = false;
    std::optional<double> CameraZ;
    std::optional<double> GridHeight;

    bool SkipBadRows = false;
};

// Labels start on for sets of up to this many galaxies, off above (the switch turns them on).
inline constexpr int LabelsOnUpTo = 100;
inline constexpr DistanceUnit AssumedDistanceUnit = Mpc;

// The palette colours handed to classes, in this order, then again from the start: bright and
// far apart in hue first, the dark ones last, so that a few classes tell apart well on black.
inline constexpr const char* ClassColours[] = {
    "Yellow",    "Blue",         "Red",         "Green",     "White",    "Pink",
    "Orange",    "BluePurple",   "YellowGreen", "GreenBlue", "Salmon",   "Gray",
    "RedOrange", "OrangeYellow", "Brown",       "Purple",    "DarkBlue", "DarkGray"};

// With --skip-bad-rows, the rows read at most (the rest only counted, and the table refused), and
// the skipped rows listed one by one; the count covers the rest.
inline constexpr std::size_t SkipBadRowsReadLimit = 20 * static_cast<std::size_t>(GalaxyCapacity);
inline constexpr int ListedSkippedRows = 20;

// The legend text of galaxies whose class field is empty.
inline constexpr const char* NoClassText = "(no class)";

struct TableConversion {
    SetFileContents Contents;
    std::vector<std::string> Notes; // for standard error: skipped rows, assumed units
    std::string Summary;            // which column became what, in which unit
};

// The set for table, read from tablePath; setName is the set's file name without ".txt". A table
// read with fewer rows kept than it has (see ReadDelimitedTable's maxRows) is refused. Throws
// MakeSetError.
TableConversion TableToSet(const DelimitedTable& table, const std::string& tablePath,
                           const std::string& setName, const MakeSetOptions& options);

// Case-insensitive look-ups of option values; nullopt for a text that names none.
std::optional<CoordinateSystem> CoordinateSystemFromText(std::string_view text);
std::optional<DistanceUnit> DistanceUnitFromText(std::string_view text);
std::optional<std::string> PaletteColourFromText(std::string_view text); // the name as the reader spells it
