// Turning a table into galaxies: the columns found by their UCDs and names, then every row converted,
// a bad row failing the run (or skipped and reported) with its file, place and column; the
// distances from the distance column, a parallax or the Hubble law, row by row.
#include "tables/TableGalaxies.h"
#include "catalogue/TextExcerpt.h"

#include "catalogue/CelestialTransforms.h"
#include "catalogue/DistanceUnits.h"
#include "catalogue/GalaxySetReader.h"
#include "catalogue/NumberText.h"
#include "catalogue/SceneFitting.h"
#include "catalogue/TextLineReader.h"
#include "tables/ColumnRoles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <variant>

namespace {

// Rows listed one by one in a note before the rest are only counted.
constexpr std::size_t ListedRowsAtMost = 20;

// Strips spaces and tabs at both ends and nothing else, so a line break stays in the text for
// SingleLineText to report. The result is a view into the caller's characters: a caller passing a
// temporary string must use or copy the view before the statement ends, as the error messages
// below do.
std::string_view TrimmedSpaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Takes the singular for exactly 1, so a count of 0 reads as the plural, "0 rows".
std::string Plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A field that cannot be converted; Column is empty when the row as a whole is wrong.
struct RowError {
    // The header of the column to blame. RowErrorText leaves out the column part when this is
    // empty, as for a row with too many fields.
    std::string Column;
    std::string Message;
};

// The row gives no distance: its redshift, velocity or parallax is zero or negative.
struct NoDistance {
    // A clause such as "its redshift "0" is not above 0"; TableToGalaxies puts the place before it
    // and ", so it has no distance" after it.
    std::string Reason;
};

// Decodes the text one code point at a time: the lead byte gives the length and its first bits,
// and each continuation byte adds six more. The bytes C3 A9 give length 2 and (0x03 << 6) | 0x29 =
// 0xE9. Empty text is valid.
bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t codePoint = 0;
        if (byte < 0x80) {
            // Bytes below 0x80 stand for themselves and need none of the checks that follow.
            ++i;
            continue;
        } else if ((byte & 0xE0) == 0xC0) {
            length = 2;
            codePoint = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            codePoint = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            codePoint = byte & 0x07;
        } else {
            // A continuation byte with no lead byte before it, or a byte from 0xF8 up, cannot
            // begin a character.
            return false;
        }
        // Must come before the loop below, which reads length - 1 further bytes; a sequence cut
        // off by the end of the text would otherwise be read past its end.
        if (i + static_cast<std::size_t>(length) > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Indexed by sequence length, which is 2 to 4 here, so the first two entries are fillers.
        // A value below the entry was written with more bytes than it needs: C0 80 decodes to 0
        // with length 2 and is refused since 0 < 0x80. Surrogates and values above 0x10FFFF are
        // refused with it.
        constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < Smallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// A name or class as one line of a set file: trimmed, valid UTF-8, no control characters.
std::string SingleLineText(std::string_view field, const FoundColumn& column, std::string_view what)
{
    // Trimming comes first, so a tab at either end is dropped quietly while a tab inside the text
    // counts as a control character and fails the row.
    const std::string_view text = TrimmedSpaces(field);
    if (!IsValidUtf8(text))
        throw RowError{column.Header,
                       "the " + std::string(what) + " is not UTF-8 text (save the table as UTF-8)"};
    // The test c >= 0 matters where char is signed: the bytes of a multi-byte character are
    // negative there, and without it c < 0x20 would take every accented letter for a control
    // character.
    if (std::any_of(text.begin(), text.end(), [](char c) { return (c >= 0 && c < 0x20) || c == 0x7F; }))
        throw RowError{column.Header, "the " + std::string(what) +
                                          " holds a line break or another control character, which a set "
                                          "file cannot hold"};
    return std::string(text);
}

// Adds two rules to those of SingleLineText: a name may be neither empty after trimming nor begin
// with an asterisk. Failing here fails the row, since a galaxy without a usable name is not
// written.
std::string NameOf(std::string_view field, const FoundColumn& column)
{
    std::string name = SingleLineText(field, column, "name");
    if (name.empty())
        throw RowError{column.Header, "the name is empty"};
    if (name.starts_with('*'))
        throw RowError{column.Header, "the name " + QuotedExcerpt(name) +
                                          " begins with \"*\", which a set file reads as \"show no label\""};
    return name;
}

// ReadAngleText yields either the angle or the reason it could not be read. A blank field gets its
// own message, because quoting an empty text as "not an angle" would tell the user little. The
// unit mark is passed on unjudged; FirstAngle and SecondAngle decide what it means.
AngleText AngleOf(std::string_view field, const FoundColumn& column)
{
    const auto angle = ReadAngleText(field);
    if (const std::string* reason = std::get_if<std::string>(&angle)) {
        if (TrimmedSpaces(field).empty())
            throw RowError{column.Header, "the value is empty"};
        throw RowError{column.Header, QuotedExcerpt(TrimmedSpaces(field)) + " is not an angle: " + *reason};
    }
    return std::get<AngleText>(angle);
}

// Both ends belong to the range, so a latitude of exactly 90 or a right ascension of exactly 24
// hours passes. The message quotes the field as the table has it, not the parsed value.
void CheckRange(double value, double lowest, double highest, std::string_view unit, std::string_view field,
                const FoundColumn& column)
{
    if (value < lowest || value > highest)
        throw RowError{column.Header, QuotedExcerpt(TrimmedSpaces(field)) + " lies outside " +
                                          NumberAsWritten(lowest) + " to " + NumberAsWritten(highest) + " " +
                                          std::string(unit)};
}

// A number of a field: the table's own value for a Number column, else the text read.
double NumberOf(const CatalogueTable& table, const TableRecord& row, const FoundColumn& column)
{
    // The column must have been found, for its index is used unchecked; DistanceOf calls Present
    // first. The result may still be infinite or NaN, which is why callers pass it through
    // Checked.
    const auto index = static_cast<std::size_t>(column.Index);
    if (table.Columns[index].Kind == ColumnKind::Number)
        return table.Values[index].Number(row.Index);
    // Held in a local because TrimmedSpaces returns views into it, here and in the message below.
    const std::string text = table.CellText(row, index);
    const std::optional<double> value = ParseFloat(TrimmedSpaces(text));
    if (!value)
        throw RowError{column.Header, QuotedExcerpt(TrimmedSpaces(text)) + " is not a number"};
    return *value;
}

// How the right ascensions were read, for the note that hours might have been meant.
struct RightAscensionTally {
    // Right ascensions that had no unit from the field, the option or the column and were not
    // sexagesimal, so that degrees were a guess. Fields with a known unit are not counted.
    int PlainDecimalsAsDegrees = 0;
    // Starts at 0 and only rises, so negative values do not show in it; FirstAngle refuses those
    // in its range check anyway.
    double LargestPlainDecimal = 0; // degrees
};

// All that RowConverter needs to get a distance from a row. A column that tests false was not
// found and is passed over. The factors turn a column's values into arcseconds or km/s before any
// formula is applied, and DataUnit is the unit in which each resulting distance is stored.
struct DistanceColumns {
    FoundColumn Distance;
    DistanceUnit DistanceUnitOfColumn = Mpc;
    FoundColumn Parallax;
    // Multiplies a parallax into arcseconds. The default is that of milliarcseconds and stays in
    // force when the column names no unit.
    double ParallaxInArcseconds = 1e-3;
    FoundColumn Redshift;
    FoundColumn Velocity;
    // Multiplies a velocity into km/s, so a column without a unit is read as km/s.
    double VelocityInKilometresPerSecond = 1;
    double HubbleConstant = DefaultHubbleConstant; // km/s/Mpc
    // Applies to redshifts and velocities alike: for the other methods DistanceOf first turns a
    // velocity into a redshift.
    RedshiftDistance Method = RedshiftDistance::HubbleLaw;
    double MatterDensity = DefaultMatterDensity;
    DistanceUnit DataUnit = Mpc;
};

// Turns one table row at a time into a TableGalaxy, with the columns and units settled beforehand
// by TableToGalaxies. The conversion keeps no state between rows except Tally, which is read after
// the last row. Failures leave as exceptions, so a half-filled galaxy never reaches the caller.
class RowConverter {
public:
    RowConverter(const CatalogueTable& table, CoordinateSystem system, FoundColumn name,
                 FoundColumn longitude, FoundColumn latitude, DistanceColumns distances,
                 FoundColumn classColumn, std::optional<AngleUnitMark> rightAscensionUnit)
        : Table(table), System(system), Name(std::move(name)), Longitude(std::move(longitude)),
          Latitude(std::move(latitude)), Distances(std::move(distances)), ClassColumn(std::move(classColumn)),
          RightAscensionUnit(rightAscensionUnit)
    {
        // The unit in the table's metadata outranks the one hinted at by the column's name. For
        // the latitude the name is not consulted; its unit serves just to refuse hours in
        // SecondAngle.
        LongitudeUnit = AngleUnitFromText(Longitude.Unit);
        if (LongitudeUnit == UnitHint::None)
            LongitudeUnit = Longitude.Name.Hint;
        LatitudeUnit = AngleUnitFromText(Latitude.Unit);
    }

    // Grows as Convert runs, so it is complete after the last row. A row counts as soon as its
    // right ascension has been read as plain degrees, even if a later check then fails the row.
    RightAscensionTally Tally;

    // The galaxy of one row. Throws RowError or NoDistance.
    TableGalaxy Convert(const TableRecord& row)
    {
        // More fields than the header has columns means the values may have shifted, so no single
        // column is blamed. A row with fewer fields passes this test.
        const int columns = static_cast<int>(Table.Columns.size());
        if (row.FieldCount > columns)
            throw RowError{"", "the row has " + std::to_string(row.FieldCount) + " fields, the header " +
                                   std::to_string(columns)};
        TableGalaxy galaxy;
        // The order decides what is reported, because the first failure ends the row. A row with a
        // bad name or angle counts as bad even if it also lacks a distance, while a row without a
        // distance leaves before its class is looked at.
        galaxy.Name = NameOf(Field(row, Name), Name);
        galaxy.FirstAngle = FirstAngle(Field(row, Longitude));
        galaxy.SecondAngle = SecondAngle(Field(row, Latitude));
        DistanceOf(row, galaxy);
        if (ClassColumn) {
            // A class written over several lines (a quoted field may span them) names one class, as
            // a legend row holds it.
            galaxy.ClassText = SingleLineText(OneLineText(Field(row, ClassColumn)), ClassColumn, "class");
            // Rows with a blank class share this text, so they get one common legend row and
            // colour, and AttributesOf can find that row again.
            if (galaxy.ClassText.empty())
                galaxy.ClassText = NoClassText;
        }
        return galaxy;
    }

private:
    // The column's index is used unchecked, so optional columns must be tested before this is
    // called.
    std::string Field(const TableRecord& row, const FoundColumn& column) const
    {
        return Table.CellText(row, static_cast<std::size_t>(column.Index));
    }

    bool Present(const TableRecord& row, const FoundColumn& column) const
    {
        // Has to come first: a column that was not found has no index that could be looked up.
        if (!column)
            return false;
        // A binary value that is not missing is written; only a text may be blank.
        const ColumnValues& values = Table.Values[static_cast<std::size_t>(column.Index)];
        // A text cell holding just spaces or tabs counts as absent, which lets DistanceOf go on to
        // the next column instead of failing to parse it.
        return !values.Missing(row.Index) &&
               (values.Type() != ValueType::Text || !TrimmedSpaces(values.Written(row.Index)).empty());
    }

    // Hours for right ascension, degrees for the other longitudes.
    double FirstAngle(const std::string& field)
    {
        const AngleText angle = AngleOf(field, Longitude);
        // For galactic and supergalactic longitudes a mark of hours is an error, and a value
        // without a mark is degrees even when sexagesimal. Values from -360 to 360 pass through as
        // written and are not wrapped into 0 to 360.
        if (System != Equatorial) {
            if (angle.Mark == AngleUnitMark::Hours)
                throw RowError{Longitude.Header, "a " + CoordinateSystemName(System) +
                                                     " longitude is given in degrees, not hours"};
            CheckRange(angle.Value, -360, 360, "degrees", field, Longitude);
            return angle.Value;
        }
        // The unit of a right ascension is settled by the first source that names one: the field's
        // own mark, the user's option, the column's unit or name, then the form of the number.
        // Each step runs only while the unit is still None, so their order is the precedence.
        // AngleUnitSummary follows the same order for its text.
        AngleUnitMark unit = angle.Mark;
        if (unit == AngleUnitMark::None && RightAscensionUnit)
            unit = *RightAscensionUnit;
        if (unit == AngleUnitMark::None && LongitudeUnit == UnitHint::Hours)
            unit = AngleUnitMark::Hours;
        if (unit == AngleUnitMark::None && LongitudeUnit == UnitHint::Degrees)
            unit = AngleUnitMark::Degrees;
        if (unit == AngleUnitMark::None) {
            // Sexagesimal right ascension is hours; a plain decimal one degrees, as catalogue
            // services write it.
            unit = angle.Sexagesimal ? AngleUnitMark::Hours : AngleUnitMark::Degrees;
            // Only this guess is tallied. It is the one that may confuse hours with degrees, and
            // TableToGalaxies warns when the values look like hours.
            if (!angle.Sexagesimal) {
                ++Tally.PlainDecimalsAsDegrees;
                Tally.LargestPlainDecimal = std::max(Tally.LargestPlainDecimal, angle.Value);
            }
        }
        if (unit == AngleUnitMark::Hours) {
            // The value is already in hours, the unit in which FirstAngle returns right ascension,
            // so it is only checked.
            CheckRange(angle.Value, 0, 24, "hours", field, Longitude);
            return angle.Value;
        }
        CheckRange(angle.Value, 0, 360, "degrees", field, Longitude);
        // The sky's 360 degrees make 24 hours, 15 degrees to the hour: 150 degrees become 10
        // hours. FillGalaxySet multiplies by 15 again before it places the galaxy.
        return angle.Value / 15;
    }

    double SecondAngle(const std::string& field)
    {
        // Hours are refused whether the field itself or the column's unit says so. A sexagesimal
        // latitude without a mark is taken as degrees.
        const AngleText angle = AngleOf(field, Latitude);
        if (angle.Mark == AngleUnitMark::Hours || LatitudeUnit == UnitHint::Hours)
            throw RowError{Latitude.Header,
                           QuotedExcerpt(TrimmedSpaces(field)) + " is in hours; a latitude is in degrees"};
        CheckRange(angle.Value, -90, 90, "degrees", field, Latitude);
        return angle.Value;
    }

    // The row's distance in the data unit: the distance column's value where the row has one, else
    // its parallax, else its redshift, else its velocity by the Hubble law.
    void DistanceOf(const TableRecord& row, TableGalaxy& galaxy) const
    {
        const DistanceColumns& d = Distances;
        // A value present in the distance column settles the matter: if it is bad the row fails,
        // and the parallax or redshift is not tried in its place. Zero is accepted here, unlike
        // for the other columns.
        if (Present(row, d.Distance)) {
            const double value = Checked(NumberOf(Table, row, d.Distance), row, d.Distance);
            if (value < 0)
                throw RowError{d.Distance.Header, QuotedExcerpt(TrimmedSpaces(Field(row, d.Distance))) +
                                                      " is negative; a distance is 0 or more"};
            // Equal units skip the conversion, so the distance stays exactly as the table gives
            // it.
            galaxy.Distance = d.DistanceUnitOfColumn == d.DataUnit
                                  ? value
                                  : ConvertDistance(value, d.DistanceUnitOfColumn, d.DataUnit);
            CheckPlaceable(galaxy.Distance, row, d.Distance);
            galaxy.Source = DistanceSource::Column;
            return;
        }
        // Remembers why a column that had a value gave no distance. It stays empty when the
        // columns were merely blank, and that difference decides below between NoDistance and
        // RowError.
        std::string noDistance;
        if (Present(row, d.Parallax)) {
            // Checked runs before the comparison because NaN > 0 is false: a NaN would otherwise
            // pass for a parallax that is not above 0.
            const double parallax = Checked(NumberOf(Table, row, d.Parallax), row, d.Parallax);
            if (parallax > 0) {
                // A distance in parsecs is one over the parallax in arcseconds: 4 mas is 0.004
                // arcsec, which gives 250 pc, then converted to the data unit.
                galaxy.Distance = Converted(1 / (parallax * d.ParallaxInArcseconds), pc);
                CheckPlaceable(galaxy.Distance, row, d.Parallax);
                galaxy.Source = DistanceSource::Parallax;
                return;
            }
            // A parallax of zero or less does not end the search; the redshift and velocity
            // columns still get their turn.
            noDistance =
                "its parallax " + QuotedExcerpt(TrimmedSpaces(Field(row, d.Parallax))) + " is not above 0";
        }
        // Redshift comes before velocity. The address of the column tells the two cases apart in
        // the loop, so these must be pointers to the members of d and not copies.
        for (const FoundColumn* column : {&d.Redshift, &d.Velocity}) {
            if (!Present(row, *column))
                continue;
            const double value = Checked(NumberOf(Table, row, *column), row, *column);
            // With both columns brought to a velocity in km/s, one formula serves them. A redshift
            // of 0.01 is about 2998 km/s, and with a Hubble constant of 70 that gives about 42.8
            // Mpc.
            const double velocity =
                column == &d.Redshift ? value * SpeedOfLight : value * d.VelocityInKilometresPerSecond;
            if (velocity > 0) {
                // Stored for velocity columns too, as v/c: the other distance methods take it as
                // their argument, and TableToGalaxies compares it with the redshift limit of the
                // Hubble law.
                galaxy.Redshift = column == &d.Redshift ? value : velocity / SpeedOfLight;
                galaxy.Distance = Converted(d.Method == RedshiftDistance::HubbleLaw
                                                ? velocity / d.HubbleConstant
                                                : DistanceFromRedshiftMpc(d.Method, galaxy.Redshift,
                                                                          d.HubbleConstant, d.MatterDensity),
                                            Mpc);
                CheckPlaceable(galaxy.Distance, row, *column);
                // Set for each method of getting a distance from a redshift, not for the Hubble
                // law alone; the method itself is kept in TableGalaxies.
                galaxy.Source = DistanceSource::HubbleLaw;
                return;
            }
            // The first reason is kept, so a row with a negative parallax and a zero redshift is
            // reported for its parallax.
            if (noDistance.empty())
                noDistance = std::string("its ") + (column == &d.Redshift ? "redshift " : "velocity ") +
                             QuotedExcerpt(TrimmedSpaces(Field(row, *column))) + " is not above 0";
        }
        // Reached when no column gave a distance. If one held a value of zero or less, the row is
        // left out without failing the run; if none held a value, the row is in error.
        if (!noDistance.empty())
            throw NoDistance{noDistance};
        // Blames the first of the columns that the table has, in the order in which they were
        // tried. The last choice is used untested and relies on TableToGalaxies having made sure
        // that at least one of the four exists.
        const FoundColumn& blamed = d.Distance   ? d.Distance
                                    : d.Parallax ? d.Parallax
                                    : d.Redshift ? d.Redshift
                                                 : d.Velocity;
        // A NaN is a missing value (the null of floating-point columns), but one written as
        // such is named.
        const std::string written(TrimmedSpaces(Field(row, blamed)));
        if (const std::optional<double> value = ParseFloat(written); value && !std::isfinite(*value))
            throw RowError{blamed.Header, QuotedExcerpt(written) + " is not a finite number"};
        throw RowError{blamed.Header, "the distance is empty"};
    }

    // A finite value can still give no finite distance: a redshift of 1e306, a parallax of 1e-320.
    void CheckPlaceable(double distance, const TableRecord& row, const FoundColumn& column) const
    {
        if (!std::isfinite(distance))
            throw RowError{column.Header, QuotedExcerpt(TrimmedSpaces(Field(row, column))) +
                                              " gives a distance too large to place"};
    }

    // Equal units return the value untouched, as for the distance column, so a distance computed
    // in Mpc for a set in Mpc is not altered by rounding.
    double Converted(double value, DistanceUnit from) const
    {
        return from == Distances.DataUnit ? value : ConvertDistance(value, from, Distances.DataUnit);
    }

    // Hands the value back so that it can wrap a call to NumberOf. Infinities and NaN stop here,
    // before the comparisons with 0 in DistanceOf could misjudge them.
    double Checked(double value, const TableRecord& row, const FoundColumn& column) const
    {
        if (!std::isfinite(value))
            throw RowError{column.Header,
                           QuotedExcerpt(TrimmedSpaces(Field(row, column))) + " is not a finite number"};
        return value;
    }

    // Held by reference, so the table must outlive the converter.
    const CatalogueTable& Table;
    CoordinateSystem System;
    FoundColumn Name, Longitude, Latitude;
    DistanceColumns Distances;
    FoundColumn ClassColumn;
    // The user's option. It outranks the column's unit but not a mark written in the field itself.
    std::optional<AngleUnitMark> RightAscensionUnit;
    UnitHint LongitudeUnit = UnitHint::None;
    UnitHint LatitudeUnit = UnitHint::None;
};

// Puts the message together as file, place in the file, column if known, then the fault. The same
// text ends the run as a TableError or becomes a "skipped" note, depending on SkipBadRows.
std::string RowErrorText(const CatalogueTable& table, const TableRecord& row, const RowError& error)
{
    std::string text = QuotedText(table.Path) + ", " + table.PlaceText(row);
    if (!error.Column.empty())
        text += ", column " + QuotedExcerpt(error.Column);
    return text + ": " + error.Message;
}

std::string TooManyGalaxies(const std::string& tablePath, std::size_t count)
{
    return QuotedText(tablePath) + " holds " + std::to_string(count) +
           " galaxies, more than a set can hold: the limit is " + std::to_string(GalaxyCapacity) +
           ". Split the table into several sets\n(or keep the " + std::to_string(GalaxyCapacity) +
           " nearest with --nearest)";
}

// The pair of column roles that makes up one coordinate system, with the names used for them in
// messages and in the summary.
struct SystemColumns {
    ColumnRole Longitude;
    ColumnRole Latitude;
    const char* LongitudeName;
    const char* LatitudeName;
};

SystemColumns ColumnsOf(CoordinateSystem system)
{
    switch (system) {
    case Galactic:
        return {ColumnRole::GalacticLongitude, ColumnRole::GalacticLatitude, "galactic longitude",
                "galactic latitude"};
    case Supergalactic:
        return {ColumnRole::SupergalacticLongitude, ColumnRole::SupergalacticLatitude,
                "supergalactic longitude", "supergalactic latitude"};
    case Equatorial:
        // Equatorial leaves the switch for the return below it, so the function has a result on
        // every path.
        break;
    }
    return {ColumnRole::RightAscension, ColumnRole::Declination, "right ascension", "declination"};
}

// The unit of the distance column: the option, the table's metadata, the column's name, else Mpc.
DistanceUnit DistanceColumnUnit(const CatalogueTable& table, const FoundColumn& column,
                                const GalaxyOptions& options, std::vector<std::string>& notes, bool& assumed)
{
    // Looked at first, so that the option also rescues a column whose unit text is not understood,
    // as the error message below advises.
    if (options.DataUnit)
        return *options.DataUnit;
    if (!column.Unit.empty()) {
        if (const std::optional<DistanceUnit> unit = DistanceUnitFromText(column.Unit))
            return *unit;
        // A unit that is given but not understood stops the run rather than falling back to an
        // assumption, which could place each galaxy at a wrong scale.
        throw TableError(QuotedText(table.Path) + ": the distance column " + QuotedExcerpt(column.Header) +
                         " is in " + QuotedExcerpt(column.Unit) +
                         ", which is none of AU, ly, kly, Mly, Gly, pc, kpc, Mpc and Gpc; give its unit with "
                         "--distance-unit");
    }
    if (column.Name.Hint == UnitHint::Distance)
        return column.Name.Distance;
    notes.push_back("note: the distance column " + QuotedExcerpt(column.Header) + " names no unit; taking " +
                    DistanceUnitName(AssumedDistanceUnit) + " (give another with --distance-unit)");
    // Goes with the note: the caller's flag is set only when the unit is a pure assumption and is
    // left as it was on the other paths.
    assumed = true;
    return AssumedDistanceUnit;
}

std::string AngleUnitSummary(CoordinateSystem system, const GalaxyOptions& options,
                             const FoundColumn& longitude)
{
    // Describes for the summary how the longitude column is read. It repeats the precedence of
    // RowConverter (option, column unit, column name, form of the number), so a change there must
    // be made here as well. Marks in single fields are not reflected.
    if (system != Equatorial)
        return "degrees";
    if (options.RightAscensionUnit)
        return *options.RightAscensionUnit == AngleUnitMark::Hours ? "hours" : "degrees";
    UnitHint hint = AngleUnitFromText(longitude.Unit);
    if (hint == UnitHint::None)
        hint = longitude.Name.Hint;
    if (hint == UnitHint::Hours)
        return "hours";
    if (hint == UnitHint::Degrees)
        return "degrees";
    return "degrees, or hours when sexagesimal";
}

} // namespace

std::string TableGalaxies::HubbleLawText() const
{
    // An empty text means there is nothing to say; TableToGalaxies adds its note only for a count
    // above 0.
    if (PlacedByHubbleLaw == 0)
        return {};
    const std::string placed = std::to_string(PlacedByHubbleLaw) + " of " +
                               Plural(Galaxies.size(), "galaxy", "galaxies") + " placed ";
    const std::string hubbleConstant = "H0 = " + NumberAsWritten(HubbleConstant) + " km/s/Mpc";
    // The plain law depends on the Hubble constant alone, so the matter density is named only for
    // the other methods.
    if (DistanceFromRedshift == RedshiftDistance::HubbleLaw)
        return placed + "by the Hubble law (" + hubbleConstant + ")";
    return placed + "at their " + RedshiftDistanceName(DistanceFromRedshift) + " (flat \u039BCDM, " + hubbleConstant +
           ", \u03A9m = " + NumberAsWritten(MatterDensity) + ")";
}

std::string TableGalaxies::HubbleLawWarning() const
{
    // The count is raised only under the plain Hubble law, so the other distance methods give no
    // warning.
    if (HubbleLawBeyondItsReach == 0)
        return {};
    return "warning: " + Plural(HubbleLawBeyondItsReach, "galaxy was", "galaxies were") +
           " placed by the Hubble law beyond z = " + NumberAsWritten(HubbleLawRedshiftLimit) +
           ", where the law puts galaxies too far (1.3 times the comoving distance at z = 1); choose the "
           "comoving or luminosity distance (--redshift-distance)";
}

std::string TableGalaxies::LeftOutText() const
{
    // Joins the kinds of rows left out with semicolons and skips those with a count of 0. Two rows
    // without a distance and one bad row give "2 rows left out: their redshift, velocity or
    // parallax gives no distance; 1 bad row left out". Nothing left out gives an empty text.
    std::string text;
    const auto add = [&](std::size_t count, const std::string& why) {
        if (count > 0)
            text += (text.empty() ? "" : "; ") + std::to_string(count) + " " + why;
    };
    add(WithoutDistance, WithoutDistance == 1
                             ? "row left out: its redshift, velocity or parallax gives no distance"
                             : "rows left out: their redshift, velocity or parallax gives no distance");
    add(BeyondCapacity, std::string(BeyondCapacity == 1 ? "row" : "rows") + " left out: farther than the " +
                            std::to_string(GalaxyCapacity) + " nearest a set holds");
    add(SkippedBadRows, SkippedBadRows == 1 ? "bad row left out" : "bad rows left out");
    return text;
}

TableGalaxies TableToGalaxies(const CatalogueTable& table, const GalaxyOptions& options)
{
    // Works in stages that build on each other: the coordinate system and its angle columns, the
    // frame, the distance columns with their units, the rows, the cut to capacity, and last the
    // legend, notes and summary. Column and unit faults therefore surface before a row is read.
    const ColumnFinder finder(table);
    const FoundColumn name = finder.Find(ColumnRole::Name, options.NameColumn, "--name-column");
    if (!name)
        finder.Missing(ColumnRole::Name, "name", "--name-column");

    // The data system: as the option says, else the first pair of angle columns found.
    std::optional<CoordinateSystem> system = options.DataSystem;
    // A longitude column named by the user can show which system is meant; a system given by
    // option is not questioned.
    if (!system && !options.LongitudeColumn.empty())
        system = finder.SystemOfNamedColumn(options.LongitudeColumn);
    // The search runs only if the user named neither angle column, since a pair found by itself
    // might not fit a column the user chose.
    if (!system && options.LongitudeColumn.empty() && options.LatitudeColumn.empty()) {
        // The order is the preference: a table with both ra/dec and l/b is read as equatorial.
        // Both columns of a pair are needed, so a table with ra, l and b but no declination is
        // read as galactic.
        for (CoordinateSystem candidate : {Equatorial, Galactic, Supergalactic}) {
            const SystemColumns roles = ColumnsOf(candidate);
            if (finder.Find(roles.Longitude) && finder.Find(roles.Latitude)) {
                system = candidate;
                break;
            }
        }
        if (!system)
            throw MissingColumnError(
                QuotedText(table.Path) +
                    " has no pair of angle columns (ra and dec, l and b, or sgl and sgb); its columns "
                    "are " +
                    finder.ColumnList() +
                    ". Name them with --longitude-column and --latitude-column, and the system with "
                    "--data-system",
                ColumnRole::RightAscension);
    }
    // Equatorial stands in when the user named an angle column but neither the option nor that
    // column settled the system.
    const CoordinateSystem dataSystem = system.value_or(Equatorial);
    const SystemColumns roles = ColumnsOf(dataSystem);
    const FoundColumn longitude = finder.Find(roles.Longitude, options.LongitudeColumn, "--longitude-column");
    if (!longitude)
        finder.Missing(roles.Longitude, roles.LongitudeName, "--longitude-column");
    const FoundColumn latitude = finder.Find(roles.Latitude, options.LatitudeColumn, "--latitude-column");
    if (!latitude)
        finder.Missing(roles.Latitude, roles.LatitudeName, "--latitude-column");

    TableGalaxies result;
    result.DataSystem = dataSystem;
    FoundFrame frame = FindTableFrame(table, dataSystem, longitude, latitude, options.Frame);
    result.Frame = frame.Frame;
    result.FrameText = CelestialFrameName(frame.Frame) + ", " + frame.Why;
    for (std::string& note : frame.Notes)
        result.Notes.push_back(std::move(note));
    DistanceColumns distances;
    distances.Distance = finder.Find(ColumnRole::Distance, options.DistanceColumn, "--distance-column");
    distances.Parallax = finder.Find(ColumnRole::Parallax, options.ParallaxColumn, "--parallax-column");
    distances.Redshift = finder.Find(ColumnRole::Redshift, options.RedshiftColumn, "--redshift-column");
    distances.Velocity = finder.Find(ColumnRole::Velocity, options.VelocityColumn, "--velocity-column");
    // One of the four is enough. RowConverter relies on this when it looks for a column to blame.
    if (!distances.Distance && !distances.Parallax && !distances.Redshift && !distances.Velocity)
        finder.Missing(ColumnRole::Distance, "distance", "--distance-column",
                       "\n(a redshift, velocity or parallax column serves too: --redshift-column, "
                       "--velocity-column, --parallax-column)");
    // Written as a negated "above 0" so that NaN, which fails each comparison, is refused along
    // with zero, negative and infinite values.
    if (options.HubbleConstant && !(*options.HubbleConstant > 0 && std::isfinite(*options.HubbleConstant)))
        throw TableError("The Hubble constant must be a number above 0 (km/s/Mpc)");
    distances.HubbleConstant = options.HubbleConstant.value_or(DefaultHubbleConstant);
    result.HubbleConstant = distances.HubbleConstant;
    // The negated form refuses NaN here too; both limits are themselves allowed.
    if (options.MatterDensity && !(*options.MatterDensity >= LowestMatterDensity &&
                                   *options.MatterDensity <= HighestMatterDensity))
        throw TableError("The matter density \u03A9m must be a number from " + NumberAsWritten(LowestMatterDensity) +
                         " to " + NumberAsWritten(HighestMatterDensity));
    distances.Method = options.DistanceFromRedshift.value_or(RedshiftDistance::HubbleLaw);
    distances.MatterDensity = options.MatterDensity.value_or(DefaultMatterDensity);
    result.DistanceFromRedshift = distances.Method;
    result.MatterDensity = distances.MatterDensity;
    // With a distance column the data unit is that column's unit, so its values are stored
    // unconverted and distances from the other columns are converted to match. Without one, the
    // option decides, else Mpc if there is a redshift or velocity column and pc for parallaxes
    // alone.
    if (distances.Distance) {
        distances.DistanceUnitOfColumn =
            DistanceColumnUnit(table, distances.Distance, options, result.Notes, result.DistanceUnitAssumed);
        distances.DataUnit = distances.DistanceUnitOfColumn;
    } else {
        distances.DataUnit = options.DataUnit.value_or(distances.Redshift || distances.Velocity ? Mpc : pc);
    }
    // An understood unit sets the factor, an unknown one stops the run, and a missing one keeps
    // the default of mas. That assumption is noted only when there is no distance column, where
    // the parallax is not just a fallback.
    if (distances.Parallax) {
        const std::string& unit = distances.Parallax.Unit;
        if (const std::optional<double> factor = ParallaxUnitInArcseconds(unit))
            distances.ParallaxInArcseconds = *factor;
        else if (!unit.empty())
            throw TableError(QuotedText(table.Path) + ": the parallax column " +
                             QuotedExcerpt(distances.Parallax.Header) + " is in " + QuotedExcerpt(unit) +
                             ", which is none of mas, arcsec and uas");
        else if (!distances.Distance) {
            result.Notes.push_back("note: the parallax column " + QuotedExcerpt(distances.Parallax.Header) +
                                   " names no unit; taking mas");
            result.ParallaxUnitAssumed = true;
        }
    }
    // A column without a unit keeps the factor 1, km/s, and no note is made of it.
    if (distances.Velocity) {
        const std::string& unit = distances.Velocity.Unit;
        if (const std::optional<double> factor = VelocityUnitInKilometresPerSecond(unit))
            distances.VelocityInKilometresPerSecond = *factor;
        else if (!unit.empty())
            throw TableError(QuotedText(table.Path) + ": the velocity column " +
                             QuotedExcerpt(distances.Velocity.Header) + " is in " + QuotedExcerpt(unit) +
                             ", which is none of km/s and m/s");
    }
    result.DataUnit = distances.DataUnit;
    // With NoClass the empty column tests false, which switches off classes, legend and colours
    // further down.
    const FoundColumn classColumn =
        options.NoClass ? FoundColumn{}
                        : finder.Find(ColumnRole::Class, options.ClassColumn, "--class-column");

    RowConverter converter(table, dataSystem, name, longitude, latitude, distances, classColumn,
                           options.RightAscensionUnit);
    std::vector<std::string> skippedRows, withoutDistanceRows;
    std::vector<TableGalaxy> galaxies;
    for (std::size_t index = 0; index < table.Rows.size(); ++index) {
        const TableRecord& row = table.Rows[index];
        // Each row is tried by itself, so a failure costs that row alone when skipping is allowed.
        // A RowError ends the run unless SkipBadRows is set; a NoDistance never does and is
        // counted separately.
        try {
            TableGalaxy galaxy = converter.Convert(row);
            // The index in the table, not in the list of galaxies: the two drift apart once a row
            // is left out, and AttributesOf needs the former to find the row again.
            galaxy.Row = index;
            galaxies.push_back(std::move(galaxy));
        } catch (const RowError& error) {
            if (!options.SkipBadRows)
                throw TableError(RowErrorText(table, row, error));
            // Counts beyond the listing limit too, so the totals in the notes are right while the
            // list stays short.
            ++result.SkippedBadRows;
            if (skippedRows.size() < ListedRowsAtMost)
                skippedRows.push_back("skipped " + RowErrorText(table, row, error));
        } catch (const NoDistance& reason) {
            ++result.WithoutDistance;
            if (withoutDistanceRows.size() < ListedRowsAtMost)
                withoutDistanceRows.push_back("left out " + QuotedText(table.Path) + ", " +
                                              table.PlaceText(row) + ": " + reason.Reason +
                                              ", so it has no distance");
        }
    }
    // Adds the listed lines, then the number not listed, then the total. With 25 skipped rows that
    // is 20 lines, "... and 5 more skipped rows, not listed" and the total; with none, nothing is
    // added.
    const auto listRows = [&](std::vector<std::string>& listed, std::size_t count, const std::string& rows,
                              const std::string& what) {
        for (std::string& line : listed)
            result.Notes.push_back(std::move(line));
        // Still correct after the loop above: moving the strings out empties the elements but
        // leaves the size of the vector unchanged.
        if (count > listed.size())
            result.Notes.push_back("... and " + std::to_string(count - listed.size()) + " more " + rows +
                                   ", not listed");
        if (count > 0)
            result.Notes.push_back(what);
    };
    listRows(skippedRows, result.SkippedBadRows, "skipped rows",
             "skipped " + Plural(result.SkippedBadRows, "row", "rows") + " of " +
                 std::to_string(table.Rows.size()));
    listRows(withoutDistanceRows, result.WithoutDistance, "rows left out",
             "left out " + Plural(result.WithoutDistance, "row", "rows") + " of " +
                 std::to_string(table.Rows.size()) +
                 " without a distance: a redshift, velocity or parallax of 0 or less places no galaxy");

    // Checked after bad rows and rows without a distance are gone, so a longer table can still
    // fit. A count equal to the capacity passes.
    if (galaxies.size() > static_cast<std::size_t>(GalaxyCapacity)) {
        if (!options.Nearest)
            throw TableError(TooManyGalaxies(table.Path, galaxies.size()));
        // The nearest, kept in table order; equal distances keep the earlier row.
        std::vector<std::size_t> order(galaxies.size());
        // Indices are sorted instead of the galaxies. With distances 5, 1, 3 and room for two, the
        // order becomes 1, 2, 0, is cut to 1, 2 and then put back into table order.
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return galaxies[a].Distance < galaxies[b].Distance;
        });
        order.resize(static_cast<std::size_t>(GalaxyCapacity));
        std::sort(order.begin(), order.end());
        // Taken before the list is replaced below, while both sizes are still known.
        result.BeyondCapacity = galaxies.size() - order.size();
        std::vector<TableGalaxy> nearest;
        nearest.reserve(order.size());
        // The indices are distinct, so no galaxy is moved from twice.
        for (std::size_t i : order)
            nearest.push_back(std::move(galaxies[i]));
        galaxies = std::move(nearest);
        result.Notes.push_back("left out " + Plural(result.BeyondCapacity, "row", "rows") + ": only the " +
                               std::to_string(GalaxyCapacity) + " nearest galaxies fit in a set");
    }
    if (galaxies.empty())
        throw TableError(QuotedText(table.Path) + " holds no galaxy to write");

    // Colours by class, in order of first appearance.
    std::map<std::string, std::string> classColours;
    // Runs after the cut to capacity, so a class found only in rows left out takes up neither a
    // legend row nor a colour.
    for (TableGalaxy& galaxy : galaxies) {
        if (distances.Redshift || distances.Velocity) {
            // Adds 1 or 0. Galaxies placed by the comoving or luminosity distance count here as
            // well; the next counter is the one limited to the plain law.
            result.PlacedByHubbleLaw += galaxy.Source == DistanceSource::HubbleLaw;
            result.HubbleLawBeyondItsReach += galaxy.Source == DistanceSource::HubbleLaw &&
                                              distances.Method == RedshiftDistance::HubbleLaw &&
                                              galaxy.Redshift > HubbleLawRedshiftLimit;
        }
        if (!classColumn)
            continue;
        // Inserts the class with an empty colour if it is new, else finds its entry, with a single
        // search either way.
        auto [place, added] = classColours.try_emplace(galaxy.ClassText);
        if (added) {
            // The legend's size before the push is the number of the new class, and the remainder
            // wraps it around the palette: after the last colour the next class gets the first one
            // again.
            place->second = TableClassColourNames[result.Legend.size() % std::size(TableClassColourNames)];
            result.Legend.push_back({place->second, galaxy.ClassText});
        }
        galaxy.Colour = place->second;
    }
    result.HasClasses = static_cast<bool>(classColumn);
    result.Galaxies = std::move(galaxies);

    const RightAscensionTally& tally = converter.Tally;
    // Asks for at least two guessed values, as a single small one says little. Guesses of 3.2,
    // 10.5 and 23.9 raise the flag; one of 150 among them does not. The values stay read as
    // degrees and the user is only told.
    result.RightAscensionUnitGuessed = tally.PlainDecimalsAsDegrees > 1 && tally.LargestPlainDecimal <= 24;
    if (result.RightAscensionUnitGuessed)
        result.Notes.push_back("note: every right ascension in " + QuotedExcerpt(longitude.Header) +
                               " lies between 0 and 24 and was read as degrees; if they are hours, give "
                               "--ra-unit hours");
    if (result.Legend.size() > std::size(TableClassColourNames))
        result.Notes.push_back("note: " + std::to_string(result.Legend.size()) + " classes share the " +
                               std::to_string(std::size(TableClassColourNames)) +
                               " palette colours, so colours repeat");
    if (result.PlacedByHubbleLaw > 0)
        result.Notes.push_back("note: " + result.HubbleLawText());
    if (const std::string warning = result.HubbleLawWarning(); !warning.empty())
        result.Notes.push_back(warning);

    // Lists the sources in the order in which DistanceOf tries them, for example: distance "dist"
    // (Mpc), else redshift "z". At least one is present, so the text is not empty.
    std::string distanceSummary;
    if (distances.Distance)
        distanceSummary = "distance " + QuotedExcerpt(distances.Distance.Header) + " (" +
                          DistanceUnitName(distances.DistanceUnitOfColumn) + ")";
    for (const auto& [column, what] :
         {std::pair{&distances.Parallax, "parallax "}, std::pair{&distances.Redshift, "redshift "},
          std::pair{&distances.Velocity, "velocity "}})
        if (*column)
            distanceSummary +=
                (distanceSummary.empty() ? "" : ", else ") + std::string(what) + QuotedExcerpt(column->Header);
    // The data unit is added once a column other than the distance is in play, because those
    // distances are computed and their unit is not that of the column.
    result.Summary = "name " + QuotedExcerpt(name.Header) + ", " + roles.LongitudeName + " " +
                     QuotedExcerpt(longitude.Header) + " (" + AngleUnitSummary(dataSystem, options, longitude) +
                     "), " + roles.LatitudeName + " " + QuotedExcerpt(latitude.Header) + ", " + distanceSummary +
                     (distances.Parallax || distances.Redshift || distances.Velocity
                          ? " in " + DistanceUnitName(result.DataUnit)
                          : std::string()) +
                     (classColumn ? ", class " + QuotedExcerpt(classColumn.Header) : std::string());
    return result;
}

