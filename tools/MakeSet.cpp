// nebrivanta-make-set: turns a catalogue table of galaxies (CSV, TSV, VOTable, FITS) into a galaxy set
// file, then reads the written file back with the catalogue's own reader before it reports success.
// Catalogue and tables libraries only, no widgets. --help (HelpText below) is the user's manual.
//
// Exit codes: 0 the set was written and read back, 1 the table or the set failed (the message on
// stderr names the file, and for a row its line and column), 2 bad usage.
#include "catalogue/CatalogueError.h"
#include "catalogue/Cosmology.h"
#include "catalogue/DistanceUnits.h"
#include "catalogue/FileReplacement.h"
#include "catalogue/GalaxySet.h"
#include "catalogue/GalaxySetReader.h"
#include "catalogue/NumberText.h"
#include "catalogue/SceneFitting.h"
#include "catalogue/TextExcerpt.h"
#include "catalogue/TextLineReader.h"
#include "tables/CatalogueTable.h"
#include "catalogue/GalaxySetWriter.h"
#include "tools/TableToSet.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The outcome for any std::exception other than UsageError that escapes Run, which reads the
// table, converts it, writes the set, checks the written bytes and only then commits them.
// UsageError is sorted out first in main and gives UsageExitCode, whether it comes from
// ParseArguments or from OutputPath, which Run calls before it reads the table.
constexpr int FailureExitCode = 1;
constexpr int UsageExitCode = 2;
constexpr const char* UsageLine = "usage: nebrivanta-make-set TABLE [-o SET.txt] [options]";
// An absolute bound, not a relative one: CheckReadBack wants the difference strictly below it
// whatever the size of the number. A distance of 0.78 that reads back as 0.78000005 passes (5e-8
// off), one that reads back as 0.7800002 fails (2e-7 off).
constexpr double ReadBackTolerance = 1e-7; // hours, degrees or the data's distance unit

// The raw string needs its "help" delimiter because the text itself holds a closing parenthesis
// followed by a quote, as in "RA (deg)", which would end a plain raw string there. The option
// names, ranges and defaults are written out by hand, so a change to valueOptions in
// ParseArguments, such as the -120 to -10 of --camera-z, has to be made here as well.
constexpr const char* HelpText = R"help(usage: nebrivanta-make-set TABLE [-o SET.txt] [options]

Turns a catalogue table of galaxies (CSV or TSV text, ECSV, a VOTable, a FITS table) into a galaxy
set file for Nebrivanta, then reads the written set back with the viewer's own reader before it
reports success. Tables as catalogue services and astropy write them open without options.

Example
  galaxies.csv:
    name,ra,dec,Distance (Mpc),type
    Andromeda Galaxy,00 42 44.3,+41 16 09,0.78,spiral
    "M 87, Virgo A",12h30m49.4s,+12d23m28s,16.4,elliptical
    Large Magellanic Cloud,80.894,-69.756,0.05,irregular
  nebrivanta-make-set galaxies.csv --title "Three galaxies" --display-system supergalactic
  writes galaxies.txt beside the table. To offer it in the viewer, put it beside the program and
  add its name without ".txt" (here: galaxies) as a line of "Nebrivanta List.txt" there.

Formats
  The format is told from the file's first bytes, whatever its name.
  Delimited text (.csv, .tsv, .txt): a header row, then one row per galaxy; tab, semicolon or
    comma, whichever stands most often between the header's names. Fields may be quoted as in
    RFC 4180 ("M 87, Virgo A", "the ""Cigar"""), and a quoted field may span lines. UTF-8, with or
    without a byte-order mark. Lines starting with # are comments wherever they stand; blank lines
    and rows of dashes are skipped; spaces around a field are dropped. A row of units under the
    header gives the columns' units. A semicolon or tab table whose numbers are all written
    "0,78" has decimal commas (or say so with --decimal comma).
      name;ra;dec;Distance (Mpc)
      M 31;10,6847;41,2690;0,78
  A service's TSV (VizieR): the # block (its #Column lines give UCDs), header, units, dashes.
      _RAJ2000<TAB>_DEJ2000<TAB>Galaxy<TAB>D
      "h:m:s"<TAB>"d:m:s"<TAB><TAB>Mpc
      ------------<TAB>------------<TAB>----------<TAB>------
      00 42 44.328<TAB>+41 16 08.40<TAB>NGC 224<TAB>0.78
  A NED-style CSV: quoted headers, degrees, redshifts and velocities but no distances.
      "No.","Object Name","RA","DEC","Type","Velocity","Redshift"
      6,"NGC 4486",187.705900,12.391100,"G",1284,0.004283
  ECSV (.ecsv, as astropy writes it): the "# %ECSV" header's YAML gives each column's name,
    datatype, unit and description; the rows follow, separated by spaces, commas or tabs.
      # - {name: dist, unit: kpc, datatype: float64}
      # - {name: ra, unit: hourangle, datatype: float64}
  VOTable 1.1 to 1.4 (.vot, .xml): the first TABLE, as TABLEDATA or base64 BINARY or BINARY2,
    each FIELD's name, unit and UCD used. Streams kept elsewhere (href) are never fetched.
      <FIELD name="RA_ICRS" datatype="double" unit="deg" ucd="pos.eq.ra;meta.main"/>
      <TR><TD>NGC 224</TD><TD>10.6847</TD><TD>41.269</TD><TD>0.78</TD></TR>
  FITS (.fits, .fit): the first binary or ASCII table extension; TTYPEn, TUNITn and TUCDn used.
      TTYPE4  = 'DIST_KPC'    TFORM4  = 'D'    TUNIT4  = 'kpc'
  Limits: at most 256 MB, 1,000,000 rows, 1,000 columns and 10,000,000 values a table.

