// The details of a galaxy: its record as read turned into every system.
#include "viewer/features/selection/GalaxyDetails.h"

#include "catalogue/CelestialTransforms.h"
#include "catalogue/GalaxyQuantities.h"
#include "catalogue/DistanceUnits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Turns one galaxy's record into named text fields, working its directions out from the record as
// read and not from the scene position. GalaxyDetailsFields gathers the values and
// GalaxyDetailsText joins them into lines; the sexagesimal forms share Split, which rounds before
// it divides. Numbers are written by std::to_chars, which ignores the locale. A text that cannot
// be given comes back empty.
std::string ToChars(double value, std::chars_format format, int precision)
{
    // The largest double has 309 digits before the point, so 400 characters leave room for the
    // sign and the few decimals used here. A result that does not fit gives an empty text.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
}

// The distance in unit: as read when the units agree (a trip through parsecs would change it).
std::string DistanceIn(const GalaxySet& set, double distance, DistanceUnit unit)
{
    return SignificantText(set.DataUnit == unit ? distance : ConvertDistance(distance, set.DataUnit, unit),
                           9);
}

// Puts the set's default colour in place of the default marker, so that a galaxy left at the
// default matches a legend row that names the same colour outright.
PaletteIndex DrawnColour(const GalaxySet& set, PaletteIndex colour)
{
    return colour == DefaultPaletteIndex ? set.DefaultColour : colour;
}

// Whole units, then minutes and seconds of value rounded to secondDecimals, with the carries.
struct TSexagesimal {
    // Kept apart from Whole, which is 0 for -0.5 and could not carry the sign.
    bool Negative;
    long long Whole;
    int Minutes;
    double Seconds;
};

TSexagesimal Split(double value, int secondDecimals)
{
    const double scale = std::pow(10.0, secondDecimals);
    // Rounded once, in the smallest unit shown, so that carries reach the minutes and the whole:
    // 1.99999999 hours at two decimals makes 719999.9964, rounded to 720000, which reads 02h 00m
    // 00.00s and not 01h 59m 60.00s.
    const long long units = std::llround(std::fabs(value) * 3600 * scale);
    const long long perMinute = 60 * (long long)scale;
    const long long perWhole = 60 * perMinute;
    // A value that rounds to zero drops its minus: -0.00001 degrees at one decimal is 0.36 units,
    // so it reads +00° 00′ 00.0″.
    return {value < 0 && units != 0, units / perWhole, int(units % perWhole / perMinute),
            double(units % perMinute) / scale};
}

// Expects a value of zero or more. Width is a minimum: at width 2, 7 becomes 07 and 123 stays
// whole.
std::string Padded(long long value, int width)
{
    std::string text = std::to_string(value);
    if (int(text.size()) < width)
        text.insert(0, std::size_t(width) - text.size(), '0');
    return text;
}

std::string SecondsText(double seconds, int decimals)
{
    std::string text = FixedText(seconds, decimals);
    // Holds because Split has already rounded the seconds. An unrounded 9.96 at one decimal would
    // pass this test, print as 10.0 and come out as 010.0.
    if (seconds < 10)
        text.insert(0, "0");
    return text;
}

} // namespace

std::string FixedText(double value, int decimals)
{
    return ToChars(value, std::chars_format::fixed, decimals);
}

std::string SignificantText(double value, int digits)
{
    return ToChars(value, std::chars_format::general, digits);
}

Direction EquatorialDirectionOf(const GalaxySet& set, int index)
{
    const TGalaxyDirections directions = GalaxyDirections(set.DataSystem, set.RecordsAsRead[index], set.Frame);
    // Twenty-four hours make 360 degrees, so 0.5 hours is 7.5 degrees.
    return {directions.RightAscensionHours * 15, directions.Declination};
}

std::string HoursSexagesimal(double hours)
{
    // Must come before Split, since llround gives no usable result for NaN or infinity.
    if (!std::isfinite(hours))
        return {};
    const TSexagesimal parts = Split(hours, 2);
    return (parts.Negative ? "-" : "") + Padded(parts.Whole, 2) + "h " + Padded(parts.Minutes, 2) + "m " +
           SecondsText(parts.Seconds, 2) + "s";
}

std::string DegreesSexagesimal(double degrees)
{
    if (!std::isfinite(degrees))
        return {};
    const TSexagesimal parts = Split(degrees, 1);
    return (parts.Negative ? "-" : "+") + Padded(parts.Whole, 2) + "\u00B0 " + Padded(parts.Minutes, 2) +
           "\u2032 " + SecondsText(parts.Seconds, 1) + "\u2033";
}

std::string LegendTextOf(const GalaxySet& set, int index)
{
    const PaletteIndex colour = DrawnColour(set, set.Colours[index]);
    // Keeps the loop between 0 and GalaxyCapacity rows whatever count the set carries.
    const int rows = std::clamp<std::int32_t>(set.LegendCount, 0, GalaxyCapacity);
    for (int row = 0; row < rows; ++row)
        if (DrawnColour(set, set.LegendColours[row]) == colour)
            return set.LegendTexts[row];
    return {};
}

std::vector<TDetailsField> GalaxyDetailsFields(const GalaxySet& set, int index)
{
    const TRecordAsRead& record = set.RecordsAsRead[index];
    const TGalaxyDirections directions = GalaxyDirections(set.DataSystem, record, set.Frame);
    const std::string unitName = DistanceUnitName(set.DataUnit);
    // An empty name marks a unit that cannot be converted. The Mly and Mpc rows are still added,
    // with empty values, so the list keeps its thirteen fields and their order.
    const bool knownUnit = !unitName.empty();
    const TPoint3DDouble& position = set.Positions[index];

    std::vector<TDetailsField> fields;
    fields.reserve(13);
    fields.push_back({"Name", set.Names[index]});
    fields.push_back({"Right ascension (h)", FixedText(directions.RightAscensionHours, 6)});
    fields.push_back({"Declination (deg)", FixedText(directions.Declination, 6)});
    fields.push_back({"Galactic longitude (deg)", FixedText(directions.GalacticDirection.Longitude, 6)});
    fields.push_back({"Galactic latitude (deg)", FixedText(directions.GalacticDirection.Latitude, 6)});
    fields.push_back(
        {"Supergalactic longitude (deg)", FixedText(directions.SupergalacticDirection.Longitude, 6)});
    fields.push_back(
        {"Supergalactic latitude (deg)", FixedText(directions.SupergalacticDirection.Latitude, 6)});
    fields.push_back({"Celestial frame", CelestialFrameName(set.Frame)});
    fields.push_back({"Distance as read (" + (knownUnit ? unitName : std::string("unknown unit")) + ")",
                      SignificantText(record.Distance, 9)});
    fields.push_back({"Distance (Mly)", knownUnit ? DistanceIn(set, record.Distance, Mly) : std::string()});
    fields.push_back({"Distance (Mpc)", knownUnit ? DistanceIn(set, record.Distance, Mpc) : std::string()});
    fields.push_back({"Scene position", FixedText(position.X, 3) + " " + FixedText(position.Y, 3) + " " +
                                            FixedText(position.Z, 3)});
    fields.push_back({"Legend", LegendTextOf(set, index)});
    return fields;
}

std::string GalaxyDetailsText(const GalaxySet& set, int index)
{
    std::string text;
    for (const TDetailsField& field : GalaxyDetailsFields(set, index))
        text += field.Name + '\t' + field.Value + '\n';
    return text;
}
