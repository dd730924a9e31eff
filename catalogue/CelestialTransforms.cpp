// Angle arithmetic in degrees and the rotations between the three celestial systems. Every formula
// of the set file's transforms keeps its operation order, since the floating-point results that tests
// and scenes see depend on it. The catalogue tables' frames follow at the end, as rotation matrices.
#include "catalogue/CelestialTransforms.h"

#include <algorithm>
#include <array>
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

namespace {

using Vector3 = std::array<double, 3>;
using Matrix3 = std::array<Vector3, 3>;

// The rotations of astropy 5.2 (astropy.coordinates.builtin_frames), as its transformation graph
// composes them, each row the target axis in source coordinates. tests/fixtures/astropy/
// make-astropy-fixtures.py prints them again.
//
// ICRS to Galactic: astropy goes ICRS -> FK5 (J2000) -> Galactic, so this is the FK5 rotation below
// times the frame bias of USNO circular 179 (eta0 = -19.9 mas, xi0 = 9.1 mas, da0 = -22.9 mas).
constexpr Matrix3 IcrsToGalactic = {{
    {-0.05487565771259162, -0.873437051955616, -0.48383507361671546},
    {0.4941094371927268, -0.4448297212232952, 0.7469821839866676},
    {-0.8676661375596576, -0.19807633727300053, 0.4559838136873016},
}};
// FK5 (J2000) to Galactic: Rz(180 - 122.9319185680026) Ry(90 - 27.12825118085622)
// Rz(192.8594812065348), the galactic pole and longitude zero point astropy derives from the 1958
// IAU definition (the pole at FK4 B1950 192.25, 27.4 taken into FK5 J2000).
constexpr Matrix3 Fk5J2000ToGalactic = {{
    {-0.05487553939571451, -0.8734371047274333, -0.4838349917703224},
    {0.49410945362336345, -0.44482959429881663, 0.74698224870205},
    {-0.8676661356858694, -0.1980763896109499, 0.4559837945175692},
}};
// FK4 without E-terms (B1950) to Galactic: the 1958 IAU definition itself, Rz(180 - 123)
// Ry(90 - 27.4) Rz(192.25).
constexpr Matrix3 Fk4NoETermsB1950ToGalactic = {{
    {-0.06698873941515085, -0.8727557658519927, -0.48353891463218424},
    {0.49272846607532356, -0.4503469580199614, 0.7445846332830311},
    {-0.8676008111514348, -0.18837460172292037, 0.4601997847838517},
}};
// Galactic to Supergalactic: Rz(90) Ry(90 - 6.32) Rz(47.37).
constexpr Matrix3 GalacticToSupergalacticMatrix = {{
    {-0.7357425748043749, 0.6772612964138943, -6.086020594666651e-17},
    {-0.0745537783652337, -0.08099147130697658, 0.9939225903997749},
    {0.6731453021092076, 0.7312711658169645, 0.11008126222478193},
}};
// The E-terms of aberration of FK4 positions at the equinox B1950, astropy's fk4_e_terms(B1950):
// the constant of aberration 0.0056932 degrees times the eccentricity of the Earth's orbit, turned by
// the longitude of perigee and the obliquity (IAU 1980) of that date.
constexpr Vector3 Fk4ETermsB1950 = {-1.6255741516894347e-06, -3.191905371563791e-07, -1.3842906719296592e-07};
// astropy adds the E-terms back by fixed-point iteration, this many rounds.
constexpr int ETermsRounds = 10;

constexpr double Pi = FullTurnRadians / 2;

double Dot(const Vector3& a, const Vector3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vector3 Scaled(const Vector3& v, double factor)
{
    return {v[0] * factor, v[1] * factor, v[2] * factor};
}

Vector3 Normalised(const Vector3& v)
{
    return Scaled(v, 1 / std::sqrt(Dot(v, v)));
}

Vector3 Times(const Matrix3& m, const Vector3& v)
{
    return {Dot(m[0], v), Dot(m[1], v), Dot(m[2], v)};
}

Vector3 TransposeTimes(const Matrix3& m, const Vector3& v)
{
    return {m[0][0] * v[0] + m[1][0] * v[1] + m[2][0] * v[2], m[0][1] * v[0] + m[1][1] * v[1] + m[2][1] * v[2],
            m[0][2] * v[0] + m[1][2] * v[1] + m[2][2] * v[2]};
}

Vector3 UnitVector(Direction direction)
{
    const double longitude = direction.Longitude * Pi / 180;
    const double latitude = direction.Latitude * Pi / 180;
    return {std::cos(latitude) * std::cos(longitude), std::cos(latitude) * std::sin(longitude),
            std::sin(latitude)};
}

Direction DirectionOf(const Vector3& v)
{
    double longitude = std::atan2(v[1], v[0]) * 180 / Pi;
    if (longitude < 0)
        longitude += 360;
    if (longitude >= 360) // a hair below 0 that rounds up
        longitude -= 360;
    return {longitude, std::atan2(v[2], std::hypot(v[0], v[1])) * 180 / Pi};
}

// FK4 positions lose their E-terms (astropy's fk4_to_fk4_no_e) and get them back (fk4_no_e_to_fk4).
Vector3 WithoutETerms(const Vector3& v)
{
    const Vector3& a = Fk4ETermsB1950;
    const double along = Dot(a, v);
    return Normalised({v[0] - a[0] + along * v[0], v[1] - a[1] + along * v[1], v[2] - a[2] + along * v[2]});
}

Vector3 WithETerms(const Vector3& v)
{
    const Vector3& a = Fk4ETermsB1950;
    Vector3 result = v;
    for (int round = 0; round < ETermsRounds; ++round) {
        const double scale = 1 / (1 + Dot(a, result));
        result = {(a[0] + v[0]) * scale, (a[1] + v[1]) * scale, (a[2] + v[2]) * scale};
    }
    return Normalised(result);
}

const Matrix3& EquatorialToGalacticMatrix(CelestialFrame frame)
{
    switch (frame) {
    case CelestialFrame::Fk5J2000:
        return Fk5J2000ToGalactic;
    case CelestialFrame::Fk4B1950:
    case CelestialFrame::Fk4NoETermsB1950:
        return Fk4NoETermsB1950ToGalactic;
    default:
        return IcrsToGalactic;
    }
}

// A unit vector in from into galactic coordinates, and galactic ones into to, through a modern frame.
Vector3 GalacticVector(CelestialFrame frame, CoordinateSystem from, const Vector3& v)
{
    switch (from) {
    case Equatorial:
        return Times(EquatorialToGalacticMatrix(frame), frame == CelestialFrame::Fk4B1950 ? WithoutETerms(v) : v);
    case Supergalactic:
        return TransposeTimes(GalacticToSupergalacticMatrix, v);
    default:
        return v;
    }
}

Vector3 VectorFromGalactic(CelestialFrame frame, CoordinateSystem to, const Vector3& galactic)
{
    switch (to) {
    case Equatorial: {
        const Vector3 equatorial = TransposeTimes(EquatorialToGalacticMatrix(frame), galactic);
        return frame == CelestialFrame::Fk4B1950 ? WithETerms(equatorial) : equatorial;
    }
    case Supergalactic:
        return Times(GalacticToSupergalacticMatrix, galactic);
    default:
        return galactic;
    }
}

// The set file's conversion table, without the display offset.
Direction ConvertAsSetFile(CoordinateSystem from, CoordinateSystem to, Direction direction)
{
    switch (from) {
    case Equatorial:
        return to == Galactic ? EquatorialToGalactic(direction) : EquatorialToSupergalactic(direction);
    case Galactic:
        return to == Equatorial ? GalacticToEquatorial(direction) : GalacticToSupergalactic(direction);
    default:
        return to == Equatorial ? SupergalacticToEquatorial(direction) : SupergalacticToGalactic(direction);
    }
}

} // namespace

Direction ConvertDirection(CelestialFrame frame, CoordinateSystem from, CoordinateSystem to, Direction direction)
{
    if (from == to || from > Supergalactic || to > Supergalactic)
        return direction;
    if (frame == CelestialFrame::SetFile)
        return ConvertAsSetFile(from, to, direction);
    return DirectionOf(VectorFromGalactic(frame, to, GalacticVector(frame, from, UnitVector(direction))));
}

TPoint3DDouble DirectionToDisplayCartesian(CelestialFrame frame, CoordinateSystem dataSystem,
                                           CoordinateSystem displaySystem, Direction direction, double distance)
{
    if (frame == CelestialFrame::SetFile)
        return DirectionToDisplayCartesian(dataSystem, displaySystem, direction, distance);
    direction = ConvertDirection(frame, dataSystem, displaySystem, direction);
    if (displaySystem == Supergalactic)
        direction.Longitude = OffsetSupergalacticLongitude(direction.Longitude);
    return SphericalToCartesian(direction.Longitude, direction.Latitude, distance);
}

std::string CelestialFrameName(CelestialFrame frame)
{
    switch (frame) {
    case CelestialFrame::SetFile:
        return "1950 frame of set files";
    case CelestialFrame::Icrs:
        return "ICRS";
    case CelestialFrame::Fk5J2000:
        return "FK5 (J2000)";
    case CelestialFrame::Fk4B1950:
        return "FK4 (B1950)";
    case CelestialFrame::Fk4NoETermsB1950:
        return "FK4 without E-terms (B1950)";
    }
    return {};
}
