// Finding the columns' roles: a UCD settles a role at once; otherwise the name, reduced to its
// letters and digits with any unit it carries taken off, is looked up in each role's list of names.
#include "tables/ColumnRoles.h"
#include "catalogue/TextExcerpt.h"

#include "catalogue/DistanceUnits.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {


// Turns the headers, UCDs and unit texts of a table into typed answers: which column fills a role,
// in what unit, and in which celestial frame its positions are. ColumnFinder reads each header
// once through AnalyseColumnName, Find chooses a column from an option, a UCD or a name, and
// MakeColumn returns it as a FoundColumn whose Index leads back into the table's Columns.
// FindTableFrame takes the FoundColumns of the two angles, so these are looked up before the
// frame. The parsed Names run parallel to Columns, so the table must outlive the finder and keep
// its columns as they were. Texts are compared in ASCII lower case throughout.
bool IsAlphanumeric(char c)
{
    // Plain ASCII ranges, independent of the locale. The bytes of a UTF-8 character beyond ASCII
    // match none of them, so such a character separates words in AnalyseColumnName.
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

struct HintWord {
    std::string_view Word;
    UnitHint Hint;
};

// HintOf lowers the word before comparing, so an entry with a capital would never match. The
// degree sign, as its two UTF-8 bytes, can match only inside brackets: elsewhere in a header those
// bytes end a word instead of joining one.
constexpr HintWord AngleHintWords[] = {
    {"h", UnitHint::Hours},         {"hr", UnitHint::Hours},     {"hrs", UnitHint::Hours},
    {"hour", UnitHint::Hours},      {"hours", UnitHint::Hours},  {"hms", UnitHint::Hours},
    {"deg", UnitHint::Degrees},     {"degs", UnitHint::Degrees}, {"degree", UnitHint::Degrees},
    {"degrees", UnitHint::Degrees}, {"dms", UnitHint::Degrees},  {"\xC2\xB0", UnitHint::Degrees}};

// The hint a word gives: an angle unit or one of the nine distance units, in any letter case.
std::optional<ColumnName> HintOf(std::string_view word)
{
    const std::string lower = AsciiLower(word);
    // Base stays empty in what is returned: the callers copy only Hint and Distance into a name of
    // their own.
    for (const HintWord& hint : AngleHintWords)
        if (lower == hint.Word)
            return ColumnName{"", hint.Hint, UnknownDistanceUnit};
    if (const std::optional<DistanceUnit> unit = DistanceUnitFromText(lower))
        return ColumnName{"", UnitHint::Distance, *unit};
    return std::nullopt;
}

// Base names of each role, in the order they are looked for.
const std::map<ColumnRole, std::vector<std::string_view>> RoleNames = {
    {ColumnRole::Name,
     {"name", "names", "objname", "objectname", "galaxyname", "galaxy", "object", "mainid", "identifier",
      "designation", "id"}},
    {ColumnRole::RightAscension,
     {"ra", "raj2000", "ra2000", "raicrs", "rightascension", "rightascensionj2000", "alpha", "alphaj2000",
      "rab1950", "ra1950"}},
    {ColumnRole::Declination,
     {"dec", "dej2000", "decj2000", "dec2000", "deicrs", "decicrs", "de", "declination", "declinationj2000",
      "delta", "deltaj2000", "deb1950", "decb1950", "de1950", "dec1950"}},
    {ColumnRole::GalacticLongitude, {"l", "glon", "lii", "galacticlongitude", "gallon", "gallong"}},
    {ColumnRole::GalacticLatitude, {"b", "glat", "bii", "galacticlatitude", "gallat"}},
    {ColumnRole::SupergalacticLongitude, {"sgl", "sglon", "supergalacticlongitude"}},
    {ColumnRole::SupergalacticLatitude, {"sgb", "sglat", "supergalacticlatitude"}},
    {ColumnRole::Distance, {"distance", "dist", "d", "redshiftindependentdistance"}},
    {ColumnRole::Parallax, {"parallax", "plx", "parallaxes"}},
    {ColumnRole::Redshift, {"redshift", "z", "zhelio", "zhel", "zspec"}},
    // Not "v": that is the V magnitude as often as a velocity.
    {ColumnRole::Velocity,
     {"velocity", "vel", "cz", "vhelio", "vhel", "radialvelocity", "radvel", "recessionvelocity", "vrad"}},
    {ColumnRole::Class,
     {"class", "type", "morphology", "morph", "morphtype", "morphologicaltype", "hubbletype", "hubble",
      "galaxytype", "mtype", "otype"}},
};

// Base names with a unit glued on ("RAdeg", "Dmpc", "DistMpc") split as if it were a word of its own.
ColumnName SplitGluedUnit(ColumnName name, ColumnRole role)
{
    // A unit already read from brackets or from a last word stands; no second one is split off the
    // base.
    if (name.Hint != UnitHint::None)
        return name;
    for (std::string_view base : RoleNames.at(role)) {
        // At least two characters must follow the base, so a single letter is never taken for a
        // unit: "rah" stays whole, while "radeg" splits into "ra" and degrees. The bases are tried
        // in the order of RoleNames: "distmpc" fails on "distance" and splits at "dist", because
        // "mpc" is a unit.
        if (name.Base.size() > base.size() + 1 && name.Base.starts_with(base)) {
            if (const std::optional<ColumnName> hint =
                    HintOf(std::string_view(name.Base).substr(base.size()))) {
                // The view points at the literals of RoleNames, not into name.Base, so the
                // assignment does not overwrite its own source.
                name.Base = base;
                name.Hint = hint->Hint;
                name.Distance = hint->Distance;
                return name;
            }
        }
    }
    return name;
}

// Keeps a matching name from being taken when its unit contradicts the role: "z (Mpc)" has the
// base "z", but its distance hint rules it out as a redshift. Only Find's search by name asks
// this; a column chosen by option or UCD is taken whatever its hint.
bool HintFits(ColumnRole role, UnitHint hint)
{
    switch (role) {
    case ColumnRole::Name:
    case ColumnRole::Class:
    case ColumnRole::Parallax:
    case ColumnRole::Redshift:
    case ColumnRole::Velocity:
        return hint == UnitHint::None;
    case ColumnRole::RightAscension:
        return hint != UnitHint::Distance;
    case ColumnRole::Distance:
        return hint == UnitHint::None || hint == UnitHint::Distance;
    // Declination and the galactic and supergalactic angles: hours are accepted for a right
    // ascension only.
    default:
        return hint == UnitHint::None || hint == UnitHint::Degrees;
    }
}

// The words of a UCD, lower case: "pos.eq.ra;meta.main" gives {"pos.eq.ra", "meta.main"}.
std::vector<std::string> UcdWords(std::string_view ucd)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : ucd) {
        if (c == ';') {
            words.push_back(AsciiLower(TrimmedSpaces(word)));
            word.clear();
        } else {
            word += c;
        }
    }
    // The text after the last ";" is a word too, even when empty. The result therefore has at
    // least one word, which the callers rely on when they take front() without a test.
    words.push_back(AsciiLower(TrimmedSpaces(word)));
    return words;
}

