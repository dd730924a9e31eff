// The background map: reading its description file and cutting its picture to the base grid's
// square, padded with transparent pixels where the grid reaches beyond the picture. Plain C++ plus
// QImage; no widgets.
#pragma once

#include "catalogue/GalaxySet.h"
#include "catalogue/SceneFitting.h"

#include <limits>
#include <string>
#include <string_view>

// Largest side, in pixels, of any picture the preparation loads, makes or would make, the padded
// canvas included. An 8192-pixel square of ARGB32 pixels is 256 MB, and the view holds it once more
// as a texture; far more detail than a window shows, and within what any OpenGL 3.3 display takes.
inline constexpr int MaxMapPictureSide = 8192;

// Lines 5 to 11 of a map description file, read but not yet laid under a scene.
struct BackgroundMapDescription {
    std::string PictureName;      // line 5, joined to the program's directory
    DistanceUnit Unit = UnknownDistanceUnit; // line 6
    long long Side = 0;           // line 8, n: the picture is taken to be n by n pixels
    double Scale = 0;             // line 9: map units per pixel
    long long SunFromTop = 0;     // line 10, t, pixels
    long long SunFromLeft = 0;    // line 11, l, pixels
};

// Reads a description from the file's bytes: UTF-8, or UTF-16 LE / BE when a byte-order mark says
// so. Lines 1 to 4 and 7 are ignored, as is everything after line 11; missing lines read as empty.
// A bad whole number on lines 8, 10, 11 throws "'%s' is not a valid integer value", a bad line 9
// "'%s' is not a valid floating point value" (the trimmed value for %s), each placed at
// descriptionPath and its line; a side below 1 or a scale that is not a positive finite number
// throws an error naming descriptionPath.
BackgroundMapDescription ParseBackgroundMapDescription(std::string_view text,
                                                       const std::string& descriptionPath);

// Where the grid's square falls on the picture, all in pixels. The prepared picture is Columns
// wide and Rows high; its pixel (x, y) is the loaded picture's pixel (x + Left, y + Top) when that
// lies inside the readable source area, and transparent otherwise.
struct BackgroundMapLayout {
    bool GridInsidePicture = false; // case 1: the source area is the whole loaded picture
    int Left = 0;                   // may be negative where the grid reaches beyond the picture
    int Top = 0;
    int Columns = 0;
    int Rows = 0;
    // The readable source area: the loaded picture clipped to SourceLimit x SourceLimit pixels.
    // Case 2 copies only the declared n x n pixels onto its canvas; case 1 crops the whole picture.
    long long SourceLimit = std::numeric_limits<long long>::max();
    int Padding = 0; // transparent pixels around the picture on the padded canvas of case 2
};

// The pure arithmetic of the preparation, from the fitted scene and the description. Throws an
// error naming descriptionPath when the scene scale or the geometry is not finite, or when a
// picture of more than MaxMapPictureSide pixels a side (or less than one pixel) would be needed.
BackgroundMapLayout ComputeBackgroundMapLayout(const SceneFitState& fit,
                                               const BackgroundMapDescription& description,
                                               const std::string& descriptionPath);

// Cuts the layout's square out of a loaded picture (any format): an ARGB32 picture Columns wide and
// Rows high, transparent wherever the layout reaches beyond the readable source area. Null when
// the memory for it cannot be had.
QImage CutMapPicture(const QImage& loaded, const BackgroundMapLayout& layout);

// Reads set.BackgroundMapFile, loads the picture it names from programDirectory (which ends with
// "/"), and makes set.BackgroundMapPicture: an ARGB32 picture covering exactly the base grid's
// square, its top row along the grid's +X edge and its left column along the +Y edge, transparent
// where no map pixel reaches. Called after FitGalaxiesToScene when set.HasBackgroundMap is set.
// On any failure HasBackgroundMap is cleared, BackgroundMapPicture is null, and CatalogueError
// names the file at fault.
void PrepareBackgroundMap(const SceneFitState& fit, const std::string& programDirectory, GalaxySet& set);
