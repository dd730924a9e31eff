// The galaxy-set model that the reader fills and the viewer draws from, with the shared small
// types of the catalogue. Standard C++ plus QImage for the prepared map picture; no widgets.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <string>

// Fixed capacity of every galaxy and legend array, of the reader's working arrays and of the
// viewer's scene-object arrays.
inline constexpr int GalaxyCapacity = 5800;

enum DistanceUnit : std::uint8_t { AU = 0, ly = 1, kly = 2, Mly = 3, Gly = 4, pc = 5, kpc = 6, Mpc = 7, Gpc = 8 };
// What ParseDistanceUnit gives for a text that names none of the nine units: conversions leave
// values unchanged and its name is empty.
inline constexpr DistanceUnit UnknownDistanceUnit = static_cast<DistanceUnit>(255);

enum CoordinateSystem : std::uint8_t { Equatorial = 0, Galactic = 1, Supergalactic = 2 };

// The reference frame behind a set's equatorial positions, which decides how they turn into
// galactic and supergalactic ones. A set file's format defines its own (the classical 1950-epoch
// galactic frame and its two supergalactic frames); catalogue tables say theirs.
enum class CelestialFrame : std::uint8_t {
    SetFile,         // the set file's own transforms, exactly as the set format defines them
    Icrs,            // ICRS
    Fk5J2000,        // FK5, equinox J2000
    Fk4B1950,        // FK4, equinox B1950, positions holding the E-terms of aberration
    Fk4NoETermsB1950 // FK4 without the E-terms, equinox B1950
};

// 0..17 name the palette colours, 18 stands for the set's DefaultColour.
using PaletteIndex = std::uint8_t;
inline constexpr PaletteIndex DefaultPaletteIndex = 18;

// 0..16, shown to the user as step - 8; 8 is the neutral size.
using SizeStep = std::uint8_t;
inline constexpr SizeStep NeutralSizeStep = 8;

enum VisibilityMode : std::uint8_t { Always = 0, Never = 1, FollowToggle = 2 };

struct TPoint3DDouble {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// A galaxy record's numbers as read: the first angle in hours for equatorial sets (right ascension),
// in degrees otherwise; the second angle in degrees; the distance in the file's unit.
struct TRecordAsRead {
    double FirstAngle = 0;
    double SecondAngle = 0;
    double Distance = 0;
};

// Everything one read of a galaxy set file produces. Strings are UTF-8. Entries at and beyond
// the counts keep older values and are never read.
struct GalaxySet {
    // Header
    std::string Title;
    CoordinateSystem DisplaySystem = Equatorial;
    PaletteIndex DefaultColour = 0;
    SizeStep SphereStep = 0;
    SizeStep LineStep = 0;
    SizeStep LabelStep = 0;
    bool LinesOn = false;
    bool LabelsOn = false;
    bool SecondGridOn = false;
    double CameraZ = 0;    // scene units, -120 to -10
    double GridHeight = 0; // scene units, -50 to 50

    // Written by the scene fitting
    std::string GridCaption;
    std::string GridWidthText;
    double GridDepth = 0; // scene units: scene scale times the lowest z before fitting

    // Galaxies, in file order
    std::int32_t GalaxyCount = 0;
    std::array<std::string, GalaxyCapacity> Names;
    std::array<TPoint3DDouble, GalaxyCapacity> Positions; // fitted, scene units, z >= 0
    std::array<PaletteIndex, GalaxyCapacity> Colours{};
    std::array<VisibilityMode, GalaxyCapacity> LineModes{};
    std::array<VisibilityMode, GalaxyCapacity> LabelModes{};

    // Each record's direction and distance as the file gives them, with the file's system and units,
    // for telling where a galaxy lies in every system.
    CoordinateSystem DataSystem = Equatorial;
    CelestialFrame Frame = CelestialFrame::SetFile; // a table's own frame; a set file's is always SetFile
    DistanceUnit DataUnit = Mpc; // UnknownDistanceUnit when the file names no known unit
    DistanceUnit DisplayUnit = Mpc;
    std::array<TRecordAsRead, GalaxyCapacity> RecordsAsRead{};

    // Legend rows
    std::int32_t LegendCount = 0;
    std::array<PaletteIndex, GalaxyCapacity> LegendColours{};
    std::array<std::string, GalaxyCapacity> LegendTexts;

    // Background map. BackgroundMapPicture is null whenever HasBackgroundMap is clear, and a
    // failed preparation leaves both cleared.
    bool HasBackgroundMap = false;
    std::string BackgroundMapFile = ""; // full path of the description file, or "none"
    QImage BackgroundMapPicture;
};
