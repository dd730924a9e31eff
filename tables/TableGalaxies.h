// Turning a catalogue table into galaxies: which columns hold the name, the two angles, the
// distance (or a parallax, a redshift or a velocity) and the class, one galaxy per row, and the
// galaxies filled into a GalaxySet with every column of their rows kept beside it. Standard C++
// plus the catalogue's types.
#pragma once

#include "catalogue/CelestialTransforms.h"
#include "catalogue/Cosmology.h"
#include "catalogue/GalaxySet.h"
#include "tables/AngleText.h"
#include "tables/CatalogueTable.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The Hubble constant distances from redshifts and velocities take unless another is given.
inline constexpr double DefaultHubbleConstant = 70; // km/s/Mpc
inline constexpr double SpeedOfLight = SpeedOfLightKilometresPerSecond;

// What the user chose; every empty column name and empty optional means "find out from the table".
struct GalaxyOptions {
    std::string NameColumn;
    std::string LongitudeColumn;
    std::string LatitudeColumn;
    std::string DistanceColumn;
    std::string ParallaxColumn;
    std::string RedshiftColumn;
    std::string VelocityColumn;
    std::string ClassColumn;
    bool NoClass = false;

    std::optional<CoordinateSystem> DataSystem;
    std::optional<CelestialFrame> Frame;             // the positions' frame; default: FindTableFrame
    std::optional<AngleUnitMark> RightAscensionUnit; // Hours or Degrees
    std::optional<DistanceUnit> DataUnit;            // the distance column's unit
    std::optional<double> HubbleConstant;            // km/s/Mpc; default DefaultHubbleConstant
    std::optional<RedshiftDistance> DistanceFromRedshift; // default: the Hubble law
    std::optional<double> MatterDensity;                  // the flat cosmology's; default DefaultMatterDensity

    // More placeable rows than a set holds: keep the GalaxyCapacity nearest instead of failing.
    bool Nearest = false;
    // A row that cannot be converted is left out and reported instead of failing the whole table.
    bool SkipBadRows = false;
};

// Where a galaxy's distance came from. HubbleLaw: from its redshift or velocity, by the Hubble law or
// the flat cosmology chosen.
enum class DistanceSource { Column, Parallax, HubbleLaw };

struct TableGalaxy {
    std::size_t Row = 0;    // index into the table's Rows
    std::string Name;       // trimmed, one line of UTF-8, not empty, not beginning with "*"
    double FirstAngle = 0;  // right ascension in hours for equatorial data, else longitude in degrees
    double SecondAngle = 0; // latitude in degrees
    double Distance = 0;    // in TableGalaxies::DataUnit, 0 or more
    DistanceSource Source = DistanceSource::Column;
    double Redshift = 0; // the z its distance came from (a velocity's v / c), when Source is HubbleLaw
    std::string ClassText;          // the legend text of its class; empty without a class column
    std::string Colour = "Default"; // a palette colour name, as the set file reader spells it
};

struct TableLegendRow {
    std::string Colour; // a palette colour name
    std::string Text;
};

// Labels start on for sets of up to this many galaxies, off above (the switch turns them on).
inline constexpr int LabelsOnUpTo = 100;
inline constexpr DistanceUnit AssumedDistanceUnit = Mpc;

// The palette colours handed to classes, in this order, then again from the start: bright and
// far apart in hue first, the dark ones last, so that a few classes tell apart well on black.
inline constexpr const char* TableClassColourNames[] = {
    "Yellow",    "Blue",         "Red",         "Green",     "White",    "Pink",
    "Orange",    "BluePurple",   "YellowGreen", "GreenBlue", "Salmon",   "Gray",
    "RedOrange", "OrangeYellow", "Brown",       "Purple",    "DarkBlue", "DarkGray"};

// The legend text of galaxies whose class field is empty.
inline constexpr const char* NoClassText = "(no class)";

struct TableGalaxies {
    CoordinateSystem DataSystem = Equatorial;
    CelestialFrame Frame = CelestialFrame::Icrs; // what turns its positions into the other systems
    std::string FrameText; // "FK5 (J2000), by COOSYS \"J2000\" (eq_FK5 J2000)": the frame and why
    DistanceUnit DataUnit = Mpc;
    std::vector<TableGalaxy> Galaxies; // in table order, at most GalaxyCapacity
    bool HasClasses = false;
    std::vector<TableLegendRow> Legend; // one row per class, in order of first appearance

