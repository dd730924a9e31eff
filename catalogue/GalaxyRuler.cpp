// The ruler's numbers and its copied text.
#include "catalogue/GalaxyRuler.h"

#include "catalogue/DistanceUnits.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Measures how far apart two galaxies of a set lie and turns the result into tab-separated text.
// Both records are first brought to degrees and parsecs; the angle between the directions comes
// next, because the distance between the galaxies is worked out from it. An unknown data unit
// travels as NaN through the distance results and becomes "unknown" only in the text, while the
// angle stays valid. Nothing is kept between calls.
constexpr double RadiansPerDegree = std::numbers::pi / 180;

struct TRecordPlace {
    double LongitudeDeg;
    double LatitudeDeg;
    double DistancePc; // NaN when the data unit is unknown
};

TRecordPlace PlaceOf(const GalaxySet& set, int index)
{
    const TRecordAsRead& record = set.RecordsAsRead[index];
    // Equatorial records hold hours, 15 degrees each, so 12.5 becomes 187.5; the other systems are
    // already in degrees.
    const double longitude = set.DataSystem == Equatorial ? record.FirstAngle * 15 : record.FirstAngle;
    double distance = std::numeric_limits<double>::quiet_NaN();
    // Parsecs are taken exactly as read. UnknownDistanceUnit is 255, so it fails both tests and
    // leaves NaN; converting it would pass the raw number off as parsecs.
    if (set.DataUnit == pc)
        distance = record.Distance;
    else if (set.DataUnit <= Gpc)
        distance = ConvertDistance(record.Distance, set.DataUnit, pc);
    return {longitude, record.SecondAngle, distance};
}

// printf's %.*g or %.*f in the C locale.
std::string NumberText(double value, std::chars_format format, int precision)
{
    if (std::isnan(value))
        return "unknown";
    // Room for the longest fixed form at 6 decimals: a sign, 309 whole digits, the point and the
    // decimals make 317 characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec != std::errc())
        return "unknown";
    return std::string(buffer, result.ptr);
}

} // namespace

double AngularSeparationDeg(double longitude1Deg, double latitude1Deg, double longitude2Deg,
                            double latitude2Deg)
{
    // Differences are taken in degrees, where they are exact for nearby angles; the longitude step is
    // brought within half a turn (exactly), so that 359.9 and 0.1 are as close as 0.1 and 0.3.
    const double longitudeStep = std::remainder(longitude2Deg - longitude1Deg, 360.0) * RadiansPerDegree;
    const double latitudeStep = (latitude2Deg - latitude1Deg) * RadiansPerDegree;
    const double latitude1 = latitude1Deg * RadiansPerDegree;
    const double latitude2 = latitude2Deg * RadiansPerDegree;
    const double sinLatitude1 = std::sin(latitude1);
    const double cosLatitude1 = std::cos(latitude1);
    const double sinLatitude2 = std::sin(latitude2);
    const double cosLatitude2 = std::cos(latitude2);
    const double halfStepSine = std::sin(longitudeStep / 2);
    const double across = cosLatitude2 * std::sin(longitudeStep);
    // cos1 sin2 - sin1 cos2 cos(step), written so that galaxies close together lose no digits to the
    // difference of two nearly equal products.
    const double along =
        std::sin(latitudeStep) + 2 * sinLatitude1 * cosLatitude2 * halfStepSine * halfStepSine;
    const double dot = sinLatitude1 * sinLatitude2 + cosLatitude1 * cosLatitude2 * std::cos(longitudeStep);
    // The hypotenuse is never negative, so the angle falls between 0 and 180 degrees, and a
    // negative dot product puts it beyond 90.
    return std::atan2(std::hypot(across, along), dot) / RadiansPerDegree;
}

double DistanceBetween(double distance1, double distance2, double separatedDeg)
{
    const double halfChord = std::sin(separatedDeg * RadiansPerDegree / 2);
    const double depth = distance1 - distance2;
    // For distances 3 and 4 seen 90 degrees apart, the squared half chord is 0.5, giving 1 + 4 *
    // 12 * 0.5 = 25 and a result of 5.
    return std::sqrt(depth * depth + 4 * distance1 * distance2 * halfChord * halfChord);
}

TRulerMeasure MeasureBetween(const GalaxySet& set, int from, int to)
{
    const TRecordPlace first = PlaceOf(set, from);
    const TRecordPlace second = PlaceOf(set, to);
    TRulerMeasure measure;
    // The indices are not checked here. A name that starts with "*" in the file was stored as a
    // single space, and that is what is copied.
    measure.From = set.Names[from];
    measure.To = set.Names[to];
    measure.AngularSeparationDeg =
        AngularSeparationDeg(first.LongitudeDeg, first.LatitudeDeg, second.LongitudeDeg, second.LatitudeDeg);
    const double betweenPc =
        DistanceBetween(first.DistancePc, second.DistancePc, measure.AngularSeparationDeg);
    measure.DistanceBetweenMpc = ConvertDistance(betweenPc, pc, Mpc);
    measure.DistanceBetweenMly = ConvertDistance(betweenPc, pc, Mly);
    // Swapping from and to flips this sign, while the angle and the distance between stay the
    // same.
    measure.DistanceDifferenceMpc = ConvertDistance(second.DistancePc - first.DistancePc, pc, Mpc);
    return measure;
}

std::string RulerText(const TRulerMeasure& measure)
{
    std::string text;
    const auto line = [&text](const char* name, const std::string& value) {
        text += name;
        text += '\t';
        text += value;
        text += '\n';
    };
    line("From", measure.From);
    line("To", measure.To);
    line("Angular separation (deg)", NumberText(measure.AngularSeparationDeg, std::chars_format::fixed, 6));
    // The general format drops trailing zeros, so 0.78 stays "0.78", and turns to an exponent for
    // very large or small values.
    line("Distance between (Mpc)", NumberText(measure.DistanceBetweenMpc, std::chars_format::general, 9));
    line("Distance between (Mly)", NumberText(measure.DistanceBetweenMly, std::chars_format::general, 9));
    line("Difference in distance (Mpc)",
         NumberText(measure.DistanceDifferenceMpc, std::chars_format::general, 9));
    return text;
}
