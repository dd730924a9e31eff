// Angle arithmetic in degrees, the rotations between the celestial systems, the supergalactic
// display offset and the turn into Cartesian coordinates.
#include "catalogue/CelestialTransforms.h"
#include "tests/fixtures/NamedRows.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testrows::PrintTo; // parameter rows print as their names

// Rounding through several sines and arc tangents stays well inside these.
constexpr double AngleTolerance = 1e-9;      // degrees
// This is an absolute tolerance. The distances compared under it lie between 2 and 10, where
// neighbouring doubles are less than 2e-15 apart, so it leaves room for hundreds of roundings. A
// much larger distance would need a larger bound.
constexpr double CoordinateTolerance = 1e-12; // same unit as the distance

TEST(CelestialTransforms, AngleRoutinesGiveTheirKnownValues)
{
    // The literal is the double nearest to pi, and half a turn has to convert both ways without
    // even a last-bit error.
    EXPECT_EQ(DegToRad(180), 3.141592653589793);
    EXPECT_EQ(RadToDeg(3.141592653589793), 180);
    EXPECT_EQ(ArcSinDeg(1), 90);
    EXPECT_EQ(ArcSinDeg(-1), -90);
    EXPECT_NEAR(ArcSinDeg(0.5), 30, AngleTolerance);
    // An argument only 1e-7 beyond 1 must still give NaN. ArcSinDeg therefore can't be made to
    // clamp whatever it gets in order to cover the rounding case at the target pole, which a later
    // test checks.
    EXPECT_TRUE(std::isnan(ArcSinDeg(1.0000001)));
    EXPECT_EQ(ArcTanDeg(1), 45);
    // Neither 30 nor 60 degrees is exact in radians, so these results may miss 0.5 by a last bit.
    // That is why they are compared within 1e-15 and not for equality.
    EXPECT_NEAR(SinDeg(30), 0.5, 1e-15);
    EXPECT_NEAR(CosDeg(60), 0.5, 1e-15);
}

// Y comes before X, in the argument order of ArcTan2Deg. Name becomes part of the test's name,
// where GoogleTest wants unique names of letters and digits, so these rows have no spaces, unlike
// the rows of the plain loops further down.
struct ArcTan2Row {
    const char* Name;
    double Y;
    double X;
    double Expected;
};

class ArcTan2DegTest : public testing::TestWithParam<ArcTan2Row> {};

TEST_P(ArcTan2DegTest, GivesTheAngleOfTheVectorFromZeroTo360)
{
    const ArcTan2Row& row = GetParam();
    EXPECT_NEAR(ArcTan2Deg(row.Y, row.X), row.Expected, AngleTolerance);
}

// The results differ from std::atan2 in two ways. The origin gives 90 and not 0, because x = 0
// sets 90 and only a negative y turns that into 270. Angles below the x axis run on to 360 and
// don't go negative: (-1, 1) is -45 + 360 = 315. In the second and third quadrants half a turn is
// added to the arc tangent of y / x, so (-1, -1) gives 45 + 180 = 225.
INSTANTIATE_TEST_SUITE_P(
    Quadrants, ArcTan2DegTest,
    testing::Values(ArcTan2Row{"Origin", 0, 0, 90}, ArcTan2Row{"NegativeZeroX", 1, -0.0, 90},
                    ArcTan2Row{"NegativeYOnAxis", -1, 0, 270}, ArcTan2Row{"NegativeXOnAxis", 0, -1, 180},
                    ArcTan2Row{"PositiveYOnAxis", 1, 0, 90}, ArcTan2Row{"PositiveXOnAxis", 0, 1, 0},
                    ArcTan2Row{"ThirdQuadrant", -1, -1, 225}, ArcTan2Row{"SecondQuadrant", 1, -1, 135},
                    ArcTan2Row{"FourthQuadrant", -1, 1, 315}, ArcTan2Row{"FirstQuadrant", 1, 1, 45},
                    ArcTan2Row{"SteepSecondQuadrant", 100, -1, 180 - 89.42706130231748}),
    [](const testing::TestParamInfo<ArcTan2Row>& info) { return std::string(info.param.Name); });