Columns
  Found by their UCDs first (meta.id for the name; pos.eq.ra and pos.eq.dec; pos.galactic.lon and
  .lat; pos.supergalactic.lon and .lat; pos.distance; pos.parallax; src.redshift;
  spect.dopplerVeloc; src.morph.type or src.class for the class), "meta.main" ones first. Then by
  their names, in any letter case, spaces and punctuation not counting; the first name of each
  list that the table has wins:
    name             name, object name, galaxy, object, main_id, identifier, designation, id
    right ascension  ra, RAJ2000, RA2000, right ascension, alpha
    declination      dec, DEJ2000, DECJ2000, de, declination, delta
    galactic         l, glon, lii (longitude); b, glat, bii (latitude)
    supergalactic    sgl, sglon (longitude); sgb, sglat (latitude)
    distance         distance, dist, d, Redshift-Independent Distance
    parallax         parallax, plx
    redshift         redshift, z
    velocity         velocity, vel, cz, vhelio, radial velocity
    class            class, type, morphology, morph, morph type, Hubble type, Hubble, MType, OType
  Right ascension and declination make an equatorial set; without them l and b a galactic one,
  then sgl and sgb a supergalactic one.
  The frame of right ascensions and declinations: --frame, else what the table says (a VOTable
  COOSYS its columns refer to; an epoch in their names, RAJ2000, RA_ICRS, RAB1950; a FITS RADESYS
  with EQUINOX; a VOTable's only COOSYS or a service's "#Coosys" line; a pos.frame column), else
  ICRS. A set shown in another system than its table's is written in that system, turned by the
  IAU definitions as astropy turns them (set files turn their own angles by the 1950 frame). A column's unit comes from the table (a VOTable's unit, a
  FITS TUNITn, a units row: "h:m:s", "deg", "Mpc", "kpc", "ly", "mas", "km/s"...), else from its
  name: "Distance (Mpc)", "dist_mpc", "D [kly]", "DistMpc" give the distance unit; "ra_hours",
  "RA [h]", "RAdeg", "RA (deg)" say how plain right ascensions are meant.

