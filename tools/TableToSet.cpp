// Turning a table into a set file's contents: the galaxies from the tables library, one record each
// with the table place it came from, and the header from the options.
#include "tools/TableToSet.h"

#include "catalogue/CelestialTransforms.h"
#include "catalogue/SceneFitting.h"

// Both sides are folded to lower case, but the entry from TableClassColourNames is returned, so
// the caller gets the palette's spelling and not the user's.
std::optional<std::string> PaletteColourFromText(std::string_view text)
{
    const std::string lower = AsciiLower(text);
    for (const char* colour : TableClassColourNames)
        if (AsciiLower(colour) == lower)
            return std::string(colour);
    return std::nullopt;
}

TableConversion TableToSet(const CatalogueTable& table, const std::string& setName,
                           const MakeSetOptions& options)
{
    // Tested before TableToGalaxies, so an oversized table is refused before its rows are turned
    // into galaxies. A table of exactly SkipBadRowsReadLimit rows still passes.
    if (options.SkipBadRows && !options.Nearest && table.Rows.size() > SkipBadRowsReadLimit)
        throw TableError(QuotedText(table.Path) + " holds " + std::to_string(table.Rows.size()) +
                         " rows; with --skip-bad-rows at most " + std::to_string(SkipBadRowsReadLimit) +
                         " are read. Split the table into several sets");
    const TableGalaxies galaxies = TableToGalaxies(table, options);

    TableConversion conversion;
    conversion.Notes = galaxies.Notes;
    conversion.Summary = galaxies.Summary;
    conversion.FrameText = galaxies.FrameText;
    SetFileContents& contents = conversion.Contents;
    contents.DataSystem = galaxies.DataSystem;
    contents.DataUnit = galaxies.DataUnit;
    // A set file turns equatorial positions into the other systems and back by its own 1950 frame: a
    // scene shown across that turn is written in its display system already, turned by the table's
    // frame. (Between galactic and supergalactic a set file turns as the IAU frames do.)
    const CoordinateSystem displaySystem = options.DisplaySystem.value_or(galaxies.DataSystem);
    // Galactic data shown as supergalactic stays unturned, since neither side is equatorial;
    // galactic data shown as equatorial is turned, unless its frame is already the set file's own.
    const bool turned = displaySystem != galaxies.DataSystem && galaxies.Frame != CelestialFrame::SetFile &&
                        (displaySystem == Equatorial || galaxies.DataSystem == Equatorial);
    if (turned) {
        // The data system now equals the display system, which leaves the set file no turn to
        // make. galaxies.DataSystem keeps the table's system, and the loop below still needs it as
        // the source of the conversion.
        contents.DataSystem = displaySystem;
        conversion.Notes.push_back("note: the positions are written as " + CoordinateSystemName(displaySystem) +
                                   " coordinates, turned from the table's " + CelestialFrameName(galaxies.Frame) +
                                   " ones by the IAU definitions; the set file's own 1950 frame would put them up "
                                   "to 0.7 degrees off");
    }
    for (const TableGalaxy& galaxy : galaxies.Galaxies) {
        SetFileGalaxy record;
        record.Name = galaxy.Name;
        record.FirstAngle = galaxy.FirstAngle;
        record.SecondAngle = galaxy.SecondAngle;
        if (turned) {
            // Equatorial first angles are in hours, while ConvertDirection works in degrees, at 15
            // degrees to the hour: 6 hours goes in as 90, and a resulting longitude of 90 is
            // stored as 6 when the display system is equatorial. Second angles are degrees in
            // every system and need no scaling.
            const bool fromEquatorial = galaxies.DataSystem == Equatorial;
            const Direction shown =
                ConvertDirection(galaxies.Frame, galaxies.DataSystem, displaySystem,
                                 {fromEquatorial ? galaxy.FirstAngle * 15 : galaxy.FirstAngle, galaxy.SecondAngle});
            record.FirstAngle = displaySystem == Equatorial ? shown.Longitude / 15 : shown.Longitude;
            record.SecondAngle = shown.Latitude;
        }
        record.Distance = galaxy.Distance;
        if (galaxies.HasClasses)
            record.Colour = galaxy.Colour;
        // galaxy.Row indexes the rows of the same table that was given to TableToGalaxies.
        const TableRecord& row = table.Rows[galaxy.Row];
        record.TablePlace = table.PlaceText(row);
        // Only this copy is reworded for the note; record.TablePlace keeps the text as PlaceText
        // gave it.
        std::string place = record.TablePlace;
        if (place[0] >= 'a' && place[0] <= 'z') // "Line 4", "XML line 40", "HDU 2, row 3"
            place[0] = static_cast<char>(place[0] - 'a' + 'A');
        if (place.starts_with("Line"))
            place = "Table line" + place.substr(4);
        // DistanceSource::HubbleLaw marks a distance worked out from a redshift by whichever
        // method the table used; DistanceFromRedshift picks the wording.
        const std::string fromRedshift = galaxies.DistanceFromRedshift == RedshiftDistance::HubbleLaw
                                             ? ", Hubble-law distance"
                                             : std::string(", ") + RedshiftDistanceName(galaxies.DistanceFromRedshift) +
                                                   " from redshift";
        record.Note = place + (galaxies.HasClasses ? ", class " + galaxy.ClassText : "") +
                      (galaxy.Source == DistanceSource::HubbleLaw ? fromRedshift : "");
        contents.Galaxies.push_back(std::move(record));
    }
    contents.HasLegend = galaxies.HasClasses;
    for (const TableLegendRow& row : galaxies.Legend)
        contents.Legend.push_back({row.Colour, row.Text});

    contents.Title = options.Title.value_or(setName);
    // A title given by the user is kept exactly as typed, even when redshifts placed some
    // galaxies.
    if (!options.Title && galaxies.PlacedByHubbleLaw > 0)
        contents.Title += " (" + galaxies.HubbleLawText() + ")";
    contents.DisplaySystem = displaySystem;
    contents.DisplayUnit = options.DisplayUnit.value_or(galaxies.DataUnit);
    contents.DefaultColour = options.DefaultColour.value_or(TableClassColourNames[0]);
    contents.SphereStep = options.SphereStep;
    contents.LineStep = options.LineStep;
    contents.LabelStep = options.LabelStep;
    contents.LinesOn = options.LinesOn;
    // Counts the galaxies written, not the table's rows, so it has to come after the loop.
    contents.LabelsOn =
        options.LabelsOn.value_or(contents.Galaxies.size() <= static_cast<std::size_t>(LabelsOnUpTo));
    contents.SecondGridOn = options.SecondGridOn;
    contents.CameraZ = options.CameraZ;
    contents.GridHeight = options.GridHeight;
    return conversion;
}