TEST(CelestialTransforms, ArcTan2DegPassesNaNThrough)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(ArcTan2Deg(nan, 1)));
    EXPECT_TRUE(std::isnan(ArcTan2Deg(1, nan)));
    // x = 0 decides the provisional angle before y is looked at; no quadrant applies to NaN y.
    EXPECT_EQ(ArcTan2Deg(nan, 0), 90);
}

// The step is 180 degrees, not 360, so the result may point the opposite way: 45 becomes 225 in
// the range 180 to 270. Both bounds belong to the range. With an exclusive upper bound, 90 in 0 to
// 90 would be moved to -90. Several steps may be needed, as in 400 - 2 * 180 = 40.
TEST(CelestialTransforms, FoldAngleMovesByHalfTurnsIntoInclusiveBounds)
{
    EXPECT_EQ(FoldAngleIntoRange(-30, 90, 180), 150);
    EXPECT_EQ(FoldAngleIntoRange(45, 180, 270), 225);
    EXPECT_EQ(FoldAngleIntoRange(-45, 270, 360), 315);
    EXPECT_EQ(FoldAngleIntoRange(90, 0, 90), 90);
    EXPECT_EQ(FoldAngleIntoRange(400, 0, 90), 40);
}

// A range narrower than half a turn can be stepped over. The folding goes in one direction and
// stops once it has passed the near bound: 100 goes to -80, below 0, and stays there; -100 goes
// through 80 to 260, above 180. Turning back would swing between 100 and -80 for ever.
TEST(CelestialTransforms, FoldAngleEndsWhenNoHalfTurnLandsInTheRange)
{
    EXPECT_EQ(FoldAngleIntoRange(100, 0, 90), -80);
    EXPECT_EQ(FoldAngleIntoRange(-100, 90, 180), 260);
    // Taking 180 from infinity leaves infinity, so a loop that waits for the value to come into
    // range would never end.
    EXPECT_TRUE(std::isinf(FoldAngleIntoRange(std::numeric_limits<double>::infinity(), 0, 90)));
    // Doubles near 1e300 are so far apart that subtracting 180 changes nothing, so plain repeated
    // subtraction would hang here. The test asks only for a result inside the range, since a
    // particular angle means nothing at that magnitude.
    const double folded = FoldAngleIntoRange(1e300, 0, 180);
    EXPECT_GE(folded, 0);
    EXPECT_LE(folded, 180);
}

using Transform = Direction (*)(Direction);

// Apply is a plain function pointer, so one test body can run each conversion routine that takes
// and returns a Direction.
struct TransformRow {
    const char* Name;
    Transform Apply;
    Direction Input;
    Direction Expected;
};

class TransformPoleTest : public testing::TestWithParam<TransformRow> {};

TEST_P(TransformPoleTest, GivesTheFrameConstants)
{
    const TransformRow& row = GetParam();
    const Direction result = row.Apply(row.Input);
    EXPECT_NEAR(result.Longitude, row.Expected.Longitude, AngleTolerance);
    EXPECT_NEAR(result.Latitude, row.Expected.Latitude, AngleTolerance);
}

// Most rows send a pole or a node through a transform, so the frame constants show up directly in
// the result. In the last two rows the direction lands on the target pole, where longitude has no
// geometric meaning, yet it is pinned: 123 is 33 plus the 90 that ArcTan2Deg gives for the origin,
// and the supergalactic 90 is that same 90 with nothing added. A change to the origin rule would
// show here.
INSTANTIATE_TEST_SUITE_P(
    Frames, TransformPoleTest,
    testing::Values(
        TransformRow{"SupergalacticOriginToGalactic", SupergalacticToGalactic, {0, 0}, {90 + 47.37, 0}},
        TransformRow{"GalacticNodeToEquatorial", GalacticToEquatorial, {33, 0}, {90 + 192.25, 0}},
        TransformRow{"EquatorialPoleToGalactic", EquatorialToGalactic, {0, 90}, {90 + 33, 27.4}},
        TransformRow{"GalacticPoleToEquatorial", GalacticToEquatorial, {0, 90}, {192.25, 27.4}},
        TransformRow{"SupergalacticPoleToEquatorial", SupergalacticToEquatorial, {0, 90}, {283.2, 15.6167}},
        TransformRow{"SupergalacticPoleToGalactic", SupergalacticToGalactic, {0, 90}, {47.37, 6.32}},
        TransformRow{"GalacticPoleFromEquatorial", EquatorialToGalactic, {192.25, 27.4}, {123, 90}},
        TransformRow{"SupergalacticPoleFromGalactic", GalacticToSupergalactic, {47.37, 6.32}, {90, 90}}),
    [](const testing::TestParamInfo<TransformRow>& info) { return std::string(info.param.Name); });