Distances
  From the distance column where a row has a value there; else from its parallax (1/p: 10 mas
  is 100 pc); else from its redshift or velocity (z = v / c): by the Hubble law, d = c z / H0,
  unless --redshift-distance asks for the comoving distance of a flat Lambda-CDM cosmology
  without radiation, (c / H0) times the integral of dz / sqrt(Om (1 + z)^3 + 1 - Om), or its
  luminosity distance, (1 + z) times that; H0 = 70 km/s/Mpc and Om = 0.3 unless
  --hubble-constant and --omega-m give others (Planck 2018: 67.66 and 0.30966). The Hubble law
  places a galaxy at z = 1 1.3 times as far as the comoving distance, at z = 7.5 3.65 times: past
  z = 0.1 it is warned about. A table without a distance column but with a redshift or velocity
  column takes those distances without asking, and the set's title then says how many galaxies
  were placed so and how. A row whose redshift, velocity or parallax is
  0 or less (the Andromeda galaxy's redshift is negative) takes the distance column's value where
  it has one; otherwise it is left out, never placed at a made-up distance, and reported.

Angles
  Plain numbers (10.6847, 0.712314, -69.756) or sexagesimal text: "00 42 44.3", "00:42:44.3",
  "00h42m44.3s", "+41 16 09", "+41:16:09", "+41d16m09s", "41°16′09″", "-00 30 00".
  A right ascension is in hours when it says so ("12h30m", "0.7h"), when --ra-unit or its
  column's name says so, or when it is sexagesimal without a mark; a plain number is degrees
  (as catalogue services write it), and so is one marked "d". It must lie within 0 to 24 hours.
  Declinations and all latitudes lie within -90 to 90 degrees; galactic and supergalactic
  longitudes are degrees, within -360 to 360.

Colours and legend
  With a class column, each distinct class gets its own palette colour and a legend row, in the
  order the classes first appear. The colours are handed out in this order, chosen to tell apart
  on the viewer's black background, and then again from the start:
    Yellow, Blue, Red, Green, White, Pink, Orange, BluePurple, YellowGreen, GreenBlue, Salmon,
    Gray, RedOrange, OrangeYellow, Brown, Purple, DarkBlue, DarkGray
  An empty class is its own class, "(no class)". Without a class column every galaxy takes the
  set's default colour.

Options
  -o, --output SET.txt      the set file to write (default: the table's name with .txt, beside it)
  --delimiter D             tab, semicolon or comma, instead of finding it from the header
  --decimal comma|point     how the text table writes decimals, instead of finding it out
  --name-column COL         the column of the galaxies' names (a header name, any letter case)
  --longitude-column COL    the right ascension (or galactic or supergalactic longitude) column;
  --ra-column COL             the same
  --latitude-column COL     the declination (or latitude) column;
  --dec-column COL            the same
  --distance-column COL     the distance column
  --parallax-column COL     the parallax column (default unit mas)
  --redshift-column COL     the redshift column
  --velocity-column COL     the recession velocity column (default unit km/s)
  --hubble-constant H0      km/s/Mpc for distances from redshifts and velocities (default 70)
  --redshift-distance HOW   hubble (c z / H0, the default), comoving or luminosity: how a redshift
                            or velocity gives a distance
  --omega-m OM              the flat cosmology's matter density, 0.01 to 1 (default 0.3)
  --frame FRAME             icrs, fk5 (J2000), fk4 (B1950), fk4-no-e or set-file: the frame of the
                            table's positions (default: as the table says, else icrs)
  --class-column COL        the class column, whose classes make the colours and the legend
  --no-class                no colours by class, even if the table has a class column
  --data-system SYSTEM      equatorial, galactic or supergalactic: the system of the table's
                            angles (default: found from the columns)
  --ra-unit UNIT            hours or degrees: how right ascensions without a mark are meant
  --distance-unit UNIT      the unit of the distances: AU, ly, kly, Mly, Gly, pc, kpc, Mpc or Gpc
                            (default: from the distance column's name, else Mpc)
  --title TEXT              the title shown over the scene (default: the set's file name
                            without .txt)
  --display-system SYSTEM   the system the scene is drawn in (default: the data's)
  --display-unit UNIT       the unit of the grid's captions (default: the data's)
  --default-colour COLOUR   the colour of galaxies without a class (default: Yellow)
  --sphere-step N           the starting sphere size step, -8 to 8 (default 0)
  --stem-step N             the starting stem width step, -8 to 8 (default 0)
  --label-step N            the starting label size step, -8 to 8 (default 0)
  --stems on|off            stems shown at start (default: on)
  --labels on|off           labels shown at start (default: on for up to 100 galaxies, else off)
  --second-grid on|off      the second grid shown at start (default: off)
  --camera-z Z              the starting camera distance, -120 to -10 (default: -70)
  --grid-height H           the starting grid height, -50 to 50 (default: 15)
  --skip-bad-rows           leave out every row that cannot be converted and report it on
                            standard error (without it the first bad row ends the run)
  --nearest                 from a table with more galaxies than a set holds, keep the 5800
                            nearest and report how many were left out
  -h, --help                this text
  Values may also follow an "=": --title=Local.

Limits and errors
  A set holds at most 5800 galaxies: a longer table fails, unless --nearest keeps the nearest. A name may not be empty, hold a line
  break or another control character, or begin with "*" (a set file reads that as "no label"):
  such a row is reported as bad. A bad row's message names the table, the line and the column,
  e.g. "galaxies.csv", line 4, column "dec": "+95 00 00" lies outside -90 to 90 degrees; in a
  VOTable the XML line, in a FITS table the HDU and row.

Exit codes
  0 the set was written and read back; 1 the table or the set failed; 2 bad usage.
)help";

// Kept as a type of its own so that main can tell a mistake on the command line from a failure of
// the table or the set: this one is answered with the usage line, a pointer to --help and exit
// code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The command line split by who consumes it: the paths stay with Run and OutputPath, Read goes to
// ReadCatalogueTable and Options to TableToSet. Options that the user does not give keep the
// defaults of those two structs.
struct Arguments {
    // Empty means that no table has been seen yet. ParseArguments relies on this both to refuse a
    // second table and to report a missing one.
    std::string TablePath;
    // Empty means that -o was not given, and the function OutputPath then derives the path from
    // TablePath.
    std::string OutputPath;
    // Only --delimiter and --decimal write here, as these two settle how the text is split and
    // read; the other valued options, apart from --output, go to Options.
    TableReadOptions Read;
    bool Help = false;
    MakeSetOptions Options;
};

// Wraps text for messages and the preamble. Quotes inside the text are not escaped, so the result
// is meant for people and not for parsing back.
std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Turns the empty result of a text-to-value lookup into a UsageError, so that each setter can be a
// single expression. The expected argument completes the sentence "is not ...", as in --frame:
// "fk9" is not icrs, fk5, fk4, fk4-no-e or set-file.
template <class Value>
Value Required(const std::optional<Value>& value, std::string_view option, std::string_view text,
               std::string_view expected)
{
    if (!value)
        throw UsageError(std::string(option) + ": " + Quoted(text) + " is not " + std::string(expected));
    return *value;
}

// Both bounds are included: for --camera-z, -120 and -10 are accepted and -9.9 is refused. The
// bounds are printed from the same arguments that are compared, so the message follows when a
// range is changed.
double NumberInRange(std::string_view option, std::string_view text, double lowest, double highest)
{
    const std::optional<double> value = ParseFloat(text);
    // Written as "not inside the range" and not as "below or above it", because a NaN compares
    // false with everything: this form refuses it, the other would let it through.
    if (!value || !(*value >= lowest && *value <= highest))
        throw UsageError(std::string(option) + ": " + Quoted(text) + " is not a number from " +
                         ShortestNumberText(lowest) + " to " + ShortestNumberText(highest));
    return *value;
}

// The shared reader of the three step options. The range is tested on the long long, before the
// cast to int, so a number too large for an int is refused and not cut down to something that
// looks valid.
int Step(std::string_view option, std::string_view text)
{
    const std::optional<long long> step = ParseInteger(text);
    if (!step || *step < -8 || *step > 8)
        throw UsageError(std::string(option) + ": " + Quoted(text) + " is not a whole number from -8 to 8");
    return static_cast<int>(*step);
}

// Letter case counts: "on" is accepted and "On" is refused. "yes" and "no" work too, though the
// message names only on and off.
bool Switch(std::string_view option, std::string_view text)
{
    if (text == "on" || text == "yes")
        return true;
    if (text == "off" || text == "no")
        return false;
    throw UsageError(std::string(option) + ": " + Quoted(text) + " is not on or off");
}

// Set files are addressed by line number (TablePlaceOf and CheckReadBack count fixed numbers of
// lines), so a value that spilled onto a second line would shift every line after it. The text is
// refused and not repaired, since the user can simply type it again.
std::string SingleLine(std::string_view option, std::string_view text)
{
    if (text.find_first_of("\r\n") != std::string_view::npos)
        throw UsageError(std::string(option) + ": the text may not hold a line break");
    return std::string(text);
}

// Goes through the arguments once, left to right. Flags without a value are matched first, then
// options with a value through the valueOptions table, and what remains is the table's path. A
// valued option given twice keeps the later value. Throws UsageError at the first mistake; --help
// does not stop the parsing, so a bad option beside it is still reported.
Arguments ParseArguments(int argc, char** argv)
{
    Arguments arguments;
    // An alias and not a copy: the setters below write through it straight into the struct that is
    // returned.
    MakeSetOptions& options = arguments.Options;
    using Setter = std::function<void(std::string_view option, std::string_view value)>;
    // One valued option with all its spellings. Set receives the spelling the user typed, so that
    // a message about --dec-column does not speak of --latitude-column.
    struct ValueOption {
        std::vector<std::string_view> Names;
        Setter Set;
    };
    // To add a valued option, add an entry here; the loop below needs no change. The lambdas
    // capture the function's locals by reference, so the table must not outlive this call.
    const ValueOption valueOptions[] = {
        {{"-o", "--output"}, [&](auto, auto value) { arguments.OutputPath = value; }},
        {{"--delimiter"},
         [&](auto option, auto value) {
             // Accepts the word, the character itself and, for a tab, also the two characters
             // backslash and t, since a real tab is awkward to type in a shell.
             if (value == "tab" || value == "\\t" || value == "\t")
                 arguments.Read.Delimiter = '\t';
             else if (value == "semicolon" || value == ";")
                 arguments.Read.Delimiter = ';';
             else if (value == "comma" || value == ",")
                 arguments.Read.Delimiter = ',';
             else
                 throw UsageError(std::string(option) + ": " + Quoted(value) +
                                  " is not tab, semicolon or comma");
         }},
        {{"--name-column"}, [&](auto, auto value) { options.NameColumn = value; }},
        {{"--longitude-column", "--ra-column"}, [&](auto, auto value) { options.LongitudeColumn = value; }},
        {{"--latitude-column", "--dec-column"}, [&](auto, auto value) { options.LatitudeColumn = value; }},
        {{"--distance-column"}, [&](auto, auto value) { options.DistanceColumn = value; }},
        {{"--parallax-column"}, [&](auto, auto value) { options.ParallaxColumn = value; }},
        {{"--redshift-column"}, [&](auto, auto value) { options.RedshiftColumn = value; }},
        {{"--velocity-column"}, [&](auto, auto value) { options.VelocityColumn = value; }},
        {{"--hubble-constant"},
         [&](auto option, auto value) { options.HubbleConstant = NumberInRange(option, value, 1, 1000); }},
        {{"--redshift-distance"},
         [&](auto option, auto value) {
             // RedshiftDistanceFromKey gives an optional, and Required either unwraps it or throws
             // with the list of keys. The lookups for frames, coordinate systems, units and
             // colours below follow the same pattern.
             options.DistanceFromRedshift = Required(RedshiftDistanceFromKey(value), option, value,
                                                     "hubble, comoving or luminosity");
         }},
        {{"--omega-m"},
         [&](auto option, auto value) {
             // The limits come from the catalogue library's constants while the help text spells
             // them out as numbers, so the two have to be changed together.
             options.MatterDensity = NumberInRange(option, value, LowestMatterDensity, HighestMatterDensity);
         }},
        {{"--frame"},
         [&](auto option, auto value) {
             options.Frame = Required(CelestialFrameFromText(value), option, value,
                                      "icrs, fk5, fk4, fk4-no-e or set-file");
         }},
        {{"--decimal"},
         [&](auto option, auto value) {
             // Point is stored as an explicit false and not skipped, so that a later --decimal
             // point undoes an earlier --decimal comma.
             if (value == "comma" || value == ",")
                 arguments.Read.DecimalComma = true;
             else if (value == "point" || value == ".")
                 arguments.Read.DecimalComma = false;
             else
                 throw UsageError(std::string(option) + ": " + Quoted(value) + " is not comma or point");
         }},
        {{"--class-column"}, [&](auto, auto value) { options.ClassColumn = value; }},
        {{"--data-system"},
         [&](auto option, auto value) {
             options.DataSystem = Required(CoordinateSystemFromText(value), option, value,
                                           "equatorial, galactic or supergalactic");
         }},
        {{"--display-system"},
         [&](auto option, auto value) {
             options.DisplaySystem = Required(CoordinateSystemFromText(value), option, value,
                                              "equatorial, galactic or supergalactic");
         }},
        {{"--ra-unit"},
         [&](auto option, auto value) {
             if (value == "hours" || value == "h")
                 options.RightAscensionUnit = AngleUnitMark::Hours;
             else if (value == "degrees" || value == "deg")
                 options.RightAscensionUnit = AngleUnitMark::Degrees;
             else
                 throw UsageError(std::string(option) + ": " + Quoted(value) + " is not hours or degrees");
         }},
        {{"--distance-unit"},
         [&](auto option, auto value) {
             options.DataUnit = Required(DistanceUnitFromText(value), option, value,
                                         "a distance unit (AU, ly, kly, Mly, Gly, pc, kpc, Mpc, Gpc)");
         }},
        {{"--display-unit"},
         [&](auto option, auto value) {
             options.DisplayUnit = Required(DistanceUnitFromText(value), option, value,
                                            "a distance unit (AU, ly, kly, Mly, Gly, pc, kpc, Mpc, Gpc)");
         }},
        {{"--title"}, [&](auto option, auto value) { options.Title = SingleLine(option, value); }},
        {{"--default-colour", "--default-color"},
         [&](auto option, auto value) {
             options.DefaultColour = Required(PaletteColourFromText(value), option, value,
                                              "a palette colour (see the list under Colours and legend)");
         }},
        {{"--sphere-step"}, [&](auto option, auto value) { options.SphereStep = Step(option, value); }},
        {{"--stem-step"}, [&](auto option, auto value) { options.LineStep = Step(option, value); }},
        {{"--label-step"}, [&](auto option, auto value) { options.LabelStep = Step(option, value); }},
        {{"--stems"}, [&](auto option, auto value) { options.LinesOn = Switch(option, value); }},
        {{"--labels"}, [&](auto option, auto value) { options.LabelsOn = Switch(option, value); }},
        {{"--second-grid"}, [&](auto option, auto value) { options.SecondGridOn = Switch(option, value); }},
        {{"--camera-z"},
         [&](auto option, auto value) { options.CameraZ = NumberInRange(option, value, -120, -10); }},
        {{"--grid-height"},
         [&](auto option, auto value) { options.GridHeight = NumberInRange(option, value, -50, 50); }},
    };

    // Starts at 1 because argv[0] is the program's own name. The index is also moved inside the
    // loop, when an option takes the following argument as its value.
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            arguments.Help = true;
            continue;
        }
        if (argument == "--skip-bad-rows") {
            options.SkipBadRows = true;
            continue;
        }
        if (argument == "--nearest") {
            options.Nearest = true;
            continue;
        }
        if (argument == "--no-class") {
            options.NoClass = true;
            continue;
        }
        // A lone "-" is one character long and so is not treated as an option; it falls through
        // and is taken as the table's path.
        if (argument.size() > 1 && argument.starts_with('-')) {
            std::optional<std::string_view> inlineValue;
            // Only long options may carry their value after "=", and the split is at the first
            // one: --title=a=b gives the title "a=b". For "-o=SET.txt" nothing is split, so the
            // whole text is looked up and refused as unknown. An empty value, as in "--title=",
            // still counts as given, which is why an optional is used and not an empty string.
            if (const std::size_t equals = argument.find('=');
                argument.starts_with("--") && equals != argument.npos) {
                inlineValue = argument.substr(equals + 1);
                argument = argument.substr(0, equals);
            }
            const ValueOption* match = nullptr;
            // Compares whole names, so abbreviations such as --out are not accepted. The loop runs
            // on after a match, which does no harm as long as no spelling stands in two entries.
            for (const ValueOption& option : valueOptions)
                for (std::string_view name : option.Names)
                    if (name == argument)
                        match = &option;
            if (!match)
                throw UsageError("unknown option " + Quoted(argument));
            // Must come before the value is fetched: it guarantees that argv[i + 1] exists when
            // the line below steps onto it.
            if (!inlineValue && i + 1 >= argc)
                throw UsageError(std::string(argument) + " needs a value");
            // Only the chosen side of the conditional is evaluated, so i moves on just when the
            // value is a separate argument. That argument is taken whatever it looks like, which
            // is what lets "--camera-z -70" work although -70 begins with a dash.
            match->Set(argument, inlineValue ? *inlineValue : std::string_view(argv[++i]));
            continue;
        }
        // Names both paths, because the usual cause is an unquoted file name with a space in it:
        // my table.csv arrives as "my" and "table.csv".
        if (!arguments.TablePath.empty())
            throw UsageError("one table at a time: " + Quoted(arguments.TablePath) + " and " +
                             Quoted(argument));
        arguments.TablePath = argument;
    }
    // Help needs no table, so --help alone is valid. In every other case the caller can count on a
    // TablePath that is not empty.
    if (!arguments.Help && arguments.TablePath.empty())
        throw UsageError("no table given");
    return arguments;
}