void FillGalaxySet(const TableGalaxies& galaxies, const std::string& title, GalaxySet& set)
{
    // The counts go to 0 first and get their real values in the last lines. If a check below
    // throws, the set holds no galaxies and no legend rows instead of counts that do not match
    // half-written entries.
    set.GalaxyCount = 0;
    set.LegendCount = 0;
    set.HasBackgroundMap = false;
    set.BackgroundMapFile = "none";
    set.BackgroundMapPicture = QImage();
    // Capped, so that the loops write no more than GalaxyCapacity entries even if the list was not
    // cut by TableToGalaxies.
    const auto count =
        static_cast<int>(std::min(galaxies.Galaxies.size(), static_cast<std::size_t>(GalaxyCapacity)));

    set.Title = title;
    // The set is shown in the system and unit of its data, so nothing is converted for display at
    // first.
    set.DisplaySystem = galaxies.DataSystem;
    set.DataSystem = galaxies.DataSystem;
    set.Frame = galaxies.Frame;
    set.DataUnit = galaxies.DataUnit;
    set.DisplayUnit = galaxies.DataUnit;
    set.DefaultColour = ParseColourName(TableClassColourNames[0]);
    set.SphereStep = set.LineStep = set.LabelStep = NeutralSizeStep;
    set.LinesOn = true;
    // Names are shown at the start only for sets small enough; the lines are on at any size.
    set.LabelsOn = count <= LabelsOnUpTo;
    set.SecondGridOn = false;
    set.CameraZ = -70;   // the set files' "Default"
    set.GridHeight = 15; // the set files' "Default"

    std::vector<TPoint3DDouble> cartesian(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TableGalaxy& galaxy = galaxies.Galaxies[static_cast<std::size_t>(i)];
        set.Names[i] = galaxy.Name;
        set.Colours[i] = ParseColourName(galaxy.Colour);
        set.LineModes[i] = FollowToggle;
        set.LabelModes[i] = FollowToggle;
        // Holds the values in the units of the data system, so a right ascension stays in hours
        // here while the direction below uses degrees.
        set.RecordsAsRead[i] = {galaxy.FirstAngle, galaxy.SecondAngle, galaxy.Distance};
        double longitude = galaxy.FirstAngle;
        // Undoes the division in FirstAngle: 10 hours become 150 degrees. The other systems
        // already hold degrees.
        if (galaxies.DataSystem == Equatorial)
            longitude *= 15;
        cartesian[static_cast<std::size_t>(i)] =
            DirectionToDisplayCartesian(galaxies.Frame, galaxies.DataSystem, set.DisplaySystem,
                                        Direction{longitude, galaxy.SecondAngle}, galaxy.Distance);
        const TPoint3DDouble& p = cartesian[static_cast<std::size_t>(i)];
        // Checked before the fit, while the galaxy at fault can still be named.
        if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z))
            throw TableError("The galaxy " + QuotedExcerpt(galaxy.Name) +
                             " has no finite position: its distance is too large");
    }
    // The fit needs all the positions together, so it runs after the loop is complete.
    FitGalaxiesToScene(cartesian.data(), count, set.DisplayUnit, set.DisplaySystem, set);
    for (int i = 0; i < count; ++i) {
        // Finite positions can still leave the fit with values that are not finite. No single
        // galaxy is to blame then, so the message speaks of them all.
        const TPoint3DDouble& p = set.Positions[i];
        if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z))
            throw TableError("The galaxies lie too far apart to be fitted into the scene");
    }
    // Legend rows have the same cap as galaxies.
    const auto legendCount =
        static_cast<int>(std::min(galaxies.Legend.size(), static_cast<std::size_t>(GalaxyCapacity)));
    for (int i = 0; i < legendCount; ++i) {
        set.LegendColours[i] = ParseColourName(galaxies.Legend[static_cast<std::size_t>(i)].Colour);
        set.LegendTexts[i] = galaxies.Legend[static_cast<std::size_t>(i)].Text;
    }
    set.LegendCount = legendCount;
    set.GalaxyCount = count;
}