struct RoundTripRow {
    const char* Name;
    Transform There;
    Transform Back;
};

// The grid keeps away from two places where a correct inverse could still fail the comparison. At
// a pole the longitude can't be recovered, so latitudes stop at 85 degrees either side. At the
// seam 0 could come back as 360, so longitudes run from 0.5 to 348.5.
TEST(CelestialTransforms, EveryTransformIsUndoneByItsInverse)
{
    const RoundTripRow rows[] = {
        {"equatorial-galactic", EquatorialToGalactic, GalacticToEquatorial},
        {"galactic-equatorial", GalacticToEquatorial, EquatorialToGalactic},
        {"equatorial-supergalactic", EquatorialToSupergalactic, SupergalacticToEquatorial},
        {"supergalactic-equatorial", SupergalacticToEquatorial, EquatorialToSupergalactic},
        {"galactic-supergalactic", GalacticToSupergalactic, SupergalacticToGalactic},
        {"supergalactic-galactic", SupergalacticToGalactic, GalacticToSupergalactic},
    };
    for (const RoundTripRow& row : rows) {
        for (double latitude = -85; latitude <= 85; latitude += 17) {
            for (double longitude = 0.5; longitude < 360; longitude += 29) {
                SCOPED_TRACE(std::string(row.Name) + " at (" + std::to_string(longitude) + ", " +
                             std::to_string(latitude) + ")");
                const Direction result = row.Back(row.There({longitude, latitude}));
                EXPECT_NEAR(result.Latitude, latitude, AngleTolerance);
                EXPECT_NEAR(result.Longitude, longitude, AngleTolerance);
            }
        }
    }
}

// These frames make the arc sine's argument 1 + 2^-52 for a direction at the target pole; unclamped,
// that latitude and the galaxy's whole position would be NaN.
TEST(CelestialTransforms, DirectionAtTheTargetPoleGetsAFinitePosition)
{
    // The direction and the pole are the same point here. Once the argument is clamped to 1 the
    // latitude is exactly 90, so it is compared for equality. The longitude is arbitrary at a pole
    // and only has to be finite.
    const LatitudeLongitude to = RotateToPoleFrame(0.08, 10, 0.08, 10, 0);
    EXPECT_EQ(to.Latitude, 90);
    EXPECT_TRUE(std::isfinite(to.Longitude));
    const LatitudeLongitude from = RotateFromPoleFrame(0.08, 0, 0.08, 90, 0);
    EXPECT_EQ(from.Latitude, 90);
    EXPECT_TRUE(std::isfinite(from.Longitude));
}

// Both ends are allowed: 360 is a legal input and a legal result of these six routines. Code that
// uses them directly must not count on a longitude below 360. ConvertDirection from a table frame
// is held to the stricter bound further down.
TEST(CelestialTransforms, RotatedLongitudesStayWithinOneTurn)
{
    for (double longitude = 0; longitude <= 360; longitude += 7.5) {
        for (const Transform transform : {EquatorialToGalactic, GalacticToEquatorial, EquatorialToSupergalactic,
                                          SupergalacticToEquatorial, GalacticToSupergalactic,
                                          SupergalacticToGalactic}) {
            const Direction result = transform({longitude, 12.5});
            EXPECT_GE(result.Longitude, 0);
            EXPECT_LE(result.Longitude, 360);
        }
    }
}

