// Tests of the ruler between two galaxies: the separation on the sky against hand-derived angles at
// tiny and nearly opposite separations, every number against an independent computation with
// long-double vectors, and the copied text from sets read as files give them.
#include "catalogue/GalaxyRuler.h"
#include "catalogue/GalaxySetReader.h"
#include "tests/fixtures/SetFileText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

namespace {

using testfiles::GalaxyRecord;
using testfiles::SetFile;

constexpr double ExactAngleTolerance = 1e-12; // degrees: rounding of the inputs and of sine and cosine
constexpr double AngleTolerance = 1e-9;       // degrees, against the long-double computation
// Allows for an error in proportion to the value. Small results need this: against a separation of
// 1e-6 degrees, the fixed tolerance of 1e-9 would let an error of a thousandth pass.
constexpr double RelativeTolerance = 1e-9;

// The tiny and nearly opposite rows rule out taking the arc cosine of a dot product. The cosine of
// a nanodegree is about 1 - 1.5e-22, which a double rounds to 1, so the angle would come out as 0.
TEST(GalaxyRulerTest, SeparationIsExactAtTinyAndNearlyOppositeAngles)
{
    const struct {
        const char* Name;
        double Longitude1, Latitude1, Longitude2, Latitude2;
        double Expected; // degrees
    } rows[] = {
        {"quarter turn on the equator", 0, 0, 90, 0, 90},
        {"pole to equator", 123, 90, 45, 0, 90},
        {"same place", 5, 5, 5, 5, 0},
        {"across longitude 0", 359.5, 0, 0.5, 0, 1},
        {"a nanodegree across longitude 0", 359.9999999995, 0, 0.0000000005, 0, 1e-9},
        {"a nanodegree along a meridian", 10, 20, 10, 20.000000001, 1e-9},
        {"a nanodegree along the equator", 0, 0, 1e-9, 0, 1e-9},
        {"opposite", 30, -45, 210, 45, 180},
        {"a tenth of a microdegree from opposite", 0, 0, 180, 1e-7, 180 - 1e-7},
        {"both poles", 0, 90, 77, -90, 180},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_NEAR(AngularSeparationDeg(row.Longitude1, row.Latitude1, row.Longitude2, row.Latitude2),
                    row.Expected, ExactAngleTolerance);
        // The same pair the other way round: the separation must not depend on which galaxy comes
        // first.
        EXPECT_NEAR(AngularSeparationDeg(row.Longitude2, row.Latitude2, row.Longitude1, row.Latitude1),
                    row.Expected, ExactAngleTolerance);
    }
}

struct TVector {
    long double X, Y, Z;
};

// The x axis points to longitude 0 on the equator and the z axis to latitude 90, so (90, 0, 2)
// lands at y = 2. A distance of 1 gives a unit vector.
TVector PlaceOf(long double longitudeDeg, long double latitudeDeg, long double distance)
{
    // The long-double pi is needed: the double one would limit the reference to the precision of
    // the code it has to judge.
    const long double perDegree = std::numbers::pi_v<long double> / 180;
    const long double longitude = longitudeDeg * perDegree;
    const long double latitude = latitudeDeg * perDegree;
    return {distance * std::cos(latitude) * std::cos(longitude),
            distance * std::cos(latitude) * std::sin(longitude), distance * std::sin(latitude)};
}

// The angle and the distance between two places by vectors in long double: the arc tangent of the
// cross and dot products, and the length of the difference.
struct TIndependent {
    long double SeparationDeg;
    long double Between;
};

TIndependent Independently(double longitude1, double latitude1, double distance1, double longitude2,
                           double latitude2, double distance2)
{
    // The angle comes from unit vectors, so the distances can't disturb it; they enter with a and
    // b below.
    const TVector u = PlaceOf(longitude1, latitude1, 1);
    const TVector v = PlaceOf(longitude2, latitude2, 1);
    const long double crossX = u.Y * v.Z - u.Z * v.Y;
    const long double crossY = u.Z * v.X - u.X * v.Z;
    const long double crossZ = u.X * v.Y - u.Y * v.X;
    // For unit vectors this length is the sine of the angle and the dot product is its cosine. The
    // arc tangent of both keeps its digits near 0 and near 180 degrees, and as the length is never
    // negative the result lies between 0 and 180.
    const long double cross = std::sqrt(crossX * crossX + crossY * crossY + crossZ * crossZ);
    const long double dot = u.X * v.X + u.Y * v.Y + u.Z * v.Z;
    const TVector a = PlaceOf(longitude1, latitude1, distance1);
    const TVector b = PlaceOf(longitude2, latitude2, distance2);
    const long double dx = a.X - b.X, dy = a.Y - b.Y, dz = a.Z - b.Z;
    return {std::atan2(cross, dot) * 180 / std::numbers::pi_v<long double>,
            std::sqrt(dx * dx + dy * dy + dz * dz)};
}

TEST(GalaxyRulerTest, AgreesWithAnIndependentVectorComputation)
{
    // The fixed seed gives the same pairs on each run of a build, so a pair number from a failure
    // can be looked at again.
    std::mt19937_64 generator(20261214);
    std::uniform_real_distribution<double> longitude(0, 360);
    // Latitudes are drawn through their sine, which spreads the points evenly over the sphere.
    // Drawing the latitude itself would crowd them at the poles.
    std::uniform_real_distribution<double> sine(-1, 1);
    std::uniform_real_distribution<double> distance(0.01, 400);
    for (int pair = 0; pair < 500; ++pair) {
        const double longitude1 = longitude(generator);
        const double latitude1 = std::asin(sine(generator)) * 180 / std::numbers::pi;
        double longitude2 = longitude(generator);
        double latitude2 = std::asin(sine(generator)) * 180 / std::numbers::pi;
        // Every fifth pair nearly opposite, every fifth nearly together.
        if (pair % 5 == 1) {
            // Up to 0.00018 degrees off the opposite longitude. The sum can pass 360, so it is
            // wrapped, and it is never negative, so fmod is enough.
            longitude2 = std::fmod(longitude1 + 180 + (longitude(generator) - 180) * 1e-6, 360);
            latitude2 = -latitude1 + sine(generator) * 1e-6;
        } else if (pair % 5 == 2) {
            // Not wrapped: the longitude may fall just below 0 or just past 360, and the
            // separation must come out right all the same.
            longitude2 = longitude1 + sine(generator) * 1e-6;
            latitude2 = latitude1 + sine(generator) * 1e-6;
        }
        const double distance1 = distance(generator);
        const double distance2 = distance(generator);
        SCOPED_TRACE(pair);
        const TIndependent expected =
            Independently(longitude1, latitude1, distance1, longitude2, latitude2, distance2);
        const double separation = AngularSeparationDeg(longitude1, latitude1, longitude2, latitude2);
        EXPECT_NEAR(separation, double(expected.SeparationDeg), AngleTolerance);
        // These pairs are at most about 1.4e-6 degrees apart, so the check above says little about
        // them; this one asks for nine correct digits.
        if (pair % 5 == 2) { // digits kept however close the two are
            EXPECT_NEAR(separation, double(expected.SeparationDeg),
                        double(expected.SeparationDeg) * RelativeTolerance);
        }
        // Uses the separation just computed, not the reference one, so an error there that matters
        // to the distance shows up here as well.
        EXPECT_NEAR(DistanceBetween(distance1, distance2, separation), double(expected.Between),
                    double(expected.Between) * RelativeTolerance);
    }
}

// Goes through the real reader, so that units, systems and records come from text as they do in
// use. A read that fails throws and so fails the test.
std::unique_ptr<GalaxySet> ReadSet(const SetFile& file)
{
    auto set = std::make_unique<GalaxySet>();
    ReadGalaxySetFromText(file.Text(), "ruler.txt", "", *set);
    return set;
}

// Takes the numbers as text so that the file holds exactly these digits. Fields not named here
// keep the defaults of the fixture.
GalaxyRecord Galaxy(std::string name, std::string first, std::string second, std::string distance)
{
    return {.Name = std::move(name),
            .FirstAngle = std::move(first),
            .SecondAngle = std::move(second),
            .Distance = std::move(distance)};
}

// The numbers come from the records as read, whatever display system and unit the scene is fitted in.
TEST(GalaxyRulerTest, CopiedTextComesFromTheRecordsInParsecs)
{
    // 6 hours are 90 degrees and 1000 kpc are 1 Mpc, so the two galaxies and the origin form a
    // right angle with sides of 1 and the distance between is sqrt(2) Mpc. The display system and
    // unit differ from the data's on purpose.
    const auto equatorial = ReadSet(
        SetFile{.Header = {{6, "kpc"}, {7, "Equatorial"}, {8, "Supergalactic"}, {9, "Mly"}},
                .Galaxies = {Galaxy("Alpha", "0", "0", "1000"), Galaxy("Beta (NGC 1)", "6", "0", "1000")}});
    EXPECT_EQ(RulerText(MeasureBetween(*equatorial, 0, 1)),
              "From\tAlpha\n"
              "To\tBeta (NGC 1)\n"
              "Angular separation (deg)\t90.000000\n"
              "Distance between (Mpc)\t1.41421356\n"
              "Distance between (Mly)\t4.61254239\n" // sqrt(2) x 3.26156
              "Difference in distance (Mpc)\t0\n");

    // One line of sight: the distance between is the difference, 15 Mly each way round.
    const auto lineOfSight = ReadSet(
        SetFile{.Header = {{6, "Mly"}, {7, "Galactic"}, {8, "Equatorial"}, {9, "kpc"}},
                .Galaxies = {Galaxy("Near", "280.5", "-32.9", "10"), Galaxy("Far", "280.5", "-32.9", "25")}});
    // Measured from the farther galaxy to the nearer one. The difference has a sign, second minus
    // first: 10 - 25 = -15 Mly, while the distance between is positive either way.
    EXPECT_EQ(RulerText(MeasureBetween(*lineOfSight, 1, 0)),
              "From\tFar\n"
              "To\tNear\n"
              "Angular separation (deg)\t0.000000\n"
              "Distance between (Mpc)\t4.59902623\n" // 15 / 3.26156
              "Distance between (Mly)\t15\n"
              "Difference in distance (Mpc)\t-4.59902623\n");

    // "parsec" is not a unit name the reader knows, so no distance can be given, though the angle
    // still can: 1 and 13 hours are 15 and 195 degrees, and with latitudes 2 and -2 the two are
    // exactly opposite.
    const auto unknownUnit = ReadSet(SetFile{
        .Header = {{6, "parsec"}}, .Galaxies = {Galaxy("A", "1", "2", "3"), Galaxy("B", "13", "-2", "3")}});
    EXPECT_EQ(RulerText(MeasureBetween(*unknownUnit, 0, 1)), "From\tA\n"
                                                             "To\tB\n"
                                                             "Angular separation (deg)\t180.000000\n"
                                                             "Distance between (Mpc)\tunknown\n"
                                                             "Distance between (Mly)\tunknown\n"
                                                             "Difference in distance (Mpc)\tunknown\n");
}

TEST(GalaxyRulerTest, MeasuresEachDataSystemAndUnitAsAnIndependentComputation)
{
    const struct {
        const char* Name;
        const char* System;
        const char* Unit;
        // Written out here and not taken from the catalogue's conversion, so that the reference
        // stays independent. A parsec is 3.26156 light years, so 0.8 kly are 800 / 3.26156, or
        // about 245.28 pc.
        double ToParsecs;
        double FirstAngleToDegrees;
    } rows[] = {
        {"equatorial hours, kpc", "Equatorial", "kpc", 1e3, 15},
        {"galactic degrees, Mpc", "Galactic", "Mpc", 1e6, 1},
        {"supergalactic degrees, kly", "Supergalactic", "kly", 1e3 / 3.26156, 1},
        {"galactic degrees, pc", "Galactic", "pc", 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // R lies almost on top of P, 1e-7 away in first angle and in distance, so the pair (0, 2)
        // tests small results from large inputs.
        const auto set = ReadSet(
            SetFile{.Header = {{6, row.Unit}, {7, row.System}, {8, "Galactic"}, {9, "Mly"}},
                    .Galaxies = {Galaxy("P", "1.25", "-47.5", "0.8"), Galaxy("Q", "17.75", "64.125", "3.6"),
                                 Galaxy("R", "1.2500001", "-47.5", "0.8000001")}});
        for (const auto& [from, to] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{0, 2}}) {
            // Takes the numbers as the reader stored them, so both computations start from the
            // same doubles and parsing can't cause a difference.
            const TRecordAsRead& a = set->RecordsAsRead[from];
            const TRecordAsRead& b = set->RecordsAsRead[to];
            const TIndependent expected = Independently(
                a.FirstAngle * row.FirstAngleToDegrees, a.SecondAngle, a.Distance * row.ToParsecs,
                b.FirstAngle * row.FirstAngleToDegrees, b.SecondAngle, b.Distance * row.ToParsecs);
            const TRulerMeasure measure = MeasureBetween(*set, from, to);
            EXPECT_NEAR(measure.AngularSeparationDeg, double(expected.SeparationDeg), AngleTolerance);
            // The reference was given its distances in parsecs, so its result is in parsecs too.
            const double betweenMpc = double(expected.Between) / 1e6;
            EXPECT_NEAR(measure.DistanceBetweenMpc, betweenMpc, betweenMpc * RelativeTolerance);
            EXPECT_NEAR(measure.DistanceBetweenMly, betweenMpc * 3.26156,
                        betweenMpc * 3.26156 * RelativeTolerance);
            // Subtracts first and scales afterwards. For P and R, scaling both first would add
            // rounding errors that count beside a difference of just 1e-7.
            const double differenceMpc = (b.Distance - a.Distance) * row.ToParsecs / 1e6;
            // From Q to R the difference is negative, and a negative tolerance would fail even a
            // perfect result, hence the absolute value.
            EXPECT_NEAR(measure.DistanceDifferenceMpc, differenceMpc,
                        std::abs(differenceMpc) * RelativeTolerance);
        }
    }
}

} // namespace