std::string GalaxyAttributes::CopyLines(int galaxy) const
{
    // Writes one line for each column: the name, a tab and the value as written. A missing value
    // without text leaves nothing after the tab, but its line stays, so the lines still match the
    // columns.
    std::string lines;
    for (std::size_t column = 0; column < ColumnCount(); ++column) {
        const TableCell& cell = Cell(galaxy, column);
        lines += Column(column).Name + "\t" +
                 (cell.Missing && cell.Written.empty() ? std::string() : cell.Written) + "\n";
    }
    return lines;
}

GalaxyAttributes AttributesOf(std::shared_ptr<const CatalogueTable> table, const TableGalaxies& galaxies)
{
    // Both lists are filled in the order of galaxies.Galaxies, which is also the order in which
    // FillGalaxySet numbers the set, so one index serves all of them. The table must be the one
    // the galaxies were made from, since the rows are indices into it.
    GalaxyAttributes attributes;
    attributes.Table = std::move(table);
    for (const TableGalaxy& galaxy : galaxies.Galaxies)
        attributes.RowOfGalaxy.push_back(galaxy.Row);
    // Without a class column LegendRowOfGalaxy stays empty, so its size must not be taken for the
    // number of galaxies.
    if (galaxies.HasClasses) {
        std::map<std::string, int> rowOfText;
        for (std::size_t row = 0; row < galaxies.Legend.size(); ++row)
            rowOfText.emplace(galaxies.Legend[row].Text, static_cast<int>(row));
        for (const TableGalaxy& galaxy : galaxies.Galaxies) {
            const auto found = rowOfText.find(galaxy.ClassText);
            // A class text that is not in the legend is marked with -1.
            attributes.LegendRowOfGalaxy.push_back(found == rowOfText.end() ? -1 : found->second);
        }
        // Set only if some galaxy had a blank class; otherwise NoClassRow keeps its initial value.
        if (const auto none = rowOfText.find(NoClassText); none != rowOfText.end())
            attributes.NoClassRow = none->second;
    }
    return attributes;
}
