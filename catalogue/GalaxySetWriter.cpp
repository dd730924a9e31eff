// Writing a galaxy set file line by line, in the layout GalaxySetReader reads by line position.
#include "catalogue/GalaxySetWriter.h"

#include "catalogue/DistanceUnits.h"
#include "catalogue/SceneFitting.h"
#include "catalogue/TextLineReader.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace {

// Fills the line just before the first galaxy record. It is written whether or not there is a
// legend, so the records begin at a known distance from what precedes them.
constexpr std::string_view NoLegendLine = "Galaxies follow, ten lines each.";

// The reader finds values by line position, so one stray break inside a text would shift
// everything after it. A lone carriage return is refused as well as a line feed.
void CheckSingleLine(std::string_view text, std::string_view what)
{
    if (text.find_first_of("\r\n") != std::string_view::npos)
        throw std::logic_error(std::string(what) + " holds a line break: \"" + std::string(text) + "\"");
}

// Collects the whole file in memory. Both methods check their text before appending, so each call
// adds exactly one line or throws and adds nothing.
class SetTextBuilder {
public:
    void Line(std::string_view text)
    {
        CheckSingleLine(text, "A line of a set file");
        Text += text;
        Text += '\n';
    }

    // The label padded to the label column, then the value. Labels are plain ASCII, so bytes
    // count as the reader's UTF-16 units.
    void ValueLine(std::string_view label, std::string_view value)
    {
        // A label that fills the column exactly is accepted and gets no padding. The check also
        // keeps the unsigned subtraction below from wrapping round to a huge count. With the
        // 29-character column, "Title:" takes 6 characters and is followed by 23 spaces.
        if (label.size() > static_cast<std::size_t>(LabelColumnWidth))
            throw std::logic_error("The label \"" + std::string(label) + "\" is wider than the label column");
        CheckSingleLine(value, label);
        Text += label;
        Text.append(LabelColumnWidth - label.size(), ' ');
        Text += value;
        Text += '\n';
    }

    std::string Text;
};

// Both ends of the range are allowed; anything outside throws instead of being clamped.
std::string StepText(int step)
{
    if (step < -8 || step > 8)
        throw std::logic_error("A size step lies outside -8 to 8: " + std::to_string(step));
    return std::to_string(step);
}

// FollowToggle leaves the switch for the shared return, which also covers a value outside the
// enumeration.
std::string ModeText(VisibilityMode mode)
{
    switch (mode) {
    case Always: return "always";
    case Never: return "never";
    case FollowToggle: break;
    }
    return "toggle";
}

struct RecordLabels {
    std::string_view FirstAngle;
    std::string_view SecondAngle;
};

// Every label has to fit the label column or ValueLine throws. "Supergalactic longitude (deg):"
// would need 30 characters, hence the short form.
RecordLabels AngleLabels(CoordinateSystem system)
{
    switch (system) {
    case Galactic: return {"Galactic longitude (deg):", "Galactic latitude (deg):"};
    case Supergalactic: return {"Supergal. longitude (deg):", "Supergal. latitude (deg):"};
    case Equatorial: break;
    }
    return {"Right ascension (hours):", "Declination (degrees):"};
}

} // namespace

// Called without a precision, to_chars picks the shortest digits that read back as the same double
// and ignores the locale, so 16.4 gives "16.4". The longest such text has 24 characters, which
// fits the buffer. No terminating zero is written, so the string is built from the end pointer.
std::string ShortestNumberText(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The order of the calls is the file layout, and the numbers at the line ends are line numbers in
// the file. Adding or removing a call moves every later line away from where the reader expects
// it. A violation throws before anything is returned, so no partial text gets out.
std::string GalaxySetText(const SetFileContents& contents)
{
    SetTextBuilder out;
    out.Text.reserve(1024 + contents.Galaxies.size() * 400);
    for (std::size_t line = 0; line < 4; ++line)
        out.Line(line < contents.Preamble.size() ? std::string_view(contents.Preamble[line]) : "");

    out.ValueLine("Title:", contents.Title);                                                   // 5
    out.ValueLine("Data distance unit:", DistanceUnitName(contents.DataUnit));                 // 6
    out.ValueLine("Data coordinate system:", CoordinateSystemName(contents.DataSystem));       // 7
    out.ValueLine("Display coordinate system:", CoordinateSystemName(contents.DisplaySystem)); // 8
    out.ValueLine("Display distance unit:", DistanceUnitName(contents.DisplayUnit));           // 9
    out.ValueLine("Default colour:", contents.DefaultColour);                                  // 10
    out.ValueLine("Sphere size step (-8..8):", StepText(contents.SphereStep));                 // 11
    out.ValueLine("Stem width step (-8..8):", StepText(contents.LineStep));                    // 12
    out.ValueLine("Label size step (-8..8):", StepText(contents.LabelStep));                   // 13
    out.ValueLine("Stems on (yes/no):", contents.LinesOn ? "yes" : "no");                      // 14
    out.ValueLine("Labels on (yes/no):", contents.LabelsOn ? "yes" : "no");                    // 15
    out.ValueLine("Second grid on (yes/no):", contents.SecondGridOn ? "yes" : "no");           // 16
    // A missing value becomes the word "Default"; a present one is written as given, with no range
    // check here.
    out.ValueLine("Camera Z (-120..-10):",
                  contents.CameraZ ? ShortestNumberText(*contents.CameraZ) : "Default"); // 17
    out.ValueLine("Grid height (-50..50):",
                  contents.GridHeight ? ShortestNumberText(*contents.GridHeight) : "Default"); // 18
    out.ValueLine("Background map:", contents.BackgroundMap);                                  // 19
    out.Line("");                                                                              // 20
    out.Line("");                                                                              // 21

    if (contents.HasLegend) {
        out.Line("Legend"); // 22
        for (const SetFileLegendRow& row : contents.Legend)
            out.ValueLine(row.Colour, row.Text);
        out.Line("&&&");
    }
    // Line 22 without a legend, or the line after the legend's end line: both are skipped.
    out.Line(NoLegendLine);

    // The angles and distances are written unconverted, so their labels follow the data system and
    // unit, not the display ones.
    const RecordLabels angleLabels = AngleLabels(contents.DataSystem);
    const std::string distanceLabel = "Distance (" + DistanceUnitName(contents.DataUnit) + "):";
    int number = 0;
    for (const SetFileGalaxy& galaxy : contents.Galaxies) {
        if (galaxy.Name.starts_with('*') && !galaxy.Unnamed)
            throw std::logic_error("A name that begins with \"*\" shows no label: \"" + galaxy.Name + "\"");
        out.Line("Galaxy " + std::to_string(++number));
        out.ValueLine("Name:", galaxy.Unnamed ? std::string("*") : galaxy.Name);
        out.ValueLine(angleLabels.FirstAngle, ShortestNumberText(galaxy.FirstAngle));
        out.ValueLine(angleLabels.SecondAngle, ShortestNumberText(galaxy.SecondAngle));
        out.ValueLine(distanceLabel, ShortestNumberText(galaxy.Distance));
        out.ValueLine("Colour:", galaxy.Colour);
        out.ValueLine("Stem (always/never/toggle):", ModeText(galaxy.LineMode));
        out.ValueLine("Label (always/never/toggle):", ModeText(galaxy.LabelMode));
        // Written even when empty, because the note and the blank line after it complete the
        // record's ten lines.
        out.Line(galaxy.Note);
        out.Line("");
    }
    return out.Text;
}