TEST(CelestialTransforms, SupergalacticOffsetWrapsOnlyUpwardsAndOnce)
{
    const struct {
        double Input;
        double Expected;
    } rows[] = {{50, 50 - 102.9 + 360}, {102.9, 0}, {400, 400 - 102.9}, {-300, -300 - 102.9 + 360},
                {300, 300 - 102.9}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Input);
        EXPECT_EQ(OffsetSupergalacticLongitude(row.Input), row.Expected);
    }
}

struct CartesianRow {
    const char* Name;
    double Longitude;
    double Latitude;
    double Distance;
    TPoint3DDouble Expected;
};

// Longitude 0 on the equator is +X, longitude 90 is +Y and latitude 90 is +Z, a right-handed
// system. At a pole the longitude drops out, as in the row with longitude 45. At latitude 30 and
// distance 2, X is 2 cos 30, the square root of 3, and Z is 2 sin 30 = 1.
TEST(CelestialTransforms, SphericalToCartesianPointsXToLongitudeZeroAndZToThePole)
{
    const CartesianRow rows[] = {
        {"longitude 0", 0, 0, 10, {10, 0, 0}},
        {"longitude 90", 90, 0, 10, {0, 10, 0}},
        {"north pole", 0, 90, 10, {0, 0, 10}},
        {"longitude 180", 180, 0, 2, {-2, 0, 0}},
        {"south pole", 45, -90, 3, {0, 0, -3}},
        {"latitude 30", 0, 30, 2, {std::sqrt(3.0), 0, 1}},
    };
    for (const CartesianRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const TPoint3DDouble p = SphericalToCartesian(row.Longitude, row.Latitude, row.Distance);
        EXPECT_NEAR(p.X, row.Expected.X, CoordinateTolerance);
        EXPECT_NEAR(p.Y, row.Expected.Y, CoordinateTolerance);
        EXPECT_NEAR(p.Z, row.Expected.Z, CoordinateTolerance);
    }
    // Both cosines are exactly 1 here, so the distance must come through unrounded.
    EXPECT_EQ(SphericalToCartesian(0, 0, 10).X, 10);
}

// Positions must come out bit for bit as the written formulas give them, whatever shortcut the
// implementation takes to the sines and cosines.
TEST(CelestialTransforms, SphericalToCartesianIsExactlyTheWrittenFormula)
{
    // The longitudes cover about two turns in each direction, so a shortcut that holds only from 0
    // to 360, or only for positive angles, is caught.
    for (double longitude = -725.3; longitude < 725; longitude += 13.7) {
        for (double latitude = -90; latitude <= 90; latitude += 4.3) {
            const double distance = 1234.5;
            const TPoint3DDouble p = SphericalToCartesian(longitude, latitude, distance);
            // The order of the products is part of the contract. Multiplying the two cosines first
            // and the distance last can change the last bit.
            const double rho = distance * CosDeg(latitude);
            // ASSERT stops at the first differing point. With thousands of points in the grid,
            // EXPECT could flood the log with the same fault.
            ASSERT_EQ(p.X, rho * CosDeg(longitude)) << longitude << ", " << latitude;
            ASSERT_EQ(p.Y, rho * SinDeg(longitude)) << longitude << ", " << latitude;
            ASSERT_EQ(p.Z, distance * SinDeg(latitude)) << longitude << ", " << latitude;
        }
    }
}

// The tolerance makes this unfit for the bit-for-bit checks, which compare the members directly.
// EXPECT lets one failure report all three axes.
void ExpectSamePoint(const TPoint3DDouble& actual, const TPoint3DDouble& expected)
{
    EXPECT_NEAR(actual.X, expected.X, CoordinateTolerance);
    EXPECT_NEAR(actual.Y, expected.Y, CoordinateTolerance);
    EXPECT_NEAR(actual.Z, expected.Z, CoordinateTolerance);
}