// The set file's path: as given, or the table's with ".txt" in place of its extension.
std::filesystem::path OutputPath(const Arguments& arguments)
{
    const std::filesystem::path table(arguments.TablePath);
    // replace_extension changes the path it is called on, hence the temporary copy of table. Only
    // the last extension goes: data/m31.v2.fits becomes data/m31.v2.txt, and a name without an
    // extension gets .txt added.
    std::filesystem::path output = arguments.OutputPath.empty()
                                       ? std::filesystem::path(table).replace_extension(".txt")
                                       : std::filesystem::path(arguments.OutputPath);
    std::error_code error;
    // Several tests, because each sees a different case. equivalent asks the file system and so
    // catches links and other spellings of one existing file; with the error_code it reports
    // trouble without throwing, as when the output does not exist yet. The normalised comparison
    // works on the text alone, so ./a.txt and a.txt are found equal even then. A table called
    // galaxies.txt given without -o ends here, since its default output is itself.
    if (std::filesystem::equivalent(table, output, error) || (!error && output == table) ||
        output.lexically_normal() == table.lexically_normal())
        throw UsageError("the set would overwrite the table " + Quoted(arguments.TablePath) +
                         "; name the set file with -o");
    return output;
}

// The directory that holds the set file, ending in a slash so that a file name can be appended
// directly: "sets/local.txt" gives "sets/", a bare "local.txt" gives "./", and "/local.txt" stays
// at "/" without a second slash.
std::string ProgramDirectoryOf(const std::filesystem::path& setPath)
{
    std::string directory = setPath.parent_path().string();
    if (directory.empty())
        directory = ".";
    if (!directory.ends_with('/'))
        directory += '/';
    return directory;
}

