// Which column of a catalogue table holds what (the name, the angles, the distance, a parallax, a
// redshift or velocity, the class), found from the columns' UCDs first and then from their names,
// and in which unit. Standard C++ plus the catalogue's small types.
#pragma once

#include "catalogue/CelestialTransforms.h"
#include "catalogue/GalaxySet.h"
#include "tables/CatalogueTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ColumnRole {
    Name,
    RightAscension,
    Declination,
    GalacticLongitude,
    GalacticLatitude,
    SupergalacticLongitude,
    SupergalacticLatitude,
    Distance,
    Parallax,
    Redshift,
    Velocity,
    Class
};

// What a column's name says about the unit of its values.
enum class UnitHint { None, Hours, Degrees, Distance };

struct ColumnName {
    std::string Base; // lower case, letters and digits only: "Distance (Mpc)" gives "distance"
    UnitHint Hint = UnitHint::None;
    DistanceUnit Distance = UnknownDistanceUnit; // when Hint is Distance
};

// "Distance (Mpc)", "dist_mpc" and "D [kly]" all give the base name of a distance column and Mpc
// or kly; "RAJ2000" gives "raj2000", "ra_hours" gives "ra" in hours.
ColumnName AnalyseColumnName(std::string_view name);

// Whether a UCD ("pos.eq.ra;meta.main") marks a column of the role: its first word names the
// role's quantity (a "stat.error;pos.distance" column is no distance); names need "meta.id".
bool UcdFitsRole(std::string_view ucd, ColumnRole role);

// The text with its ASCII capitals in lower case, as column names and colour names are compared.
std::string AsciiLower(std::string_view text);

// A table without a column for a role: the viewer asks which column to take, make-set names the
// option in the message.
class MissingColumnError : public TableError {
public:
    MissingColumnError(const std::string& message, ColumnRole role) : TableError(message), Role(role) {}
    ColumnRole Role; // RightAscension stands for any pair of angles, Distance for any distance source
};

struct FoundColumn {
    int Index = -1; // -1: the table has none
    std::string Header;
    ColumnName Name;
    std::string Unit; // the table's unit for the column, empty when it gives none
    bool ByUcd = false;
    explicit operator bool() const { return Index >= 0; }
};

class ColumnFinder {
public:
    explicit ColumnFinder(const CatalogueTable& table);

    // The column an option names (any letter case), else the first column whose UCD fits the role
    // ("meta.main" ones first), else the first whose name fits it, trying the role's names in
    // order. An option naming no column throws TableError naming the option and listing the
    // columns.
    FoundColumn Find(ColumnRole role, const std::string& optionName = {},
                     std::string_view optionFlag = {}) const;

    // The system whose longitude names or UCDs fit the column an option names, if any does.
    std::optional<CoordinateSystem> SystemOfNamedColumn(const std::string& optionName) const;

    // "\"a\", \"b\"": the columns, for messages.
    std::string ColumnList() const;

    // Throws MissingColumnError for a table without a column for role (what, in words), naming the
    // option that gives it.
    [[noreturn]] void Missing(ColumnRole role, std::string_view what, std::string_view optionFlag,
                              std::string_view more = {}) const;

private:
    FoundColumn MakeColumn(std::size_t index, ColumnRole role, bool byUcd) const;

    const CatalogueTable& Table;
    std::vector<ColumnName> Names;
};

// Case-insensitive look-ups of option and unit texts; nullopt for a text that names none.
std::optional<CoordinateSystem> CoordinateSystemFromText(std::string_view text);
std::optional<DistanceUnit> DistanceUnitFromText(std::string_view text);

// How a unit text (from the table's metadata) reads an angle: Hours for "h:m:s", "h", "hourangle";
// Degrees for "deg", "d:m:s", "degree"; None for an empty or unknown text.
UnitHint AngleUnitFromText(std::string_view unit);
// Factors to arcseconds ("mas" 0.001, "arcsec" 1, "uas" 1e-6) and to km/s ("km/s" 1, "m/s" 0.001).
std::optional<double> ParallaxUnitInArcseconds(std::string_view unit);
std::optional<double> VelocityUnitInKilometresPerSecond(std::string_view unit);

// Case-insensitive: "icrs"; "fk5" or "j2000"; "fk4" or "b1950"; "fk4-no-e"; "set-file" (the 1950
// frame of set files). nullopt for any other text.
std::optional<CelestialFrame> CelestialFrameFromText(std::string_view text);
// The key of a frame as a command line and the settings spell it: "icrs", "fk5", "fk4", "fk4-no-e",
// "set-file".
std::string CelestialFrameKey(CelestialFrame frame);

// The frame of a table's positions and why it was taken.
struct FoundFrame {
    CelestialFrame Frame = CelestialFrame::Icrs;
    std::string Why; // "by COOSYS \"J2000\" (eq_FK5 J2000)", "by the column name \"RAJ2000\"", "as chosen"
    std::vector<std::string> Notes; // an equinox taken as the frame's own, a system not understood
};

// In this order: chosen (the column dialog, --frame); the system the longitude or latitude column
// refers to (a VOTable FIELD's COOSYS); an epoch in their names (RAJ2000, RA_ICRS, RAB1950: for
// equatorial data only); the table's one declared system (FITS RADESYS with EQUINOX, a VOTable's only
// COOSYS, a service's "#Coosys" line); a column whose UCD is pos.frame; else ICRS, as catalogue
// services give positions today. A declared system that is not equatorial (galactic) names no frame.
FoundFrame FindTableFrame(const CatalogueTable& table, CoordinateSystem dataSystem, const FoundColumn& longitude,
                          const FoundColumn& latitude, std::optional<CelestialFrame> chosen);