    std::size_t PlacedByHubbleLaw = 0;             // galaxies whose distance came from a redshift or velocity
    double HubbleConstant = DefaultHubbleConstant; // km/s/Mpc, as used
    RedshiftDistance DistanceFromRedshift = RedshiftDistance::HubbleLaw;
    double MatterDensity = DefaultMatterDensity;   // as used by a comoving or luminosity distance
    std::size_t HubbleLawBeyondItsReach = 0; // placed by the Hubble law from a z above HubbleLawRedshiftLimit
    std::size_t WithoutDistance = 0; // rows left out: their redshift, velocity or parallax gives none
    std::size_t BeyondCapacity = 0;  // rows left out by Nearest: farther than the GalaxyCapacity nearest
    std::size_t SkippedBadRows = 0;  // rows left out by SkipBadRows

    std::vector<std::string> Notes; // for the user: left-out and skipped rows, assumed units
    std::string Summary;            // which column became what, in which unit

    // What the reading took for granted where the table did not say (the viewer asks about it):
    bool DistanceUnitAssumed = false;      // the distance column names no unit: AssumedDistanceUnit taken
    bool RightAscensionUnitGuessed = false; // plain decimals all within 0 to 24 read as degrees
    bool ParallaxUnitAssumed = false;       // the parallax column names no unit: mas taken
    bool Unsure() const { return DistanceUnitAssumed || RightAscensionUnitGuessed || ParallaxUnitAssumed; }

    // "5 of 8 galaxies placed by the Hubble law (H0 = 70 km/s/Mpc)", "... placed at their comoving
    // distance (flat ΛCDM, H0 = 67.66 km/s/Mpc, Ωm = 0.30966)", or empty when none were: for a legend,
    // a title or a status line.
    std::string HubbleLawText() const;
    // "warning: ..." when the Hubble law placed galaxies beyond z = 0.1, where it is too far off; else
    // empty. Also among the Notes.
    std::string HubbleLawWarning() const;
    // "3 rows left out: ..." for every row left out, or empty when none was.
    std::string LeftOutText() const;
};

// The galaxies of table. Throws TableError naming the file, and for a bad row its place and
// column: a missing column (naming the option that gives it), a bad row (unless SkipBadRows),
// more placeable rows than GalaxyCapacity (unless Nearest), no galaxy at all.
TableGalaxies TableToGalaxies(const CatalogueTable& table, const GalaxyOptions& options);

// Fills set as reading a set file of the galaxies would: title, the data's system and unit for
// display, names, colours, legend, the records as read, and the positions fitted into the scene;
// default header settings (neutral steps, stems on, labels on for up to LabelsOnUpTo galaxies,
// camera -70, grid height 15, no second grid, no map). Throws TableError when a position is not
// finite, with GalaxyCount and LegendCount 0 then.
void FillGalaxySet(const TableGalaxies& galaxies, const std::string& title, GalaxySet& set);

// Every column of the galaxies' rows, for the details panel and Ctrl+C: the table (shared, never
// changed) and the row of each galaxy.
struct GalaxyAttributes {
    std::shared_ptr<const CatalogueTable> Table;
    std::vector<std::size_t> RowOfGalaxy; // galaxy i of the set is Table->Rows[RowOfGalaxy[i]]

    // With a class column: each galaxy's row of the legend the classes make (in the order the classes
    // first appear), and the row of the galaxies whose class cell is empty (-1 when there is none).
    // Empty without a class column.
    std::vector<int> LegendRowOfGalaxy;
    int NoClassRow = -1;

    std::size_t ColumnCount() const { return Table ? Table->Columns.size() : 0; }
    const TableColumn& Column(std::size_t column) const { return Table->Columns[column]; }
    // The cell, its text made now.
    TableCell Cell(int galaxy, std::size_t column) const
    {
        return Table->Cell(RowOfGalaxy[static_cast<std::size_t>(galaxy)], column);
    }
    // One "name<TAB>value\n" line per column in table order, values as the table wrote them
    // (empty for a missing value).
    std::string CopyLines(int galaxy) const;
};

GalaxyAttributes AttributesOf(std::shared_ptr<const CatalogueTable> table, const TableGalaxies& galaxies);
