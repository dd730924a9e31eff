// Reading a galaxy set file: the 22 header lines, the optional legend and the ten-line records,
// then the distance conversion, the celestial transforms, the fit into the scene and the map.
#include "catalogue/GalaxySetReader.h"

#include "catalogue/BackgroundMap.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/CelestialTransforms.h"
#include "catalogue/DistanceUnits.h"
#include "catalogue/NumberText.h"
#include "catalogue/SceneFitting.h"
#include "catalogue/TextExcerpt.h"
#include "catalogue/TextLineReader.h"

#include <array>
#include <filesystem>
#include <cmath>
#include <memory>
#include <new>
#include <optional>

static_assert(GalaxyCapacity == 5800, "the limit messages name the capacity");

namespace {

constexpr int RecordLineCount = 10;
constexpr std::string_view LegendMarker = "Legend";
constexpr std::string_view LegendEnd = "&&&";

constexpr double DefaultCameraZ = -70;
constexpr double MinCameraZ = -120;
constexpr double MaxCameraZ = -10;
constexpr double DefaultGridHeight = 15;
constexpr double MinGridHeight = -50;
constexpr double MaxGridHeight = 50;

constexpr std::string_view ColourNames[] = {
    "Red",   "RedOrange",  "Orange", "OrangeYellow", "Yellow", "YellowGreen", "Green",
    "GreenBlue", "Blue",   "BluePurple", "Purple",   "Brown",  "White",       "Pink",
    "Salmon", "Gray",      "DarkGray", "DarkBlue",   "Default"};
static_assert(std::size(ColourNames) == DefaultPaletteIndex + 1);
constexpr PaletteIndex UnknownColour = 8; // "Blue"

// The reader's per-read working storage: fixed capacity, allocated once per read, never grown.
struct ReaderWorkspace {
    std::array<double, GalaxyCapacity> FirstAngles;  // hours (equatorial) or degrees
    std::array<double, GalaxyCapacity> SecondAngles; // degrees
    std::array<double, GalaxyCapacity> Distances;    // data unit, then display unit
    std::array<TPoint3DDouble, GalaxyCapacity> Cartesian;
};

std::optional<CoordinateSystem> ParseCoordinateSystem(std::string_view text)
{
    if (text == "Equatorial")
        return Equatorial;
    if (text == "Galactic")
        return Galactic;
    if (text == "Supergalactic" || text == "Supragalactic")
        return Supergalactic;
    return std::nullopt;
}

// File content in a message: a short clean excerpt, however long the value.
std::string Quoted(std::string_view text)
{
    return QuotedExcerpt(text, '\'');
}

// A record's angle or distance, the value of the line the reader has just read: a finite number,
// or the read fails with that line named.
double ParseRecordNumber(std::string_view value, const std::string& setFilePath, const TextLineReader& reader)
{
    const std::optional<double> number = ParseFloat(value);
    if (!number)
        throw CatalogueError(Quoted(value) + " is not a valid floating point value", setFilePath,
                             reader.LineNumber());
    if (!std::isfinite(*number))
        throw CatalogueError(Quoted(value) + " is not a finite number", setFilePath, reader.LineNumber());
    return *number;
}

// Camera and grid-height lines never fail: "Default", no number or NaN give the default, and the
// upper bound is tested before the lower one (so infinities land on the bounds).
double ParseClampedSetting(std::string_view value, double fallback, double lowest, double highest)
{
    if (value == "Default")
        return fallback;
    const std::optional<double> number = ParseFloat(value);
    if (!number || std::isnan(*number))
        return fallback;
    double result = *number;
    if (result > highest)
        result = highest;
    if (result < lowest)
        result = lowest;
    return result;
}

bool IsFalseWord(std::string_view text) { return text == "false" || text == "False" || text == "no" || text == "No"; }
bool IsTrueWord(std::string_view text) { return text == "true" || text == "True" || text == "yes" || text == "Yes"; }

// The lines text holds, the last one counted without its line break.
int LinesIn(std::string_view text)
{
    int lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        ++lines;
    return lines;
}

void ClearAfterFailure(GalaxySet& set)
{
    set.GalaxyCount = 0;
    set.LegendCount = 0;
    set.HasBackgroundMap = false;
    set.BackgroundMapPicture = QImage();
}

bool IsFinite(const TPoint3DDouble& point)
{
    return std::isfinite(point.X) && std::isfinite(point.Y) && std::isfinite(point.Z);
}

void ReadText(std::string_view text, const std::string& setFilePath, const std::string& programDirectory,
              GalaxySet& set)
{
    // The previous picture goes now, so that whatever happens below no stale map stays behind.
    set.BackgroundMapPicture = QImage();

    TextLineReader reader(text, TextEncoding::Utf8);
    for (int line = 1; line <= 4; ++line)
        reader.ReadLine();

    set.Title = LineValue(reader.ReadLine());                                     // 5
    const DistanceUnit dataUnit = ParseDistanceUnit(LineValue(reader.ReadLine())); // 6
    // A line 7 that names no system reads as Equatorial, so every record still gets a position.
    const CoordinateSystem dataSystem = ParseCoordinateSystem(LineValue(reader.ReadLine())).value_or(Equatorial);
    if (const auto displaySystem = ParseCoordinateSystem(LineValue(reader.ReadLine()))) // 8
        set.DisplaySystem = *displaySystem;
    const DistanceUnit displayUnit = ParseDistanceUnit(LineValue(reader.ReadLine())); // 9
    set.DefaultColour = ParseColourName(LineValue(reader.ReadLine()));               // 10
    set.SphereStep = ParseSizeStep(TrimTrailing(LineValue(reader.ReadLine())));      // 11
    set.LineStep = ParseSizeStep(TrimTrailing(LineValue(reader.ReadLine())));        // 12
    set.LabelStep = ParseSizeStep(TrimTrailing(LineValue(reader.ReadLine())));       // 13
    set.LinesOn = !IsFalseWord(TrimTrailing(LineValue(reader.ReadLine())));          // 14
    set.LabelsOn = !IsFalseWord(TrimTrailing(LineValue(reader.ReadLine())));         // 15
    set.SecondGridOn = IsTrueWord(TrimTrailing(LineValue(reader.ReadLine())));       // 16
    set.CameraZ = ParseClampedSetting(TrimTrailing(LineValue(reader.ReadLine())), DefaultCameraZ, MinCameraZ,
                                      MaxCameraZ); // 17
    set.GridHeight = ParseClampedSetting(TrimTrailing(LineValue(reader.ReadLine())), DefaultGridHeight,
                                         MinGridHeight, MaxGridHeight); // 18
    // A file cut short (a save caught half way, a file emptied) says so, instead of naming the map
    // file that its missing line 19 would stand for.
    if (!reader.HasUnreadData()) {
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
            throw CatalogueError("The set file \"" + setFilePath + "\" is empty", setFilePath);
        throw CatalogueError("The set file \"" + setFilePath + "\" ends after line " +
                                 std::to_string(LinesIn(text)) + ", before its header (22 lines) is complete",
                             setFilePath);
    }
    // Line 19: "none" is tested before trimming, so "none " names a map file called none.txt.
    const std::string_view mapValue = LineValue(reader.ReadLine());
    if (mapValue == "none" || mapValue == "None") {
        set.HasBackgroundMap = false;
        set.BackgroundMapFile = "none";
    } else {
        set.HasBackgroundMap = true;
        set.BackgroundMapFile = programDirectory;
        set.BackgroundMapFile += TrimTrailing(mapValue);
        set.BackgroundMapFile += ".txt";
    }
    set.DataSystem = dataSystem;
    set.Frame = CelestialFrame::SetFile;
    set.DataUnit = dataUnit;
    set.DisplayUnit = displayUnit;
    reader.ReadLine(); // 20
    reader.ReadLine(); // 21

    if (reader.ReadLine().starts_with(LegendMarker)) { // 22
        int legendCount = 0;
        // A block that reaches the end of the file without its end line ends there.
        while (reader.HasUnreadData()) {
            const LabelledLine row = SplitLabelColumn(reader.ReadLine());
            if (TrimTrailing(row.Label) == LegendEnd) {
                reader.ReadLine(); // the line after the end line is ignored too
                break;
            }
            if (legendCount == GalaxyCapacity)
                throw CatalogueError(TooManyLegendRowsMessage, setFilePath, reader.LineNumber());
            set.LegendColours[legendCount] = ParseColourName(TrimTrailing(row.Label));
            set.LegendTexts[legendCount] = TrimTrailing(row.Value);
            ++legendCount;
        }
        set.LegendCount = legendCount;
    }
    const int firstRecordLine = reader.LineNumber() + 1;

    const auto workspace = std::make_unique_for_overwrite<ReaderWorkspace>();
    int count = 0;
    // Blank lines after the last record start no record of their own.
    while (reader.HasUnreadData() && !reader.RemainingIsBlank()) {
        if (count == GalaxyCapacity)
            throw CatalogueError(TooManyGalaxiesMessage, setFilePath, reader.LineNumber() + 1);
        reader.ReadLine(); // 1
        const std::string_view name = LineValue(reader.ReadLine());
        if (name.starts_with('*'))
            set.Names[count] = " "; // no label shows
        else
            set.Names[count] = TrimTrailing(name);
        const auto nextNumber = [&] {
            return ParseRecordNumber(TrimTrailing(LineValue(reader.ReadLine())), setFilePath, reader);
        };
        workspace->FirstAngles[count] = nextNumber();
        workspace->SecondAngles[count] = nextNumber();
        workspace->Distances[count] = nextNumber();
        set.RecordsAsRead[count] = {workspace->FirstAngles[count], workspace->SecondAngles[count],
                                    workspace->Distances[count]};
        set.Colours[count] = ParseColourName(TrimTrailing(LineValue(reader.ReadLine())));
        set.LineModes[count] = ParseVisibilityMode(TrimTrailing(LineValue(reader.ReadLine())));
        set.LabelModes[count] = ParseVisibilityMode(TrimTrailing(LineValue(reader.ReadLine())));
        reader.ReadLine(); // 9
        reader.ReadLine(); // 10
        ++count;
    }
    set.GalaxyCount = count;

    // Equal units keep the distances exactly as read: a round trip through parsecs would not.
    if (dataUnit != displayUnit) {
        for (int i = 0; i < count; ++i)
            workspace->Distances[i] = ConvertDistance(workspace->Distances[i], dataUnit, displayUnit);
    }
    for (int i = 0; i < count; ++i) {
        double longitude = workspace->FirstAngles[i];
        if (dataSystem == Equatorial)
            longitude *= 15; // right ascension: hours to degrees, whatever the display system
        workspace->Cartesian[i] = DirectionToDisplayCartesian(
            dataSystem, set.DisplaySystem, Direction{longitude, workspace->SecondAngles[i]},
            workspace->Distances[i]);
        // Finite numbers can still overflow on the way (hours x 15, a unit conversion); the
        // scene and the renderer need a finite place for every galaxy.
        if (!IsFinite(workspace->Cartesian[i])) {
            const int first = firstRecordLine + i * RecordLineCount;
            throw CatalogueError("The galaxy " + QuotedExcerpt(set.Names[i]) + " on lines " + std::to_string(first) +
                                 " to " + std::to_string(first + RecordLineCount - 1) + " of \"" +
                                 setFilePath + "\" has no finite position: its angles or distance are "
                                 "too large",
                                 setFilePath, first);
        }
    }

    const SceneFitState fit =
        FitGalaxiesToScene(workspace->Cartesian.data(), count, displayUnit, set.DisplaySystem, set);
    for (int i = 0; i < count; ++i) {
        if (!IsFinite(set.Positions[i]))
            throw CatalogueError("The galaxies of \"" + setFilePath +
                                 "\" lie too far apart to be fitted into the scene",
                                 setFilePath);
    }
    if (set.HasBackgroundMap)
        PrepareBackgroundMap(fit, programDirectory, set);
}

} // namespace

