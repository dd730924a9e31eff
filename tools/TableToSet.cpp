// Turning a table into a set file's contents: the galaxies from the tables library, one record each
// with the table place it came from, and the header from the options.
#include "tools/TableToSet.h"

// Builds a set file's contents from a catalogue table. TableToGalaxies reads the table and settles
// the system, unit and legend; each galaxy then becomes one record that keeps the place of its
// row, and the header is filled last, with the table's answers standing in where an option is
// empty. The title and the label switch depend on the galaxies, so the header follows the loop.
// The colour look-up compares in lower case but returns the name as the colour table spells it, or
// nullopt.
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
    // Checked before any row is converted. It counts all rows held, good or bad, and exactly
    // SkipBadRowsReadLimit rows still pass.
    if (options.SkipBadRows && !options.Nearest && table.Rows.size() > SkipBadRowsReadLimit)
        throw TableError(QuotedText(table.Path) + " holds " + std::to_string(table.Rows.size()) +
                         " rows; with --skip-bad-rows at most " + std::to_string(SkipBadRowsReadLimit) +
                         " are read. Split the table into several sets");
    const TableGalaxies galaxies = TableToGalaxies(table, options);

    TableConversion conversion;
    conversion.Notes = galaxies.Notes;
    conversion.Summary = galaxies.Summary;
    SetFileContents& contents = conversion.Contents;
    contents.DataSystem = galaxies.DataSystem;
    contents.DataUnit = galaxies.DataUnit;
    for (const TableGalaxy& galaxy : galaxies.Galaxies) {
        SetFileGalaxy record;
        record.Name = galaxy.Name;
        record.FirstAngle = galaxy.FirstAngle;
        record.SecondAngle = galaxy.SecondAngle;
        record.Distance = galaxy.Distance;
        if (galaxies.HasClasses)
            record.Colour = galaxy.Colour;
        // Row is an index into table.Rows, so both must come from the same table.
        const TableRecord& row = table.Rows[galaxy.Row];
        record.TablePlace = table.PlaceText(row);
        // A copy, so that TablePlace keeps the wording of PlaceText unchanged.
        std::string place = record.TablePlace;
        // The arithmetic holds only for a non-empty text with a lower-case ASCII first letter: 'l'
        // is 108 - 97 + 65 = 76, 'L'.
        place[0] = static_cast<char>(place[0] - 'a' + 'A'); // "Line 4", "XML line 40", "HDU 2, row 3"
        if (place.starts_with("Line"))
            place = "Table line" + place.substr(4);
        record.Note = place + (galaxies.HasClasses ? ", class " + galaxy.ClassText : "") +
                      (galaxy.Source == DistanceSource::HubbleLaw ? ", Hubble-law distance" : "");
        contents.Galaxies.push_back(std::move(record));
    }
    contents.HasLegend = galaxies.HasClasses;
    for (const TableLegendRow& row : galaxies.Legend)
        contents.Legend.push_back({row.Colour, row.Text});

    contents.Title = options.Title.value_or(setName);
    // Only the default title gets the Hubble-law text; a title from the options stays word for
    // word.
    if (!options.Title && galaxies.PlacedByHubbleLaw > 0)
        contents.Title += " (" + galaxies.HubbleLawText() + ")";
    contents.DisplaySystem = options.DisplaySystem.value_or(galaxies.DataSystem);
    contents.DisplayUnit = options.DisplayUnit.value_or(galaxies.DataUnit);
    contents.DefaultColour = options.DefaultColour.value_or(TableClassColourNames[0]);
    contents.SphereStep = options.SphereStep;
    contents.LineStep = options.LineStep;
    contents.LabelStep = options.LabelStep;
    contents.LinesOn = options.LinesOn;
    // Needs the finished record list: with a limit of 100, 100 galaxies start with labels and 101
    // without.
    contents.LabelsOn =
        options.LabelsOn.value_or(contents.Galaxies.size() <= static_cast<std::size_t>(LabelsOnUpTo));
    contents.SecondGridOn = options.SecondGridOn;
    contents.CameraZ = options.CameraZ;
    contents.GridHeight = options.GridHeight;
    return conversion;
}
