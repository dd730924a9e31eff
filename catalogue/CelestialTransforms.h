// Angle arithmetic in degrees, the spherical rotations between the equatorial, galactic and
// supergalactic systems, and the turn of a direction and a distance into Cartesian coordinates.
// Plain C++, no state, no allocation: the reader calls these once per galaxy.
#pragma once

#include "catalogue/GalaxySet.h"

#include <string>

// 2 pi as the nearest double; every conversion between degrees and radians goes through it.
inline constexpr double FullTurnRadians = 6.283185307179586;
// Supergalactic scenes are turned by this many degrees about the supergalactic pole for display.
inline constexpr double SupergalacticDisplayOffset = 102.9;

// a * 2pi / 360, multiplied first; RadToDeg likewise r * 360 / 2pi.
double DegToRad(double degrees);
double RadToDeg(double radians);
double SinDeg(double degrees);
double CosDeg(double degrees);
// Degrees in [-90, 90] through the arc tangent of s / sqrt(1 - s*s): 1 and -1 give exactly 90 and
// -90 through the infinite quotient; |s| > 1 gives NaN.
double ArcSinDeg(double s);
double ArcTanDeg(double t);
// The angle of the vector (x, y) in degrees, in [0, 360]. Unlike atan2, (0, 0) gives 90, and a
// vector just below the positive x axis may give exactly 360. With a NaN input no quadrant applies
// and the provisional angle stands: NaN, or 90 when x is 0.
double ArcTan2Deg(double y, double x);
// Moves c by whole half turns until low <= c <= high (bounds inclusive). ArcTan2Deg only asks for
// ranges that c can reach; otherwise it stops after the move that jumps over the range, and a
// non-finite c comes back unchanged, so it never loops forever.
double FoldAngleIntoRange(double c, double low, double high);

struct LatitudeLongitude {
    double Latitude;  // degrees
    double Longitude; // degrees
};

// A pole frame places a target system in a base system: the pole latitude and longitude are where
// the target's north pole lies in base coordinates, the node longitude is the target longitude
// where its equator crosses the base equator going north. All angles in degrees. The resulting
// longitude lies in [0, 360] for finite input. The arc sine's argument is clamped into [-1, 1], so
// a direction at the target's pole gets latitude +-90 and a finite longitude instead of NaN.
LatitudeLongitude RotateToPoleFrame(double poleLatitude, double poleLongitude, double latitude,
                                    double longitude, double nodeLongitude);
// The inverse: from target coordinates back to base coordinates.
LatitudeLongitude RotateFromPoleFrame(double poleLatitude, double poleLongitude, double latitude,
                                      double longitude, double nodeLongitude);

struct Direction {
    double Longitude; // degrees; right ascension already turned from hours into degrees
    double Latitude;  // degrees
};

// Each transform uses its own frame and never goes through a third system.
Direction EquatorialToGalactic(Direction direction);
Direction GalacticToEquatorial(Direction direction);
Direction EquatorialToSupergalactic(Direction direction);
Direction SupergalacticToEquatorial(Direction direction);
Direction GalacticToSupergalactic(Direction direction);
Direction SupergalacticToGalactic(Direction direction);

// longitude - 102.9, plus 360 once when below 0; no upper wrap.
double OffsetSupergalacticLongitude(double longitude);

// x towards longitude 0, y towards longitude 90, z towards the pole; distance in any unit.
TPoint3DDouble SphericalToCartesian(double longitude, double latitude, double distance);

// Turns a direction given in dataSystem into displaySystem (a supergalactic display is always
// offset by SupergalacticDisplayOffset, whatever the source), then into Cartesian coordinates with
// the distance already in the display unit. A system outside 0..2 is treated as needing no turn.
TPoint3DDouble DirectionToDisplayCartesian(CoordinateSystem dataSystem, CoordinateSystem displaySystem,
                                           Direction direction, double distance);

// The frames of catalogue tables. Set files keep the transforms above; a table in one of the modern
// frames is turned into galactic coordinates by the IAU definition from its equatorial frame (as
// astropy's Galactic frame does) and into supergalactic ones by way of galactic (de Vaucouleurs'
// frame, as astropy's Supergalactic: pole at l = 47.37, b = 6.32, origin at l = 137.37, b = 0).
// Longitudes come out in [0, 360), latitudes through atan2, so that directions at and near the
// poles keep their full precision.

// One direction from the system from into the system to, through frame: with SetFile by the set
// file's transforms as its conversion table gives them (no display offset), otherwise by the frame's
// rotation matrices. The same system on both sides gives the direction back unchanged.
Direction ConvertDirection(CelestialFrame frame, CoordinateSystem from, CoordinateSystem to, Direction direction);

// DirectionToDisplayCartesian through frame: the same display offset for supergalactic scenes.
TPoint3DDouble DirectionToDisplayCartesian(CelestialFrame frame, CoordinateSystem dataSystem,
                                           CoordinateSystem displaySystem, Direction direction, double distance);

// "ICRS", "FK5 (J2000)", "FK4 (B1950)", "FK4 without E-terms (B1950)", "1950 frame of set files".
std::string CelestialFrameName(CelestialFrame frame);