std::string_view ColourNameOf(PaletteIndex index)
{
    return index < std::size(ColourNames) ? ColourNames[index] : ColourNames[UnknownColour];
}

PaletteIndex ParseColourName(std::string_view name)
{
    // Every record names a colour: compare only names of the right length and first letter.
    if (name.empty())
        return UnknownColour;
    for (std::size_t i = 0; i < std::size(ColourNames); ++i) {
        if (ColourNames[i].size() == name.size() && ColourNames[i][0] == name[0] && name == ColourNames[i])
            return static_cast<PaletteIndex>(i);
    }
    return UnknownColour;
}

SizeStep ParseSizeStep(std::string_view text)
{
    // "-8" .. "8" exactly: no "+", no leading zero, no spaces.
    if (text == "0")
        return NeutralSizeStep;
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    if (text.size() != 1 || text[0] < '1' || text[0] > '8')
        return NeutralSizeStep;
    const int step = text[0] - '0';
    return static_cast<SizeStep>(NeutralSizeStep + (negative ? -step : step));
}

VisibilityMode ParseVisibilityMode(std::string_view text)
{
    if (text == "always")
        return Always;
    if (text == "never")
        return Never;
    return FollowToggle;
}

void ReadGalaxySetFromText(std::string_view text, const std::string& setFilePath,
                           const std::string& programDirectory, GalaxySet& set)
{
    try {
        ReadText(text, setFilePath, programDirectory, set);
    } catch (const std::bad_alloc&) {
        ClearAfterFailure(set);
        throw CatalogueError("Not enough memory to read the galaxy set \"" + setFilePath + "\"", setFilePath);
    } catch (...) {
        ClearAfterFailure(set);
        throw;
    }
}

