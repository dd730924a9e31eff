// Turning a table into a set: the columns found by their names, then every row converted, a bad
// row failing the run (or skipped and reported) with its file, line and column.
#include "tools/TableToSet.h"

#include "catalogue/DistanceUnits.h"
#include "catalogue/GalaxySetReader.h"
#include "catalogue/NumberText.h"
#include "catalogue/SceneFitting.h"
#include "catalogue/TextExcerpt.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>

namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool IsAlphanumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string_view TrimmedSpaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Table content in a message: a short clean excerpt, however long the field.
std::string Excerpt(std::string_view text)
{
    return QuotedExcerpt(text);
}

// ---- Column names --------------------------------------------------------------------------------

// What a column's name says about the unit of its values.
enum class UnitHint { None, Hours, Degrees, Distance };

struct ColumnName {
    std::string Base; // lower case, letters and digits only: "Distance (Mpc)" gives "distance"
    UnitHint Hint = UnitHint::None;
    DistanceUnit Distance = UnknownDistanceUnit; // when Hint is Distance
};

struct HintWord {
    std::string_view Word;
    UnitHint Hint;
};

constexpr HintWord AngleHintWords[] = {
    {"h", UnitHint::Hours},         {"hr", UnitHint::Hours},     {"hrs", UnitHint::Hours},
    {"hour", UnitHint::Hours},      {"hours", UnitHint::Hours},  {"hms", UnitHint::Hours},
    {"deg", UnitHint::Degrees},     {"degs", UnitHint::Degrees}, {"degree", UnitHint::Degrees},
    {"degrees", UnitHint::Degrees}, {"dms", UnitHint::Degrees},  {"\xC2\xB0", UnitHint::Degrees}};

// The hint a word gives: an angle unit or one of the nine distance units, in any letter case.
std::optional<ColumnName> HintOf(std::string_view word)
{
    const std::string lower = Lower(word);
    for (const HintWord& hint : AngleHintWords)
        if (lower == hint.Word)
            return ColumnName{"", hint.Hint, UnknownDistanceUnit};
    if (const std::optional<DistanceUnit> unit = DistanceUnitFromText(lower))
        return ColumnName{"", UnitHint::Distance, *unit};
    return std::nullopt;
}

// "Distance (Mpc)", "dist_mpc" and "D [kly]" all give the base name of a distance column and Mpc
// or kly; "RAJ2000" gives "raj2000", "ra_hours" gives "ra" in hours.
ColumnName AnalyseColumnName(std::string_view name)
{
    ColumnName result;
    std::vector<std::string> words;
    std::string word;
    const auto endWord = [&] {
        if (!word.empty())
            words.push_back(Lower(word));
        word.clear();
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '(' || c == '[') {
            const std::size_t close = name.find(c == '(' ? ')' : ']', i);
            const std::string_view inside = TrimmedSpaces(
                name.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
            if (const std::optional<ColumnName> hint = HintOf(inside)) {
                endWord();
                result.Hint = hint->Hint;
                result.Distance = hint->Distance;
                if (close == std::string_view::npos)
                    break;
                i = close;
                continue;
            }
            endWord();
        } else if (IsAlphanumeric(c)) {
            word += c;
        } else {
            endWord();
        }
    }
    endWord();
    // A last word that is a unit: "dist_mpc", "ra_deg".
    if (result.Hint == UnitHint::None && words.size() > 1) {
        if (const std::optional<ColumnName> hint = HintOf(words.back())) {
            result.Hint = hint->Hint;
            result.Distance = hint->Distance;
            words.pop_back();
        }
    }
    for (const std::string& part : words)
        result.Base += part;
    return result;
}

enum class Role {
    Name,
    RightAscension,
    Declination,
    GalacticLongitude,
    GalacticLatitude,
    SupergalacticLongitude,
    SupergalacticLatitude,
    Distance,
    Class
};

