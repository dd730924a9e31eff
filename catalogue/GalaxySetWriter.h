// Writing a galaxy set file: the 22 header lines, the optional legend and the ten-line records, each
// value after the 29-character label column the reader skips. Standard C++ plus the catalogue's
// small types; the counterpart of GalaxySetReader.
#pragma once

#include "catalogue/GalaxySet.h"

#include <optional>
#include <string>
#include <vector>

struct SetFileLegendRow {
    std::string Colour; // a palette colour name, e.g. "Red"
    std::string Text;
};

struct SetFileGalaxy {
    std::string Name;
    bool Unnamed = false;   // written as "*", which the reader shows without a label; Name is not written
    double FirstAngle = 0;  // right ascension in hours for equatorial data, else longitude in degrees
    double SecondAngle = 0; // latitude in degrees
    double Distance = 0;    // in the set's data unit
    std::string Colour = "Default";
    VisibilityMode LineMode = FollowToggle;
    VisibilityMode LabelMode = FollowToggle;
    std::string Note; // free text on the record's ninth line, e.g. the table line it came from
    // Where in the table the galaxy came from ("line 3", "XML line 40", "HDU 2, row 3"), empty when
    // it came from none; not written.
    std::string TablePlace;
};

struct SetFileContents {
    std::vector<std::string> Preamble; // free lines 1 to 4; more than four are cut
    std::string Title;
    DistanceUnit DataUnit = Mpc;
    CoordinateSystem DataSystem = Equatorial;
    CoordinateSystem DisplaySystem = Equatorial;
    DistanceUnit DisplayUnit = Mpc;
    std::string DefaultColour = "Blue";
    int SphereStep = 0; // -8 to 8
    int LineStep = 0;
    int LabelStep = 0;
    bool LinesOn = true;
    bool LabelsOn = true;
    bool SecondGridOn = false;
    std::optional<double> CameraZ;    // scene units, -120 to -10; none writes "Default"
    std::optional<double> GridHeight; // scene units, -50 to 50; none writes "Default"
    // Line 19 as written: "none", or a map's name, which the reader looks up as "<name>.txt" beside
    // the set file or in the program's folder.
    std::string BackgroundMap = "none";
    bool HasLegend = false;
    std::vector<SetFileLegendRow> Legend;
    std::vector<SetFileGalaxy> Galaxies;
};

// The file's text, UTF-8 with "\n" line ends. Numbers are written in the shortest form that reads
// back as the same double. No text may hold a line break, and the name may not begin with "*"
// (the reader would show no label; Unnamed asks for that): the caller checks, and a violation
// throws std::logic_error.
std::string GalaxySetText(const SetFileContents& contents);

// The shortest text that reads back as the same double, with "." as the decimal separator.
std::string ShortestNumberText(double value);