TEST(CelestialTransforms, DisplayCartesianUsesTheDisplaySystemsPoleAndAxes)
{
    const double distance = 5;
    // Same system: no turn at all.
    ExpectSamePoint(DirectionToDisplayCartesian(Equatorial, Equatorial, {10, 20}, distance),
                    SphericalToCartesian(10, 20, distance));
    ExpectSamePoint(DirectionToDisplayCartesian(Galactic, Galactic, {10, 20}, distance),
                    SphericalToCartesian(10, 20, distance));
    // The galactic pole shown in equatorial coordinates, and the equatorial pole shown in galactic ones.
    ExpectSamePoint(DirectionToDisplayCartesian(Galactic, Equatorial, {0, 90}, distance),
                    SphericalToCartesian(192.25, 27.4, distance));
    // The angle between two poles is the same seen from either system, so the latitude is again
    // 27.4, as for the galactic pole in equatorial coordinates. Only the longitude changes, to 90
    // + 33 = 123.
    ExpectSamePoint(DirectionToDisplayCartesian(Equatorial, Galactic, {0, 90}, distance),
                    SphericalToCartesian(123, 27.4, distance));
    ExpectSamePoint(DirectionToDisplayCartesian(Supergalactic, Galactic, {0, 90}, distance),
                    SphericalToCartesian(47.37, 6.32, distance));
    ExpectSamePoint(DirectionToDisplayCartesian(Supergalactic, Equatorial, {0, 90}, distance),
                    SphericalToCartesian(283.2, 15.6167, distance));
}

// The turn of 102.9 degrees belongs to the display system, so it applies even when the source is
// supergalactic too and no rotation between systems is needed. This is the exception to the rule
// that equal systems leave the direction as it is.
TEST(CelestialTransforms, SupergalacticDisplayIsTurnedWhateverTheSource)
{
    const double distance = 4;
    // Supergalactic longitude 102.9 lies on the displayed x axis, 192.9 on the y axis.
    ExpectSamePoint(DirectionToDisplayCartesian(Supergalactic, Supergalactic, {102.9, 0}, distance),
                    {distance, 0, 0});
    ExpectSamePoint(DirectionToDisplayCartesian(Supergalactic, Supergalactic, {192.9, 0}, distance),
                    {0, distance, 0});
    // The supergalactic pole and a point on the supergalactic equator, given in the other systems.
    for (const CoordinateSystem source : {Equatorial, Galactic}) {
        SCOPED_TRACE(source);
        // The inverse routine produces the source direction, so the call under test has to bring
        // it back to the supergalactic pole. The turn is about the z axis and leaves the pole
        // where it is.
        const Direction pole = source == Equatorial ? SupergalacticToEquatorial({0, 90})
                                                    : SupergalacticToGalactic({0, 90});
        ExpectSamePoint(DirectionToDisplayCartesian(source, Supergalactic, pole, distance), {0, 0, distance});
        const Direction onAxis = source == Equatorial ? SupergalacticToEquatorial({102.9, 0})
                                                      : SupergalacticToGalactic({102.9, 0});
        ExpectSamePoint(DirectionToDisplayCartesian(source, Supergalactic, onAxis, distance), {distance, 0, 0});
    }
}

// The frames of catalogue tables against astropy 5.2: every direction of frames.csv (written by
// tests/fixtures/astropy/make-astropy-fixtures.py) from its system into the other two.

// What astropy agreement means here: the angle between our direction and astropy's.
constexpr double AstropyAgreement = 1e-6; // degrees

// The angle comes from the lengths of the cross and dot products, not from an arc cosine. At 1e-6
// degrees the cosine differs from 1 by about 1.5e-16, roughly the spacing of doubles there, so an
// arc cosine couldn't resolve the tolerance. Comparing directions instead of longitudes also
// avoids false differences at the 0/360 seam and near the poles.
double SeparationDegrees(Direction a, Direction b)
{
    const auto unit = [](Direction d) {
        const double lon = d.Longitude * 3.141592653589793 / 180, lat = d.Latitude * 3.141592653589793 / 180;
        return std::array<double, 3>{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
    };
    const auto u = unit(a), v = unit(b);
    const std::array<double, 3> cross = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                         u[0] * v[1] - u[1] * v[0]};
    return std::atan2(std::hypot(cross[0], cross[1], cross[2]), u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) * 180 /
           3.141592653589793;
}