// The word or word prefix (up to a ".") that a role's UCD starts with.
bool WordIs(const std::string& word, std::string_view quantity)
{
    // The "." must follow directly, so "pos.eq.ra" accepts "pos.eq.ra.x" but not "pos.eq.rate".
    // The size test comes first, as the index would otherwise reach past the quantity's end.
    return word == quantity ||
           (word.size() > quantity.size() && word.starts_with(quantity) && word[quantity.size()] == '.');
}

} // namespace

// Splits the header into lower-case words at everything that is not a letter or digit, takes out a
// unit found in brackets or as the last word, and joins the rest into Base. "Distance (Mpc)" gives
// the word "distance" and the hint Mpc; "ra_deg" gives "ra" and "deg", of which the second becomes
// the hint.
ColumnName AnalyseColumnName(std::string_view name)
{
    ColumnName result;
    std::vector<std::string> words;
    std::string word;
    const auto endWord = [&] {
        if (!word.empty())
            words.push_back(AsciiLower(word));
        word.clear();
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '(' || c == '[') {
            const std::size_t close = name.find(c == '(' ? ')' : ']', i);
            // Without a closing bracket the inside runs to the end of the header, so "Dist (Mpc"
            // still gives Mpc.
            const std::string_view inside = TrimmedSpaces(
                name.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
            if (const std::optional<ColumnName> hint = HintOf(inside)) {
                endWord();
                result.Hint = hint->Hint;
                result.Distance = hint->Distance;
                if (close == std::string_view::npos)
                    break;
                // Jumps to the closing bracket, and the loop's increment steps past it, so the
                // unit's letters do not enter the base name.
                i = close;
                continue;
            }
            // Brackets that hold no unit only end the word. Their content is then read as ordinary
            // words: "RA (J2000)" gives "ra" and "j2000", joined to "raj2000", which RoleNames
            // lists.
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
        // Asked only when there is another word, so that a column called just "deg" or "h" keeps a
        // base name, and only when no brackets gave a unit.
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

// Only the first word decides, so "stat.error;pos.distance" fits no role here although a distance
// is named in it. For most roles WordIs also accepts a more detailed word below the quantity.
bool UcdFitsRole(std::string_view ucd, ColumnRole role)
{
    const std::vector<std::string> words = UcdWords(ucd);
    const std::string& first = words.front();
    switch (role) {
    case ColumnRole::Name:
        // Compared whole, unlike the other roles: a word below it, such as "meta.id.part", does
        // not mark the name column.
        return first == "meta.id";
    case ColumnRole::RightAscension:
        return WordIs(first, "pos.eq.ra");
    case ColumnRole::Declination:
        return WordIs(first, "pos.eq.dec");
    case ColumnRole::GalacticLongitude:
        return WordIs(first, "pos.galactic.lon");
    case ColumnRole::GalacticLatitude:
        return WordIs(first, "pos.galactic.lat");
    case ColumnRole::SupergalacticLongitude:
        return WordIs(first, "pos.supergalactic.lon");
    case ColumnRole::SupergalacticLatitude:
        return WordIs(first, "pos.supergalactic.lat");
    case ColumnRole::Distance:
        return WordIs(first, "pos.distance");
    case ColumnRole::Parallax:
        return WordIs(first, "pos.parallax");
    case ColumnRole::Redshift:
        return WordIs(first, "src.redshift");
    case ColumnRole::Velocity:
        return WordIs(first, "spect.dopplerveloc");
    case ColumnRole::Class:
        return WordIs(first, "src.morph.type") || WordIs(first, "src.class");
    }
    return false;
}

// Keeps a reference to the table and parses the headers once. Names[i] belongs to Columns[i], and
// the other methods use one index for both.
ColumnFinder::ColumnFinder(const CatalogueTable& table) : Table(table)
{
    for (const TableColumn& column : table.Columns)
        Names.push_back(AnalyseColumnName(column.Name));
}

FoundColumn ColumnFinder::Find(ColumnRole role, const std::string& optionName,
                               std::string_view optionFlag) const
{
    if (!optionName.empty()) {
        // A column named by the user is taken without asking whether its UCD or unit hint fits the
        // role. Of several columns with the same name the first is taken.
        for (std::size_t i = 0; i < Table.Columns.size(); ++i)
            if (AsciiLower(TrimmedSpaces(Table.Columns[i].Name)) == AsciiLower(TrimmedSpaces(optionName)))
                return MakeColumn(i, role, false);
        throw TableError(QuotedText(Table.Path) + " has no column " + QuotedExcerpt(optionName) + " (" +
                         std::string(optionFlag) + "); its columns are " + ColumnList());
    }
    // UCDs: the main one of its kind first ("meta.id;meta.main"), then any.
    for (const bool mainOnly : {true, false}) {
        // The first pass skips columns without "meta.main", the second takes the first fitting
        // column whatever its other words. So a later "pos.eq.ra;meta.main" wins over an earlier
        // "pos.eq.ra", and column order decides only within a pass.
        for (std::size_t i = 0; i < Table.Columns.size(); ++i) {
            const std::string& ucd = Table.Columns[i].Ucd;
            if (ucd.empty() || !UcdFitsRole(ucd, role))
                continue;
            if (mainOnly) {
                const std::vector<std::string> words = UcdWords(ucd);
                if (std::find(words.begin(), words.end(), "meta.main") == words.end())
                    continue;
            }
            return MakeColumn(i, role, true);
        }
    }
    // The role's names are the outer loop, so their order outranks the order of the columns: in a
    // table with "id" before "name", the column "name" is found. Moving an entry within RoleNames
    // therefore changes which column is chosen.
    for (std::string_view base : RoleNames.at(role)) {
        for (std::size_t i = 0; i < Names.size(); ++i) {
            // Split for this role only; Names keeps the unsplit form because a glued unit can be
            // told apart only against the names of a given role.
            const ColumnName name = SplitGluedUnit(Names[i], role);
            if (name.Base == base && HintFits(role, name.Hint))
                return MakeColumn(i, role, false);
        }
    }
    // Index stays -1, so the result tests false. Finding nothing is no error here; the caller
    // decides whether to go on or to call Missing.
    return {};
}

std::optional<CoordinateSystem> ColumnFinder::SystemOfNamedColumn(const std::string& optionName) const
{
    for (std::size_t i = 0; i < Table.Columns.size(); ++i) {
        if (AsciiLower(TrimmedSpaces(Table.Columns[i].Name)) != AsciiLower(TrimmedSpaces(optionName)))
            continue;
        // Only longitudes are tested, so the name of a latitude column gives nullopt. For each
        // system the UCD is asked before the name, and equatorial comes before the other two.
        for (const auto& [system, role] : {std::pair{Equatorial, ColumnRole::RightAscension},
                                           std::pair{Galactic, ColumnRole::GalacticLongitude},
                                           std::pair{Supergalactic, ColumnRole::SupergalacticLongitude}}) {
            if (!Table.Columns[i].Ucd.empty() && UcdFitsRole(Table.Columns[i].Ucd, role))
                return system;
            // HintFits is not consulted: the base name alone settles the system, as in "GLON" for
            // galactic.
            const ColumnName name = SplitGluedUnit(Names[i], role);
            for (std::string_view base : RoleNames.at(role))
                if (name.Base == base)
                    return system;
        }
    }
    return std::nullopt;
}

std::string ColumnFinder::ColumnList() const
{
    constexpr std::size_t ListedColumns = 20;
    std::string list;
    for (std::size_t i = 0; i < Table.Columns.size() && i < ListedColumns; ++i)
        list += (list.empty() ? "" : ", ") + QuotedExcerpt(Table.Columns[i].Name);
    // At most 20 names are written out, to keep messages short; a table of 23 columns ends its
    // list with " and 3 more".
    if (Table.Columns.size() > ListedColumns)
        list += " and " + std::to_string(Table.Columns.size() - ListedColumns) + " more";
    return list;
}

// Carries the role in the exception besides the text, so a catcher can tell which column is wanted
// without parsing the message.
void ColumnFinder::Missing(ColumnRole role, std::string_view what, std::string_view optionFlag,
                           std::string_view more) const
{
    throw MissingColumnError(QuotedText(Table.Path) + " has no " + std::string(what) +
                                 " column; its columns are " + ColumnList() + ". Name it with " +
                                 std::string(optionFlag) + std::string(more),
                             role);
}

// The index must be valid in both Columns and Names. A unit glued to the header is split off here
// for each way of finding a column, so a "RAdeg" found by its UCD also gets the base "ra" and the
// degrees hint.
FoundColumn ColumnFinder::MakeColumn(std::size_t index, ColumnRole role, bool byUcd) const
{
    return FoundColumn{static_cast<int>(index), Table.Columns[index].Name, SplitGluedUnit(Names[index], role),
                       Table.Columns[index].Unit, byUcd};
}

// The whole text must be the word: spaces around it are not taken off, as the unit look-ups below
// do.
std::optional<CoordinateSystem> CoordinateSystemFromText(std::string_view text)
{
    const std::string lower = AsciiLower(text);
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
    const std::string lower = AsciiLower(TrimmedSpaces(text));
    // Walks the enumerators by value, so AU to Gpc must stay contiguous, with AU first and Gpc
    // last; a unit placed outside that range would not be recognised.
    for (int unit = AU; unit <= Gpc; ++unit) {
        const std::string name = DistanceUnitName(static_cast<DistanceUnit>(unit));
        if (AsciiLower(name) == lower)
            return static_cast<DistanceUnit>(unit);
    }
    return std::nullopt;
}

UnitHint AngleUnitFromText(std::string_view unit)
{
    // Also accepts the sexagesimal forms, with or without quotation marks around them. A None
    // result means only that the unit text does not settle how to read the angle.
    const std::string lower = AsciiLower(TrimmedSpaces(unit));
    for (std::string_view hours :
         {"h:m:s", "h:m", "h", "hr", "hour", "hours", "hourangle", "hms", "\"h:m:s\""})
        if (lower == hours)
            return UnitHint::Hours;
    for (std::string_view degrees :
         {"deg", "degree", "degrees", "d:m:s", "d:m", "dms", "\"d:m:s\"", "\xC2\xB0"})
        if (lower == degrees)
            return UnitHint::Degrees;
    return UnitHint::None;
}

// Multiply a value by the factor to get arcseconds: 25 in "mas" is 0.025. An empty unit gives
// nullopt, not a default, so the caller has to choose one.
std::optional<double> ParallaxUnitInArcseconds(std::string_view unit)
{
    const std::string lower = AsciiLower(TrimmedSpaces(unit));
    if (lower == "mas" || lower == "milliarcsec")
        return 1e-3;
    if (lower == "arcsec" || lower == "\"" || lower == "as")
        return 1.0;
    // The micro sign's literal is split before "as" because a hex escape takes every hex digit
    // that follows, and "a" is one.
    if (lower == "uas" ||
        lower == "\xC2\xB5"
                 "as" ||
        lower == "microarcsec")
        return 1e-6;
    return std::nullopt;
}

// The factor converts by multiplication: 12000 in "m/s" is 12 km/s. Spellings are compared whole,
// so spaces inside the unit count and each variant needs its own entry.
std::optional<double> VelocityUnitInKilometresPerSecond(std::string_view unit)
{
    const std::string lower = AsciiLower(TrimmedSpaces(unit));
    // "km / s" is how astropy writes it (ECSV).
    if (lower == "km/s" || lower == "km / s" || lower == "km.s-1" || lower == "km s-1" || lower == "kms-1")
        return 1.0;
    if (lower == "m/s" || lower == "m / s" || lower == "m.s-1" || lower == "m s-1")
        return 1e-3;
    return std::nullopt;
}

std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    // Bytes outside A to Z are left as they are, so UTF-8 text stays intact and the result has the
    // length of the input.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

namespace {

struct FrameKey {
    std::string_view Key;
    CelestialFrame Frame;
};

// The first key of each frame is the one it is written as.
constexpr FrameKey FrameKeys[] = {
    {"icrs", CelestialFrame::Icrs},         {"fk5", CelestialFrame::Fk5J2000},
    {"j2000", CelestialFrame::Fk5J2000},    {"fk4", CelestialFrame::Fk4B1950},
    {"b1950", CelestialFrame::Fk4B1950},    {"fk4-no-e", CelestialFrame::Fk4NoETermsB1950},
    {"set-file", CelestialFrame::SetFile},
};

// An equinox as written ("J2000", "J2000.0", "2000", "2000.0", "B1950"): the year, or nullopt.
std::optional<double> EquinoxYear(std::string_view text)
{
    text = TrimmedSpaces(text);
    if (!text.empty() && (text.front() == 'J' || text.front() == 'B' || text.front() == 'j' || text.front() == 'b'))
        text.remove_prefix(1);
    try {
        std::size_t used = 0;
        const double year = std::stod(std::string(text), &used);
        // stod stops at the first character it cannot use, so the count is checked: "2000.0"
        // passes, while "2000 mean" is rejected. An empty text or a lone "J" makes stod throw,
        // which also ends in nullopt.
        if (used == text.size())
            return year;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Frame and Note are independent: a frame may come with a note about its equinox, a system not
// understood gives a note alone, and an empty or non-equatorial one gives neither.
struct DeclaredReading {
    std::optional<CelestialFrame> Frame;
    std::string Note;
};

// What a declared system says about the equatorial frame. A frame whose equinox is not its standard
// one is taken at its standard one, with a note: positions are not precessed.
DeclaredReading ReadDeclared(const DeclaredFrame& declared)
{
    const std::string system = AsciiLower(TrimmedSpaces(declared.System));
    if (system.empty())
        return {};
    const auto standard = [&](CelestialFrame frame, double year, const char* written) -> DeclaredReading {
        // An equinox that cannot be read counts as a different one and gets the note as well; only
        // an empty text or the exact year passes silently. FK5 with "J1975" gives Fk5J2000 and a
        // note, with the coordinates left as they are.
        const std::optional<double> equinox = EquinoxYear(declared.Equinox);
        if (TrimmedSpaces(declared.Equinox).empty() || (equinox && *equinox == year))
            return {frame, {}};
        return {frame, "note: " + declared.Source + " gives the equinox " + QuotedExcerpt(declared.Equinox) +
                           "; the positions are taken at " + written + ", without precession"};
    };
    // The equinox is not looked at for ICRS, so none can cause a note.
    if (system == "icrs")
        return {CelestialFrame::Icrs, {}};
    if (system == "eq_fk5" || system == "fk5")
        return standard(CelestialFrame::Fk5J2000, 2000, "J2000");
    if (system == "eq_fk4" || system == "fk4")
        return standard(CelestialFrame::Fk4B1950, 1950, "B1950");
    if (system == "fk4-no-e" || system == "fk4_no_e" || system == "eq_fk4-no-e")
        return standard(CelestialFrame::Fk4NoETermsB1950, 1950, "B1950");
    // Known systems that say nothing about an equatorial frame: no frame and no note, so the
    // search in FindTableFrame goes on quietly.
    if (system == "galactic" || system == "supergalactic" || system.starts_with("ecl"))
        return {};
    return {std::nullopt, "note: " + declared.Source + " declares the system " + QuotedExcerpt(declared.System) +
                              ", which is none of ICRS, FK5 and FK4"};
}

std::string DeclaredText(const DeclaredFrame& declared)
{
    std::string text = declared.System;
    if (!declared.Equinox.empty())
        text += " " + declared.Equinox;
    return "by " + declared.Source + " (" + TextExcerpt(text, 40) + ")";
}

// The epoch a right ascension's or declination's name carries: RAJ2000, RA_ICRS, DEB1950.
std::optional<CelestialFrame> FrameOfName(const std::string& base)
{
    // Expects the lower-case base of a ColumnName. The endings without a letter cover names such
    // as "ra1950" and "dec2000"; a plain "ra" carries no epoch and gives nullopt.
    if (base.find("icrs") != std::string::npos)
        return CelestialFrame::Icrs;
    if (base.find("b1950") != std::string::npos || base.ends_with("1950"))
        return CelestialFrame::Fk4B1950;
    if (base.find("j2000") != std::string::npos || base.ends_with("2000"))
        return CelestialFrame::Fk5J2000;
    return std::nullopt;
}

} // namespace

std::optional<CelestialFrame> CelestialFrameFromText(std::string_view text)
{
    const std::string lower = AsciiLower(TrimmedSpaces(text));
    for (const FrameKey& key : FrameKeys)
        if (key.Key == lower)
            return key.Frame;
    return std::nullopt;
}

std::string CelestialFrameKey(CelestialFrame frame)
{
    // Several keys may share a frame, and the first match wins: Fk5J2000 gives "fk5", not "j2000".
    // Putting an alias first would change what is written out.
    for (const FrameKey& key : FrameKeys)
        if (key.Frame == frame)
            return std::string(key.Key);
    return {};
}

FoundFrame FindTableFrame(const CatalogueTable& table, CoordinateSystem dataSystem, const FoundColumn& longitude,
                          const FoundColumn& latitude, std::optional<CelestialFrame> chosen)
{
    // An explicit choice ends the search before the table is read, so it produces no notes either.
    if (chosen)
        return {*chosen, "as chosen", {}};
    FoundFrame found;
    const auto fromDeclared = [&](const DeclaredFrame& declared) {
        // Notes are collected even from a source that yields no frame, so a system not understood
        // is still reported when a later source settles the matter.
        DeclaredReading reading = ReadDeclared(declared);
        if (!reading.Note.empty())
            found.Notes.push_back(std::move(reading.Note));
        if (reading.Frame) {
            found.Frame = *reading.Frame;
            found.Why = DeclaredText(declared);
        }
        return reading.Frame.has_value();
    };
    const FoundColumn* angles[] = {&longitude, &latitude};
    // The test of *column comes first because Index is -1 for a column that was not found. The
    // longitude's declaration is preferred to the latitude's.
    for (const FoundColumn* column : angles)
        if (*column && fromDeclared(table.Columns[static_cast<std::size_t>(column->Index)].Frame))
            return found;
    if (dataSystem == Equatorial)
        for (const FoundColumn* column : angles)
            if (*column)
                if (const std::optional<CelestialFrame> frame = FrameOfName(column->Name.Base)) {
                    found.Frame = *frame;
                    found.Why = "by the column name " + QuotedExcerpt(column->Header);
                    return found;
                }
    // A table-wide declaration comes after the column names, so "RAJ2000" gives FK5 even if the
    // table as a whole declares ICRS.
    if (fromDeclared(table.Frame))
        return found;
    for (std::size_t i = 0; i < table.Columns.size(); ++i) {
        const std::string& ucd = table.Columns[i].Ucd;
        if (ucd.empty() || UcdWords(ucd).front() != "pos.frame")
            continue;
        // The first value stands for the column: a table gives one frame to all its positions.
        for (const TableRecord row : table.Rows) {
            if (table.Values[i].Missing(row.Index))
                continue;
            const std::string written = table.CellText(row, i);
            if (written.empty())
                continue;
            // The cell is read as a system name without an equinox, so "FK5" passes as J2000
            // without a note.
            if (fromDeclared({written, {}, "the column " + QuotedExcerpt(table.Columns[i].Name)}))
                return found;
            // Only missing and empty cells are skipped. The first written value decides even when
            // it names no known frame, and only the first pos.frame column is tried.
            break;
        }
        break;
    }
    found.Frame = CelestialFrame::Icrs;
    found.Why = "taken for granted: the table names no frame";
    return found;
}
