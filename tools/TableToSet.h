// Turning a catalogue table, read by the tables library, into the contents of a galaxy set file: the
// galaxies the library finds, and the header the command line asks for. Standard C++ plus the
// catalogue's and the tables library's types.
#pragma once

#include "catalogue/GalaxySet.h"
#include "tables/CatalogueTable.h"
#include "tables/ColumnRoles.h"
#include "tables/TableGalaxies.h"
#include "catalogue/GalaxySetWriter.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A set that cannot be written or read back. The table's own failures are TableError.
class MakeSetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the command line asked for: the columns and distances (GalaxyOptions, every empty one found
// from the table) and the set's header.
struct MakeSetOptions : GalaxyOptions {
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
};

// With --skip-bad-rows (and without --nearest) a table of more rows than this is refused: whatever
// its bad rows, it could not become one set.
inline constexpr std::size_t SkipBadRowsReadLimit = 20 * static_cast<std::size_t>(GalaxyCapacity);

struct TableConversion {
    SetFileContents Contents;
    std::vector<std::string> Notes; // for standard error: skipped and left-out rows, assumed units
    std::string Summary;            // which column became what, in which unit
    std::string FrameText;          // the positions' frame and why it was taken
};

// The set for table; setName is the set's file name without ".txt". Without a --title, a set some
// of whose galaxies a redshift placed says so in its title. A set shown in another system than the
// table's holds its positions in that system, turned by the table's frame (unless it is the set
// file's own), since a set file would turn them by its 1950 frame. Throws TableError.
TableConversion TableToSet(const CatalogueTable& table, const std::string& setName,
                           const MakeSetOptions& options);

// The palette colour an option names, in any letter case, as the reader spells it; nullopt for none.
std::optional<std::string> PaletteColourFromText(std::string_view text);