// Lines are split at each comma with no support for quotes, and an empty field at the end of a
// line is dropped. That is enough for plain names and numbers.
std::vector<std::vector<std::string>> CsvRows(const std::string& name)
{
    std::ifstream file(std::string(ASTROPY_FIXTURES_DIRECTORY) + "/" + name);
    // ASSERT can't be used in a function that returns a value. A missing file is reported here and
    // gives no rows, and the caller's check for an empty result then ends the test.
    EXPECT_TRUE(file) << name;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(file, line); // the header
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::stringstream stream(line);
        for (std::string field; std::getline(stream, field, ',');)
            fields.push_back(field);
        rows.push_back(std::move(fields));
    }
    return rows;
}

TEST(CelestialTransforms, TableFramesAgreeWithAstropy)
{
    // An unknown name in the file makes at() throw, which fails the test instead of skipping the
    // row.
    const std::map<std::string, CelestialFrame> frames = {{"icrs", CelestialFrame::Icrs},
                                                          {"fk5", CelestialFrame::Fk5J2000},
                                                          {"fk4", CelestialFrame::Fk4B1950},
                                                          {"fk4noe", CelestialFrame::Fk4NoETermsB1950}};
    const std::map<std::string, CoordinateSystem> systems = {
        {"equatorial", Equatorial}, {"galactic", Galactic}, {"supergalactic", Supergalactic}};
    const std::vector<std::vector<std::string>> rows = CsvRows("frames.csv");
    ASSERT_FALSE(rows.empty());
    for (const std::vector<std::string>& row : rows) {
        // A row holds the frame, the source system, the given longitude and latitude, and then a
        // pair each for equatorial, galactic and supergalactic. The count is checked first because
        // the indexing up to row[9] is unchecked.
        ASSERT_EQ(row.size(), 10u);
        const CelestialFrame frame = frames.at(row[0]);
        const CoordinateSystem from = systems.at(row[1]);
        const Direction given{std::stod(row[2]), std::stod(row[3])};
        const std::pair<CoordinateSystem, Direction> expected[] = {
            {Equatorial, {std::stod(row[4]), std::stod(row[5])}},
            {Galactic, {std::stod(row[6]), std::stod(row[7])}},
            {Supergalactic, {std::stod(row[8]), std::stod(row[9])}}};
        // The source system is among the three targets, so a conversion into the same system is
        // checked as well.
        for (const auto& [to, astropy] : expected) {
            SCOPED_TRACE(row[0] + " " + row[1] + " (" + row[2] + ", " + row[3] + ") to " + std::to_string(to));
            const Direction ours = ConvertDirection(frame, from, to, given);
            EXPECT_LT(SeparationDegrees(ours, astropy), AstropyAgreement);
            // The separation can't tell 360 from 0, so the range is tested on its own. For table
            // frames it is half open.
            EXPECT_GE(ours.Longitude, 0);
            EXPECT_LT(ours.Longitude, 360);
        }
    }
}

TEST(CelestialTransforms, TableFramesTellM31AndSgrAStarApartFromTheSetFileFrame)
{
    // The 1950 frame puts M 31 at l, b = 121.737, -21.316 and Sgr A* at l = 0.291; ICRS positions
    // turned by it were that far off.
    const Direction m31{10.684708, 41.26875};
    // The reference longitude has three decimals, hence the wider tolerance. The two frames differ
    // by 121.737 - 121.174 = 0.563 degrees here, far more than that, so a mix-up can't pass.
    EXPECT_NEAR(ConvertDirection(CelestialFrame::SetFile, Equatorial, Galactic, m31).Longitude, 121.737, 1e-3);
    const Direction icrs = ConvertDirection(CelestialFrame::Icrs, Equatorial, Galactic, m31);
    EXPECT_NEAR(icrs.Longitude, 121.174329, 1e-6);
    EXPECT_NEAR(icrs.Latitude, -21.573309, 1e-6);
    // This case crosses the seam: 359.944 and the 1950 frame's 0.291 are only about 0.35 degrees
    // apart on the sky.
    EXPECT_NEAR(ConvertDirection(CelestialFrame::Icrs, Equatorial, Galactic, {266.416833, -29.007806}).Longitude,
                359.944259, 1e-6);
}