// Where a read-back failure is to blame, in the table's terms: the galaxy whose record holds the
// set's line setLine, by the table line it came from.
std::string TablePlaceOf(int setLine, const SetFileContents& contents, const std::string& tablePath)
{
    const int firstRecordLine = 23 + (contents.HasLegend ? static_cast<int>(contents.Legend.size()) + 2 : 0);
    if (setLine >= firstRecordLine) {
        const std::size_t index = static_cast<std::size_t>((setLine - firstRecordLine) / 10);
        // A line past the last record belongs to no galaxy. It is answered like a line in the
        // header, with the table's name alone.
        if (index < contents.Galaxies.size()) {
            const SetFileGalaxy& galaxy = contents.Galaxies[index];
            return Quoted(tablePath) + (galaxy.TablePlace.empty() ? "" : ", " + galaxy.TablePlace) + " (galaxy " +
                   QuotedExcerpt(galaxy.Name) + ")";
        }
    }
    return Quoted(tablePath);
}

// Reads the written bytes with the viewer's reader and checks that they hold what was meant, the
// angles and distances within ReadBackTolerance. Any difference is a fault of this tool; the
// message names the set file as the user named it and the table line of the galaxy at fault.
void CheckReadBack(const std::string& text, const std::filesystem::path& output, const SetFileContents& contents,
                   const std::string& tablePath)
{
    const std::string path = output.string();
    // Throws every time, so the checks that call it need no return after it. The message joins the
    // set's path, the place in the table and what differed.
    const auto fail = [&](const std::string& place, const std::string& what) {
        throw MakeSetError("The set " + Quoted(path) + " made from " + place +
                           " does not read back as written: " + what);
    };
    auto set = std::make_unique<GalaxySet>(); // half a megabyte of fixed arrays
    try {
        // Takes the bytes as text together with the final path, so what the reader says refers to
        // the file the user asked for, even though the bytes are not there yet.
        ReadGalaxySetFromText(text, path, ProgramDirectoryOf(output), *set);
    } catch (const CatalogueError& error) {
        // The reader reports a line of the set, a file the user did not write. TablePlaceOf turns
        // it into the row of the table, which is where the user can look.
        fail(TablePlaceOf(error.Line(), contents, tablePath), error.what());
    }

    const auto failSet = [&](const std::string& what) { fail(Quoted(tablePath), what); };
    // The counts are compared before anything is indexed: the loops below run over the sizes in
    // contents and read the same positions of the set's arrays, so a set with fewer entries has to
    // be refused here.
    if (set->GalaxyCount != static_cast<int>(contents.Galaxies.size()))
        failSet(std::to_string(set->GalaxyCount) + " galaxies instead of " +
                std::to_string(contents.Galaxies.size()));
    if (set->LegendCount != static_cast<int>(contents.Legend.size()))
        failSet(std::to_string(set->LegendCount) + " legend rows instead of " +
                std::to_string(contents.Legend.size()));
    if (set->Title != contents.Title)
        failSet("the title");
    // Colours are compared as parsed values, not as text: contents holds a colour's name, the set
    // holds what the reader made of it.
    for (std::size_t i = 0; i < contents.Legend.size(); ++i)
        if (set->LegendTexts[i] != contents.Legend[i].Text ||
            set->LegendColours[i] != ParseColourName(contents.Legend[i].Colour))
            failSet("legend row " + std::to_string(i + 1));

    // The records' numbers, line by line, as the reader takes them.
    TextLineReader reader(text);
    // The lines before the first record, one less than firstRecordLine in TablePlaceOf: 22 without
    // a legend, 27 with three legend rows. If the two drift apart, the loop below reads the wrong
    // lines as numbers.
    const std::size_t headerLines = 22 + (contents.HasLegend ? contents.Legend.size() + 2 : 0);
    for (std::size_t line = 0; line < headerLines; ++line)
        reader.ReadLine();
    for (std::size_t i = 0; i < contents.Galaxies.size(); ++i) {
        const SetFileGalaxy& galaxy = contents.Galaxies[i];
        // Taken before any line of the record is read, so the line number plus one is the record's
        // first line and leads to galaxy i.
        const std::string place = TablePlaceOf(reader.LineNumber() + 1, contents, tablePath);
        if (set->Names[i] != galaxy.Name || set->Colours[i] != ParseColourName(galaxy.Colour))
            fail(place, "the name or the colour");
        // Passes over the record's first two lines, which hold none of the three numbers. Every
        // pass of the loop has to consume exactly ten lines, 2 + 3 + 5, or all later galaxies are
        // compared with the wrong lines.
        reader.ReadLine();
        reader.ReadLine();
        const struct {
            const char* What;
            double Expected;
        } numbers[] = {{"the first angle", galaxy.FirstAngle},
                       {"the second angle", galaxy.SecondAngle},
                       {"the distance", galaxy.Distance}};
        for (const auto& [what, expected] : numbers) {
            const std::optional<double> value = ParseFloat(TrimTrailing(LineValue(reader.ReadLine())));
            // Negated like the test in NumberInRange, so that a NaN on either side counts as a
            // difference and does not slip through.
            if (!value || !(std::fabs(*value - expected) < ReadBackTolerance))
                fail(place, what);
        }
        for (int line = 6; line <= 10; ++line)
            reader.ReadLine();
    }
}

