// Angle arithmetic in degrees and the rotations between the three celestial systems. Every formula
// keeps its operation order, since the floating-point results that tests and scenes see depend on it.
#include "catalogue/CelestialTransforms.h"

#include <algorithm>
#include <cmath>

namespace {

struct SineCosine {
    double Sine;
    double Cosine;
};

// Both at once for the per-galaxy path. glibc's sincos runs the same kernels as sin and cos, so the
// values are bit for bit those of SinDeg and CosDeg (a test holds it to that).
SineCosine SinCosDeg(double degrees)
{
    SineCosine result;
    ::sincos(DegToRad(degrees), &result.Sine, &result.Cosine);
    return result;
}

// A pole frame with the sine and cosine of its pole latitude worked out once: the same values the
// rotations would compute on every call, so results do not change, but each galaxy costs two
// fewer trigonometric calls.
struct PoleFrame {
    double PoleLatitude;  // degrees, in the base system
    double PoleLongitude; // degrees, in the base system
    double NodeLongitude; // degrees, in the target system
    double SinPoleLatitude;
    double CosPoleLatitude;
};

PoleFrame MakePoleFrame(double poleLatitude, double poleLongitude, double nodeLongitude)
{
    return {poleLatitude, poleLongitude, nodeLongitude, SinDeg(poleLatitude), CosDeg(poleLatitude)};
}

const PoleFrame& GalacticFrame() // base equatorial
{
    static const PoleFrame frame = MakePoleFrame(27.4, 192.25, 33);
    return frame;
}

const PoleFrame& SupergalacticFromGalacticFrame() // base galactic
{
    static const PoleFrame frame = MakePoleFrame(6.32, 47.37, 0);
    return frame;
}

const PoleFrame& SupergalacticFromEquatorialFrame() // base equatorial
{
    static const PoleFrame frame = MakePoleFrame(15.6167, 283.2, -63.23);
    return frame;
}

// One step down and one step up, in that order; exactly 360 stays 360.
double WrapLongitude(double longitude)
{
    if (longitude < 0)
        longitude += 360;
    if (longitude > 360)
        longitude -= 360;
    return longitude;
}

LatitudeLongitude RotateTo(const PoleFrame& frame, double latitude, double longitude)
{
    const double delta = longitude - frame.PoleLongitude;
    const auto [sinLatitude, cosLatitude] = SinCosDeg(latitude);
    const auto [sinDelta, cosDelta] = SinCosDeg(delta);
    const double s = cosLatitude * frame.CosPoleLatitude * cosDelta + sinLatitude * frame.SinPoleLatitude;
    // At the target's pole rounding can carry s a hair past 1, which would make the latitude NaN.
    const double newLatitude = ArcSinDeg(std::clamp(s, -1.0, 1.0));
    const double y = sinLatitude - SinDeg(newLatitude) * frame.SinPoleLatitude;
    const double x = cosLatitude * sinDelta * frame.CosPoleLatitude;
    return {newLatitude, WrapLongitude(ArcTan2Deg(y, x) + frame.NodeLongitude)};
}

LatitudeLongitude RotateFrom(const PoleFrame& frame, double latitude, double longitude)
{
    const double delta = longitude - frame.NodeLongitude;
    const auto [sinLatitude, cosLatitude] = SinCosDeg(latitude);
    const auto [sinDelta, cosDelta] = SinCosDeg(delta);
    const double s = cosLatitude * frame.CosPoleLatitude * sinDelta + sinLatitude * frame.SinPoleLatitude;
    const double newLatitude = ArcSinDeg(std::clamp(s, -1.0, 1.0));
    const double y = cosLatitude * cosDelta;
    const double x = sinLatitude * frame.CosPoleLatitude - cosLatitude * frame.SinPoleLatitude * sinDelta;
    return {newLatitude, WrapLongitude(ArcTan2Deg(y, x) + frame.PoleLongitude)};
}

Direction RotateTo(const PoleFrame& frame, Direction direction)
{
    const LatitudeLongitude result = RotateTo(frame, direction.Latitude, direction.Longitude);
    return {result.Longitude, result.Latitude};
}

Direction RotateFrom(const PoleFrame& frame, Direction direction)
{
    const LatitudeLongitude result = RotateFrom(frame, direction.Latitude, direction.Longitude);
    return {result.Longitude, result.Latitude};
}

} // namespace

double DegToRad(double degrees)
{
    return degrees * FullTurnRadians / 360;
}

double RadToDeg(double radians)
{
    return radians * 360 / FullTurnRadians;
}

double SinDeg(double degrees)
{
    return std::sin(DegToRad(degrees));
}

