// The nine distance units: texts and conversion through the parsec, in the fixed operation order
// that the results depend on.
#include "catalogue/DistanceUnits.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 9> UnitTexts = {"AU", "ly", "kly", "Mly", "Gly",
                                                        "pc", "kpc", "Mpc", "Gpc"};

// Step 1: a distance in unit to parsecs. The order of operations is fixed: kly is x / 3.26156 * 1000.
double ToParsecs(double value, DistanceUnit unit)
{
    switch (unit) {
    case AU: return value / AstronomicalUnitsPerParsec;
    case ly: return value / LightYearsPerParsec;
    case kly: return value / LightYearsPerParsec * 1000;
    case Mly: return value / LightYearsPerParsec * 1000000;
    case Gly: return value / LightYearsPerParsec * 1000000000;
    case pc: return value;
    case kpc: return value * 1000;
    case Mpc: return value * 1000000;
    case Gpc: return value * 1000000000;
    }
    return value;
}

// Step 2: parsecs to unit.
double FromParsecs(double value, DistanceUnit unit)
{
    switch (unit) {
    case AU: return value * AstronomicalUnitsPerParsec;
    case ly: return value * LightYearsPerParsec;
    case kly: return value * LightYearsPerParsec / 1000;
    case Mly: return value * LightYearsPerParsec / 1000000;
    case Gly: return value * LightYearsPerParsec / 1000000000;
    case pc: return value;
    case kpc: return value / 1000;
    case Mpc: return value / 1000000;
    case Gpc: return value / 1000000000;
    }
    return value;
}

} // namespace

DistanceUnit ParseDistanceUnit(std::string_view text)
{
    for (std::size_t i = 0; i < UnitTexts.size(); ++i) {
        if (text == UnitTexts[i])
            return static_cast<DistanceUnit>(i);
    }
    return UnknownDistanceUnit;
}

std::string DistanceUnitName(DistanceUnit unit)
{
    if (unit < UnitTexts.size())
        return std::string(UnitTexts[unit]);
    return {};
}

double ConvertDistance(double value, DistanceUnit from, DistanceUnit to)
{
    return FromParsecs(ToParsecs(value, from), to);
}