struct SetFileRouteRow {
    const char* Name;
    CoordinateSystem From;
    CoordinateSystem To;
    Direction (*Routine)(Direction);
};

// Each row ties a pair of systems to the routine ConvertDirection must choose for it. The results
// are compared for equality, so an extra folding or a detour through a third system that changed
// even the last bit would fail, also at the pole, where the longitude is mere convention.
class SetFileFrameTest : public testing::TestWithParam<SetFileRouteRow> {};

// A set file's directions go exactly the way its conversion table says, bit for bit.
TEST_P(SetFileFrameTest, ConvertsByTheSetFilesOwnTransform)
{
    const SetFileRouteRow& row = GetParam();
    for (const Direction direction : {Direction{10.684708, 41.26875}, Direction{266.4, -29.0}, Direction{0, 90}}) {
        const Direction converted = ConvertDirection(CelestialFrame::SetFile, row.From, row.To, direction);
        const Direction expected = row.Routine(direction);
        EXPECT_EQ(converted.Longitude, expected.Longitude);
        EXPECT_EQ(converted.Latitude, expected.Latitude);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Routes, SetFileFrameTest,
    testing::Values(SetFileRouteRow{"EquatorialToGalactic", Equatorial, Galactic, EquatorialToGalactic},
                    SetFileRouteRow{"GalacticToEquatorial", Galactic, Equatorial, GalacticToEquatorial},
                    SetFileRouteRow{"EquatorialToSupergalactic", Equatorial, Supergalactic, EquatorialToSupergalactic},
                    SetFileRouteRow{"SupergalacticToEquatorial", Supergalactic, Equatorial, SupergalacticToEquatorial},
                    SetFileRouteRow{"GalacticToSupergalactic", Galactic, Supergalactic, GalacticToSupergalactic},
                    SetFileRouteRow{"SupergalacticToGalactic", Supergalactic, Galactic, SupergalacticToGalactic}),
    [](const testing::TestParamInfo<SetFileRouteRow>& info) { return std::string(info.param.Name); });

// The expected point repeats the steps in their required order: convert to supergalactic, apply
// the offset to the longitude, then turn into Cartesian coordinates. Applying the offset before
// the conversion would turn about the wrong pole.
TEST(CelestialTransforms, TableFrameDisplayIsTurnedForSupergalacticScenesOnly)
{
    const Direction m31{10.684708, 41.26875};
    const Direction supergalactic = ConvertDirection(CelestialFrame::Icrs, Equatorial, Supergalactic, m31);
    const TPoint3DDouble shown =
        DirectionToDisplayCartesian(CelestialFrame::Icrs, Equatorial, Supergalactic, m31, 2);
    const TPoint3DDouble expected = SphericalToCartesian(
        OffsetSupergalacticLongitude(supergalactic.Longitude), supergalactic.Latitude, 2);
    EXPECT_NEAR(shown.X, expected.X, CoordinateTolerance);
    EXPECT_NEAR(shown.Y, expected.Y, CoordinateTolerance);
    EXPECT_NEAR(shown.Z, expected.Z, CoordinateTolerance);
    // With equal systems the result must match the direction as read to the last bit, so it can't
    // be rotated away and back on the way.
    const TPoint3DDouble equatorial = DirectionToDisplayCartesian(CelestialFrame::Icrs, Equatorial, Equatorial, m31, 2);
    const TPoint3DDouble asRead = SphericalToCartesian(m31.Longitude, m31.Latitude, 2);
    EXPECT_EQ(equatorial.X, asRead.X);
    EXPECT_EQ(equatorial.Z, asRead.Z);
}

} // namespace