double CosDeg(double degrees)
{
    return std::cos(DegToRad(degrees));
}

double ArcSinDeg(double s)
{
    // Through the arc tangent on purpose: s = +-1 makes the quotient infinite and the result +-90.
    return RadToDeg(std::atan(s / std::sqrt(1 - s * s)));
}

double ArcTanDeg(double t)
{
    return RadToDeg(std::atan(t));
}

double ArcTan2Deg(double y, double x)
{
    double c = x == 0 ? 90 : ArcTanDeg(y / x);
    // The quadrant comes from the signs of the inputs, not from c; -0 counts as 0 and NaN matches none.
    if (y >= 0 && x >= 0)
        c = FoldAngleIntoRange(c, 0, 90);
    else if (y >= 0 && x < 0)
        c = FoldAngleIntoRange(c, 90, 180);
    else if (y < 0 && x < 0)
        c = FoldAngleIntoRange(c, 180, 270);
    else if (y < 0 && x >= 0)
        c = FoldAngleIntoRange(c, 270, 360);
    return c;
}

double FoldAngleIntoRange(double c, double low, double high)
{
    // A non-finite or enormous c would never leave the loop below; the transforms never pass one.
    if (!std::isfinite(c))
        return c;
    if (std::fabs(c - low) > 1e6)
        c = low + std::fmod(c - low, 180.0);
    while (c < low || c > high) {
        const bool below = c - low < 0;
        c = below ? c + 180 : c - 180;
        // A range narrower than a half turn may be jumped over; the moves would swing back and forth.
        if (below ? c > high : c < low)
            break;
    }
    return c;
}

LatitudeLongitude RotateToPoleFrame(double poleLatitude, double poleLongitude, double latitude,
                                    double longitude, double nodeLongitude)
{
    return RotateTo(MakePoleFrame(poleLatitude, poleLongitude, nodeLongitude), latitude, longitude);
}

LatitudeLongitude RotateFromPoleFrame(double poleLatitude, double poleLongitude, double latitude,
                                      double longitude, double nodeLongitude)
{
    return RotateFrom(MakePoleFrame(poleLatitude, poleLongitude, nodeLongitude), latitude, longitude);
}

Direction EquatorialToGalactic(Direction direction)
{
    return RotateTo(GalacticFrame(), direction);
}

Direction GalacticToEquatorial(Direction direction)
{
    return RotateFrom(GalacticFrame(), direction);
}

Direction EquatorialToSupergalactic(Direction direction)
{
    return RotateTo(SupergalacticFromEquatorialFrame(), direction);
}

Direction SupergalacticToEquatorial(Direction direction)
{
    return RotateFrom(SupergalacticFromEquatorialFrame(), direction);
}

Direction GalacticToSupergalactic(Direction direction)
{
    return RotateTo(SupergalacticFromGalacticFrame(), direction);
}

Direction SupergalacticToGalactic(Direction direction)
{
    return RotateFrom(SupergalacticFromGalacticFrame(), direction);
}

double OffsetSupergalacticLongitude(double longitude)
{
    double offset = longitude - SupergalacticDisplayOffset;
    if (offset < 0)
        offset += 360;
    return offset;
}

TPoint3DDouble SphericalToCartesian(double longitude, double latitude, double distance)
{
    const auto [sinLatitude, cosLatitude] = SinCosDeg(latitude);
    const auto [sinLongitude, cosLongitude] = SinCosDeg(longitude);
    const double rho = distance * cosLatitude;
    return {rho * cosLongitude, rho * sinLongitude, distance * sinLatitude};
}

TPoint3DDouble DirectionToDisplayCartesian(CoordinateSystem dataSystem, CoordinateSystem displaySystem,
                                           Direction direction, double distance)
{
    if (displaySystem == Supergalactic) {
        if (dataSystem == Equatorial)
            direction = EquatorialToSupergalactic(direction);
        else if (dataSystem == Galactic)
            direction = GalacticToSupergalactic(direction);
        direction.Longitude = OffsetSupergalacticLongitude(direction.Longitude);
    } else if (displaySystem == Galactic) {
        if (dataSystem == Equatorial)
            direction = EquatorialToGalactic(direction);
        else if (dataSystem == Supergalactic)
            direction = SupergalacticToGalactic(direction);
    } else if (displaySystem == Equatorial) {
        if (dataSystem == Galactic)
            direction = GalacticToEquatorial(direction);
        else if (dataSystem == Supergalactic)
            direction = SupergalacticToEquatorial(direction);
    }
    return SphericalToCartesian(direction.Longitude, direction.Latitude, distance);
}