// Base names of each role, in the order they are looked for.
const std::map<Role, std::vector<std::string_view>> RoleNames = {
    {Role::Name,
     {"name", "names", "objname", "objectname", "galaxyname", "galaxy", "object", "mainid", "identifier",
      "designation", "id"}},
    {Role::RightAscension,
     {"ra", "raj2000", "ra2000", "rightascension", "rightascensionj2000", "alpha", "alphaj2000"}},
    {Role::Declination,
     {"dec", "dej2000", "decj2000", "dec2000", "de", "declination", "declinationj2000", "delta",
      "deltaj2000"}},
    {Role::GalacticLongitude, {"l", "glon", "lii", "galacticlongitude", "gallon", "gallong"}},
    {Role::GalacticLatitude, {"b", "glat", "bii", "galacticlatitude", "gallat"}},
    {Role::SupergalacticLongitude, {"sgl", "sglon", "supergalacticlongitude"}},
    {Role::SupergalacticLatitude, {"sgb", "sglat", "supergalacticlatitude"}},
    {Role::Distance, {"distance", "dist", "d"}},
    {Role::Class,
     {"class", "type", "morphology", "morph", "morphtype", "morphologicaltype", "hubbletype", "galaxytype"}},
};

// Base names with a unit glued on ("RAdeg", "Dmpc", "DistMpc") split as if it were a word of its own.
ColumnName SplitGluedUnit(ColumnName name, Role role)
{
    if (name.Hint != UnitHint::None)
        return name;
    for (std::string_view base : RoleNames.at(role)) {
        if (name.Base.size() > base.size() + 1 && name.Base.starts_with(base)) {
            if (const std::optional<ColumnName> hint =
                    HintOf(std::string_view(name.Base).substr(base.size()))) {
                name.Base = base;
                name.Hint = hint->Hint;
                name.Distance = hint->Distance;
                return name;
            }
        }
    }
    return name;
}

bool HintFits(Role role, UnitHint hint)
{
    switch (role) {
    case Role::Name:
    case Role::Class: return true;
    case Role::RightAscension: return hint != UnitHint::Distance;
    case Role::Distance: return hint == UnitHint::None || hint == UnitHint::Distance;
    default: return hint == UnitHint::None || hint == UnitHint::Degrees;
    }
}

struct Column {
    int Index = -1; // -1: the table has none
    std::string Header;
    ColumnName Name;
    explicit operator bool() const { return Index >= 0; }
};

// The header's names for a message: the first ListedColumns of them, then how many more.
std::string ColumnList(const std::vector<std::string>& header)
{
    constexpr std::size_t ListedColumns = 20;
    std::string list;
    for (std::size_t i = 0; i < header.size() && i < ListedColumns; ++i)
        list += (list.empty() ? "" : ", ") + Excerpt(header[i]);
    if (header.size() > ListedColumns)
        list += " and " + std::to_string(header.size() - ListedColumns) + " more";
    return list;
}

class ColumnFinder {
public:
    ColumnFinder(const DelimitedTable& table, const std::string& tablePath)
        : Table(table), TablePath(tablePath)
    {
        for (const std::string& header : table.Header)
            Names.push_back(AnalyseColumnName(header));
    }

    // The column named by an option (any letter case), or the first column whose name fits the
    // role, trying the role's names in order.
    Column Find(Role role, const std::string& optionName, std::string_view optionFlag) const
    {
        if (!optionName.empty()) {
            for (std::size_t i = 0; i < Table.Header.size(); ++i)
                if (Lower(TrimmedSpaces(Table.Header[i])) == Lower(TrimmedSpaces(optionName)))
                    return MakeColumn(i, role);
            throw MakeSetError(Quoted(TablePath) + " has no column " + Quoted(optionName) + " (" +
                               std::string(optionFlag) + "); its columns are " + ColumnList(Table.Header));
        }
        for (std::string_view base : RoleNames.at(role)) {
            for (std::size_t i = 0; i < Names.size(); ++i) {
                const ColumnName name = SplitGluedUnit(Names[i], role);
                if (name.Base == base && HintFits(role, name.Hint))
                    return MakeColumn(i, role);
            }
        }
        return {};
    }

    // The system whose longitude names fit the column an option names, if any does.
    std::optional<CoordinateSystem> SystemOfNamedColumn(const std::string& optionName) const
    {
        for (std::size_t i = 0; i < Table.Header.size(); ++i) {
            if (Lower(TrimmedSpaces(Table.Header[i])) != Lower(TrimmedSpaces(optionName)))
                continue;
            for (const auto& [system, role] :
                 {std::pair{Equatorial, Role::RightAscension}, std::pair{Galactic, Role::GalacticLongitude},
                  std::pair{Supergalactic, Role::SupergalacticLongitude}}) {
                const ColumnName name = SplitGluedUnit(Names[i], role);
                for (std::string_view base : RoleNames.at(role))
                    if (name.Base == base)
                        return system;
            }
        }
        return std::nullopt;
    }