void ReadGalaxySet(const std::string& setFilePath, const std::string& programDirectory, GalaxySet& set)
{
    // Read whole and closed at once: a failed open leaves the set untouched, and nothing below
    // can leave the file open.
    const std::string text = ReadFileBytes(setFilePath);
    ReadGalaxySetFromText(text, setFilePath, programDirectory, set);
}

std::string FolderOf(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    if (!folder.ends_with('/'))
        folder += '/';
    return folder;
}

namespace {

bool SameFolder(const std::string& first, const std::string& second)
{
    std::error_code error;
    return std::filesystem::equivalent(first, second, error) && !error;
}

} // namespace

std::string ReadGalaxySetBesideOrInProgramFromText(std::string_view text, const std::string& setFilePath,
                                                   const std::string& programDirectory, GalaxySet& set)
{
    const std::string folder = FolderOf(setFilePath);
    try {
        ReadGalaxySetFromText(text, setFilePath, folder, set);
        return folder;
    } catch (const CatalogueError&) {
        // The reader names the description it looked for once it has read the set's header.
        const std::string& description = set.BackgroundMapFile;
        std::error_code error;
        const bool mapNotBesideSet = !description.empty() && description != "none"
                                  && !std::filesystem::exists(description, error);
        if (!mapNotBesideSet || programDirectory.empty() || SameFolder(folder, programDirectory))
            throw;
    }
    ReadGalaxySetFromText(text, setFilePath, programDirectory, set);
    return programDirectory;
}

std::string ReadGalaxySetBesideOrInProgram(const std::string& setFilePath, const std::string& programDirectory,
                                           GalaxySet& set)
{
    const std::string text = ReadFileBytes(setFilePath);
    return ReadGalaxySetBesideOrInProgramFromText(text, setFilePath, programDirectory, set);
}