// Zero takes the plural, so a set without classes is reported with "0 legend rows".
std::string Plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The whole job once the arguments are known. The output path is settled first, so that a clash
// with the table is refused before a large table is read. Failures leave by exception; the return
// value is 0 whenever the end is reached.
int Run(const Arguments& arguments)
{
    const std::filesystem::path output = OutputPath(arguments);
    // The output's name without its last extension. It follows -o and not the table: galaxies.csv
    // with -o local.txt gives "local", which goes to TableToSet, the preamble and the closing
    // hint.
    const std::string setName = output.stem().string();
    // Refused while it is read when it passes the tables library's limits.
    const CatalogueTable table = ReadCatalogueTable(arguments.TablePath, arguments.Read);
    const TableConversion conversion = TableToSet(table, setName, arguments.Options);
    // Notes go to standard error, which keeps standard output for the report of success. They are
    // printed before the set is written, so they are seen even when a later step fails.
    for (const std::string& note : conversion.Notes)
        std::fprintf(stderr, "%s\n", note.c_str());

    // A copy, because conversion is const and the preamble still has to be filled in. The same
    // contents are then both written and compared, so the check is made against exactly what was
    // handed to the writer.
    SetFileContents contents = conversion.Contents;
    contents.Preamble = {
        "Nebrivanta galaxy set " + Quoted(setName) + ": " +
            Plural(contents.Galaxies.size(), "galaxy", "galaxies"),
        "Made by nebrivanta-make-set from " + std::filesystem::path(arguments.TablePath).filename().string() +
            "; positions " + conversion.FrameText,
        "Columns: " + conversion.Summary,
        "Value lines: a 29-character label column, then the value.",
    };
    // A file name may hold anything; the free lines may not hold a line break.
    for (std::string& line : contents.Preamble)
        for (char& c : line)
            if (c == '\n' || c == '\r')
                c = ' ';

    // Written to a file of its own beside the target and read back from the disk before it takes
    // the target's place, so that a failure never leaves a broken set where a good one was.
    FileReplacement file(output.string(), "the set file");
    file.Write(GalaxySetText(contents));
    // Throws on any difference, which skips the Commit below. It is given the final output path,
    // not that of the file being written, so that its messages name the file the user knows.
    CheckReadBack(file.WrittenBytes(), output, contents, arguments.TablePath);
    file.Commit();

    // The strings made here are temporaries, and their c_str() pointers stay valid only until the
    // end of the full expression, which includes the printf call. Storing one of these pointers in
    // a variable first would leave it dangling.
    std::printf("Wrote %s: %s, %s; %s, %s\n", Quoted(output.string()).c_str(),
                Plural(contents.Galaxies.size(), "galaxy", "galaxies").c_str(),
                Plural(contents.Legend.size(), "legend row", "legend rows").c_str(),
                CoordinateSystemName(contents.DataSystem).c_str(),
                DistanceUnitName(contents.DataUnit).c_str());
    std::printf("Columns: %s\n", conversion.Summary.c_str());
    std::printf("Frame: %s\n", conversion.FrameText.c_str());
    std::printf("To offer it in the viewer, put it beside the program and add the line %s to "
                "\"Nebrivanta List.txt\" there.\n",
                Quoted(setName).c_str());
    return 0;
}

} // namespace

// Parsing and running have separate try blocks because --help is answered between them, before Run
// could meet an empty table path.
int main(int argc, char** argv)
{
    // Declared outside the try block so that it is still in scope for the help test and for Run.
    Arguments arguments;
    try {
        arguments = ParseArguments(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "nebrivanta-make-set: %s\n%s\nSee nebrivanta-make-set --help.\n", error.what(),
                     UsageLine);
        return UsageExitCode;
    }
    if (arguments.Help) {
        std::fputs(HelpText, stdout);
        return 0;
    }
    try {
        // OutputPath can still throw a UsageError from in here. Its handler has to stand before
        // the one for std::exception, the base class, which would otherwise take it and answer
        // with exit code 1 and no usage line.
        return Run(arguments);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "nebrivanta-make-set: %s\n%s\nSee nebrivanta-make-set --help.\n", error.what(),
                     UsageLine);
        return UsageExitCode;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return FailureExitCode;
    }
}