    [[noreturn]] void Missing(std::string_view what, std::string_view optionFlag) const
    {
        throw MakeSetError(Quoted(TablePath) + " has no " + std::string(what) + " column; its columns are " +
                           ColumnList(Table.Header) + ". Name it with " + std::string(optionFlag));
    }

private:
    Column MakeColumn(std::size_t index, Role role) const
    {
        return Column{static_cast<int>(index), Table.Header[index], SplitGluedUnit(Names[index], role)};
    }

    const DelimitedTable& Table;
    const std::string& TablePath;
    std::vector<ColumnName> Names;
};

// ---- Rows ----------------------------------------------------------------------------------------

// A field that cannot be converted; Column is empty when the row as a whole is wrong.
struct RowError {
    std::string Column;
    std::string Message;
};

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t codePoint = 0;
        if (byte < 0x80) {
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
            return false;
        }
        if (i + static_cast<std::size_t>(length) > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < Smallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// A name or class as one line of a set file: trimmed, valid UTF-8, no control characters.
std::string SingleLineText(std::string_view field, const Column& column, std::string_view what)
{
    const std::string_view text = TrimmedSpaces(field);
    if (!IsValidUtf8(text))
        throw RowError{column.Header,
                       "the " + std::string(what) + " is not UTF-8 text (save the table as UTF-8)"};
    if (std::any_of(text.begin(), text.end(), [](char c) { return (c >= 0 && c < 0x20) || c == 0x7F; }))
        throw RowError{column.Header, "the " + std::string(what) +
                                          " holds a line break or another control character, which a set "
                                          "file cannot hold"};
    return std::string(text);
}

std::string NameOf(std::string_view field, const Column& column)
{
    std::string name = SingleLineText(field, column, "name");
    if (name.empty())
        throw RowError{column.Header, "the name is empty"};
    if (name.starts_with('*'))
        throw RowError{column.Header, "the name " + Excerpt(name) +
                                          " begins with \"*\", which a set file reads as \"show no label\""};
    return name;
}

AngleText AngleOf(std::string_view field, const Column& column)
{
    const auto angle = ReadAngleText(field);
    if (const std::string* reason = std::get_if<std::string>(&angle)) {
        if (TrimmedSpaces(field).empty())
            throw RowError{column.Header, "the value is empty"};
        throw RowError{column.Header, Excerpt(TrimmedSpaces(field)) + " is not an angle: " + *reason};
    }
    return std::get<AngleText>(angle);
}

void CheckRange(double value, double lowest, double highest, std::string_view unit, std::string_view field,
                const Column& column)
{
    if (value < lowest || value > highest)
        throw RowError{column.Header, Excerpt(TrimmedSpaces(field)) + " lies outside " +
                                          ShortestNumberText(lowest) + " to " + ShortestNumberText(highest) +
                                          " " + std::string(unit)};
}

// How the right ascensions were read, for the note that hours might have been meant.
struct RightAscensionTally {
    int PlainDecimalsAsDegrees = 0;
    double LargestPlainDecimal = 0; // degrees
};

class RowConverter {
public:
    RowConverter(CoordinateSystem system, Column name, Column longitude, Column latitude, Column distance,
                 Column classColumn, std::optional<AngleUnitMark> rightAscensionUnit)
        : System(system), Name(std::move(name)), Longitude(std::move(longitude)),
          Latitude(std::move(latitude)), Distance(std::move(distance)), ClassColumn(std::move(classColumn)),
          RightAscensionUnit(rightAscensionUnit)
    {
    }

    std::size_t HeaderSize = 0;
    RightAscensionTally Tally;

    // The galaxy of one row, and its class text (empty without a class column). Throws RowError.
    SetFileGalaxy Convert(const TableRow& row, std::string& classText)
    {
        for (std::size_t i = HeaderSize; i < row.Fields.size(); ++i)
            if (!row.Fields[i].empty())
                throw RowError{"", "the row has " + std::to_string(row.FieldCount) +
                                       " fields, the header " + std::to_string(HeaderSize)};
        SetFileGalaxy galaxy;
        galaxy.Name = NameOf(Field(row, Name), Name);
        galaxy.FirstAngle = FirstAngle(Field(row, Longitude));
        galaxy.SecondAngle = SecondAngle(Field(row, Latitude));
        galaxy.Distance = DistanceOf(Field(row, Distance));
        if (ClassColumn) {
            classText = SingleLineText(Field(row, ClassColumn), ClassColumn, "class");
            if (classText.empty())
                classText = NoClassText;
        }
        galaxy.TableLine = row.Line;
        galaxy.Note = "Table line " + std::to_string(row.Line) + (ClassColumn ? ", class " + classText : "");
        return galaxy;
    }

private:
    static std::string_view Field(const TableRow& row, const Column& column)
    {
        const auto index = static_cast<std::size_t>(column.Index);
        return index < row.Fields.size() ? std::string_view(row.Fields[index]) : std::string_view();
    }

    // Hours for right ascension, degrees for the other longitudes.
    double FirstAngle(std::string_view field)
    {
        const AngleText angle = AngleOf(field, Longitude);
        if (System != Equatorial) {
            if (angle.Mark == AngleUnitMark::Hours)
                throw RowError{Longitude.Header, "a " + CoordinateSystemName(System) +
                                                     " longitude is given in degrees, not hours"};
            CheckRange(angle.Value, -360, 360, "degrees", field, Longitude);
            return angle.Value;
        }
        AngleUnitMark unit = angle.Mark;
        if (unit == AngleUnitMark::None && RightAscensionUnit)
            unit = *RightAscensionUnit;
        if (unit == AngleUnitMark::None && Longitude.Name.Hint == UnitHint::Hours)
            unit = AngleUnitMark::Hours;
        if (unit == AngleUnitMark::None && Longitude.Name.Hint == UnitHint::Degrees)
            unit = AngleUnitMark::Degrees;
        if (unit == AngleUnitMark::None) {
            // Sexagesimal right ascension is hours; a plain decimal one degrees, as catalogue
            // services write it.
            unit = angle.Sexagesimal ? AngleUnitMark::Hours : AngleUnitMark::Degrees;
            if (!angle.Sexagesimal) {
                ++Tally.PlainDecimalsAsDegrees;
                Tally.LargestPlainDecimal = std::max(Tally.LargestPlainDecimal, angle.Value);
            }
        }
        if (unit == AngleUnitMark::Hours) {
            CheckRange(angle.Value, 0, 24, "hours", field, Longitude);
            return angle.Value;
        }
        CheckRange(angle.Value, 0, 360, "degrees", field, Longitude);
        return angle.Value / 15;
    }

    double SecondAngle(std::string_view field)
    {
        const AngleText angle = AngleOf(field, Latitude);
        if (angle.Mark == AngleUnitMark::Hours)
            throw RowError{Latitude.Header,
                           Excerpt(TrimmedSpaces(field)) + " is in hours; a latitude is in degrees"};
        CheckRange(angle.Value, -90, 90, "degrees", field, Latitude);
        return angle.Value;
    }

    double DistanceOf(std::string_view field)
    {
        const std::string_view text = TrimmedSpaces(field);
        if (text.empty())
            throw RowError{Distance.Header, "the distance is empty"};
        const std::optional<double> value = ParseFloat(text);
        if (!value)
            throw RowError{Distance.Header, Excerpt(text) + " is not a number"};
        if (!std::isfinite(*value))
            throw RowError{Distance.Header, Excerpt(text) + " is not a finite number"};
        if (*value < 0)
            throw RowError{Distance.Header, Excerpt(text) + " is negative; a distance is 0 or more"};
        return *value;
    }

    CoordinateSystem System;
    Column Name, Longitude, Latitude, Distance, ClassColumn;
    std::optional<AngleUnitMark> RightAscensionUnit;
};

std::string RowErrorText(const std::string& tablePath, int line, const RowError& error)
{
    std::string text = Quoted(tablePath) + ", line " + std::to_string(line);
    if (!error.Column.empty())
        text += ", column " + Excerpt(error.Column);
    return text + ": " + error.Message;
}

std::string TooManyGalaxies(const std::string& tablePath, std::size_t count)
{
    return Quoted(tablePath) + " holds " + std::to_string(count) +
           " galaxies, more than a set can hold: the limit is " + std::to_string(GalaxyCapacity) +
           ". Split the table into several sets";
}

struct SystemColumns {
    Role Longitude;
    Role Latitude;
    const char* LongitudeName;
    const char* LatitudeName;
};

SystemColumns ColumnsOf(CoordinateSystem system)
{
    switch (system) {
    case Galactic:
        return {Role::GalacticLongitude, Role::GalacticLatitude, "galactic longitude", "galactic latitude"};
    case Supergalactic:
        return {Role::SupergalacticLongitude, Role::SupergalacticLatitude, "supergalactic longitude",
                "supergalactic latitude"};
    case Equatorial: break;
    }
    return {Role::RightAscension, Role::Declination, "right ascension", "declination"};
}

std::string UnitText(UnitHint hint)
{
    return hint == UnitHint::Hours ? "hours" : "degrees";
}

} // namespace

std::optional<CoordinateSystem> CoordinateSystemFromText(std::string_view text)
{
    const std::string lower = Lower(text);
    if (lower == "equatorial")
        return Equatorial;
    if (lower == "galactic")
        return Galactic;
    if (lower == "supergalactic")
        return Supergalactic;
    return std::nullopt;
}

std::optional<DistanceUnit> DistanceUnitFromText(std::string_view text)
{
    const std::string lower = Lower(text);
    for (int unit = AU; unit <= Gpc; ++unit) {
        const std::string name = DistanceUnitName(static_cast<DistanceUnit>(unit));
        if (Lower(name) == lower)
            return static_cast<DistanceUnit>(unit);
    }
    return std::nullopt;
}

std::optional<std::string> PaletteColourFromText(std::string_view text)
{
    const std::string lower = Lower(text);
    for (const char* colour : ClassColours)
        if (Lower(colour) == lower)
            return std::string(colour);
    return std::nullopt;
}

TableConversion TableToSet(const DelimitedTable& table, const std::string& tablePath,
                           const std::string& setName, const MakeSetOptions& options)
{
    if (!options.SkipBadRows && table.RowCount > static_cast<std::size_t>(GalaxyCapacity))
        throw MakeSetError(TooManyGalaxies(tablePath, table.RowCount));
    if (table.RowCount > table.Rows.size())
        throw MakeSetError(Quoted(tablePath) + " holds " + std::to_string(table.RowCount) +
                           " rows; with --skip-bad-rows at most " + std::to_string(table.Rows.size()) +
                           " are read. Split the table into several sets");

    const ColumnFinder finder(table, tablePath);
    const Column name = finder.Find(Role::Name, options.NameColumn, "--name-column");
    if (!name)
        finder.Missing("name", "--name-column");

    // The data system: as the option says, else the first pair of angle columns found.
    std::optional<CoordinateSystem> system = options.DataSystem;
    if (!system && !options.LongitudeColumn.empty())
        system = finder.SystemOfNamedColumn(options.LongitudeColumn);
    if (!system && options.LongitudeColumn.empty() && options.LatitudeColumn.empty()) {
        for (CoordinateSystem candidate : {Equatorial, Galactic, Supergalactic}) {
            const SystemColumns roles = ColumnsOf(candidate);
            if (finder.Find(roles.Longitude, "", "") && finder.Find(roles.Latitude, "", "")) {
                system = candidate;
                break;
            }
        }
        if (!system)
            throw MakeSetError(Quoted(tablePath) +
                               " has no pair of angle columns (ra and dec, l and b, or sgl "
                               "and sgb); its columns are " +
                               ColumnList(table.Header) +
                               ". Name them with --longitude-column and --latitude-column, and the system "
                               "with --data-system");
    }
    const CoordinateSystem dataSystem = system.value_or(Equatorial);
    const SystemColumns roles = ColumnsOf(dataSystem);
    const Column longitude = finder.Find(roles.Longitude, options.LongitudeColumn, "--longitude-column");
    if (!longitude)
        finder.Missing(roles.LongitudeName, "--longitude-column");
    const Column latitude = finder.Find(roles.Latitude, options.LatitudeColumn, "--latitude-column");
    if (!latitude)
        finder.Missing(roles.LatitudeName, "--latitude-column");
    const Column distance = finder.Find(Role::Distance, options.DistanceColumn, "--distance-column");
    if (!distance)
        finder.Missing("distance", "--distance-column");
    const Column classColumn =
        options.NoClass ? Column{} : finder.Find(Role::Class, options.ClassColumn, "--class-column");

    TableConversion conversion;
    SetFileContents& contents = conversion.Contents;
    contents.DataSystem = dataSystem;
    if (options.DataUnit) {
        contents.DataUnit = *options.DataUnit;
    } else if (distance.Name.Hint == UnitHint::Distance) {
        contents.DataUnit = distance.Name.Distance;
    } else {
        contents.DataUnit = AssumedDistanceUnit;
        conversion.Notes.push_back("note: the distance column " + Excerpt(distance.Header) +
                                   " names no unit; taking " + DistanceUnitName(AssumedDistanceUnit) +
                                   " (give another with --distance-unit)");
    }

    RowConverter converter(dataSystem, name, longitude, latitude, distance, classColumn,
                           options.RightAscensionUnit);
    converter.HeaderSize = table.Header.size();
    std::vector<std::string> classes; // in order of first appearance
    std::map<std::string, std::string> classColours;
    int skipped = 0;
    for (const TableRow& row : table.Rows) {
        try {
            std::string classText;
            SetFileGalaxy galaxy = converter.Convert(row, classText);
            if (classColumn) {
                auto [place, added] = classColours.try_emplace(classText);
                if (added) {
                    place->second = ClassColours[classes.size() % std::size(ClassColours)];
                    classes.push_back(classText);
                }
                galaxy.Colour = place->second;
            }
            contents.Galaxies.push_back(std::move(galaxy));
        } catch (const RowError& error) {
            if (!options.SkipBadRows)
                throw MakeSetError(RowErrorText(tablePath, row.Line, error));
            if (skipped < ListedSkippedRows)
                conversion.Notes.push_back("skipped " + RowErrorText(tablePath, row.Line, error));
            ++skipped;
        }
    }
    if (skipped > ListedSkippedRows)
        conversion.Notes.push_back("... and " + std::to_string(skipped - ListedSkippedRows) +
                                   " more skipped rows, not listed");
    if (skipped > 0)
        conversion.Notes.push_back("skipped " + std::to_string(skipped) + (skipped == 1 ? " row" : " rows") +
                                   " of " + std::to_string(table.Rows.size()));
    if (contents.Galaxies.size() > static_cast<std::size_t>(GalaxyCapacity))
        throw MakeSetError(TooManyGalaxies(tablePath, contents.Galaxies.size()));
    if (contents.Galaxies.empty())
        throw MakeSetError(Quoted(tablePath) + " holds no galaxy to write");

    const RightAscensionTally& tally = converter.Tally;
    if (tally.PlainDecimalsAsDegrees > 1 && tally.LargestPlainDecimal <= 24)
        conversion.Notes.push_back("note: every right ascension in " + Excerpt(longitude.Header) +
                                   " lies between 0 and 24 and was read as degrees; if they are hours, give "
                                   "--ra-unit hours");
    if (classes.size() > std::size(ClassColours))
        conversion.Notes.push_back("note: " + std::to_string(classes.size()) + " classes share the " +
                                   std::to_string(std::size(ClassColours)) +
                                   " palette colours, so colours repeat");

    contents.HasLegend = static_cast<bool>(classColumn);
    for (const std::string& text : classes)
        contents.Legend.push_back({classColours.at(text), text});

    contents.Title = options.Title.value_or(setName);
    contents.DisplaySystem = options.DisplaySystem.value_or(dataSystem);
    contents.DisplayUnit = options.DisplayUnit.value_or(contents.DataUnit);
    contents.DefaultColour = options.DefaultColour.value_or(ClassColours[0]);
    contents.SphereStep = options.SphereStep;
    contents.LineStep = options.LineStep;
    contents.LabelStep = options.LabelStep;
    contents.LinesOn = options.LinesOn;
    contents.LabelsOn =
        options.LabelsOn.value_or(contents.Galaxies.size() <= static_cast<std::size_t>(LabelsOnUpTo));
    contents.SecondGridOn = options.SecondGridOn;
    contents.CameraZ = options.CameraZ;
    contents.GridHeight = options.GridHeight;

    std::string angleUnit = "hours";
    if (dataSystem != Equatorial)
        angleUnit = "degrees";
    else if (options.RightAscensionUnit)
        angleUnit = *options.RightAscensionUnit == AngleUnitMark::Hours ? "hours" : "degrees";
    else if (longitude.Name.Hint == UnitHint::Hours || longitude.Name.Hint == UnitHint::Degrees)
        angleUnit = UnitText(longitude.Name.Hint);
    else
        angleUnit = "degrees, or hours when sexagesimal";
    conversion.Summary = "name " + Excerpt(name.Header) + ", " + roles.LongitudeName + " " +
                         Excerpt(longitude.Header) + " (" + angleUnit + "), " + roles.LatitudeName + " " +
                         Excerpt(latitude.Header) + ", distance " + Excerpt(distance.Header) + " (" +
                         DistanceUnitName(contents.DataUnit) + ")" +
                         (classColumn ? ", class " + Excerpt(classColumn.Header) : std::string());
    return conversion;
}
