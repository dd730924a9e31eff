// Scales, ranges and nice tick values.
#include "colour/ValueScale.h"

#include "catalogue/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

// Room for rounding in tick arithmetic, as a share of a step.
constexpr double StepSlack = 1e-9;
constexpr int FewestTicks = 4;
constexpr int MostTicks = 6;

// Multiples of step that lie in [low, high], allowing for rounding at both ends.
std::vector<double> MultiplesIn(double low, double high, double step)
{
    std::vector<double> ticks;
    const double first = std::ceil(low / step - StepSlack);
    const double last = std::floor(high / step + StepSlack);
    if (!(last - first < 1000)) // a step too fine for the range is of no use
        return ticks;
    for (double k = first; k <= last; ++k)
        ticks.push_back(k == 0 ? 0.0 : k * step);
    return ticks;
}

bool GoodCount(const std::vector<double>& ticks)
{
    return int(ticks.size()) >= FewestTicks && int(ticks.size()) <= MostTicks;
}

// The first of the mantissas, tried from fine steps to coarse ones, that gives a good count.
std::vector<double> StepTicks(double low, double high, std::span<const double> mantissas)
{
    const double power = std::floor(std::log10(high - low)) - 2;
    for (double exponent = power; exponent <= power + 3; ++exponent)
        for (const double mantissa : mantissas) {
            std::vector<double> ticks = MultiplesIn(low, high, mantissa * std::pow(10.0, exponent));
            if (GoodCount(ticks))
                return ticks;
        }
    return {};
}

std::vector<double> LinearTicks(double low, double high)
{
    static constexpr double Round[] = {1, 2, 2.5, 5};
    // With these the ratio between neighbouring steps stays small enough that some step always
    // gives four to six ticks.
    static constexpr double Finer[] = {1, 1.5, 2, 2.5, 3, 4, 5, 6, 8};
    std::vector<double> ticks = StepTicks(low, high, Round);
    if (ticks.empty())
        ticks = StepTicks(low, high, Finer);
    if (ticks.empty()) // not expected; the ends themselves then
        ticks = {low, high};
    return ticks;
}

std::vector<double> LogTicks(double low, double high)
{
    const double firstPower = std::ceil(std::log10(low) - StepSlack);
    const double lastPower = std::floor(std::log10(high) + StepSlack);
    for (const double every : {1.0, 2.0, 3.0, 5.0, 10.0, 20.0, 50.0, 100.0}) {
        std::vector<double> ticks;
        for (double power = std::ceil(firstPower / every) * every; power <= lastPower; power += every)
            ticks.push_back(std::pow(10.0, power));
        if (GoodCount(ticks))
            return ticks;
        if (ticks.size() < FewestTicks)
            break; // coarser steps give fewer still
    }
    std::vector<double> series;
    for (double power = std::floor(std::log10(low)); power <= lastPower; ++power)
        for (const double mantissa : {1.0, 2.0, 5.0}) {
            const double value = mantissa * std::pow(10.0, power);
            if (value >= low * (1 - StepSlack) && value <= high * (1 + StepSlack))
                series.push_back(value);
        }
    if (GoodCount(series))
        return series;
    return LinearTicks(low, high);
}

// Decimals that write value exactly enough: those of its shortest round-trip form, up to 12.
int DecimalsOf(double value)
{
    for (int decimals = 0; decimals < 12; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        if (std::fabs(std::round(value * scale) - value * scale) <
            1e-6 * std::max(1.0, std::fabs(value * scale)))
            return decimals;
    }
    return 12;
}

} // namespace

std::string_view ValueScaleName(TValueScale scale)
{
    switch (scale) {
    case TValueScale::Log:
        return "log";
    case TValueScale::SquareRoot:
        return "sqrt";
    case TValueScale::Linear:
    default:
        return "linear";
    }
}

std::optional<TValueScale> ParseValueScaleName(std::string_view name)
{
    for (const TValueScale scale : {TValueScale::Linear, TValueScale::Log, TValueScale::SquareRoot})
        if (ValueScaleName(scale) == name)
            return scale;
    return std::nullopt;
}

bool ScaleAccepts(TValueScale scale, double value)
{
    return std::isfinite(value) && (scale != TValueScale::Log || value > 0);
}

std::optional<TValueRange> DataRange(std::span<const std::optional<double>> values, TValueScale scale)
{
    std::optional<TValueRange> range;
    for (const std::optional<double>& value : values) {
        if (!value || !ScaleAccepts(scale, *value))
            continue;
        if (!range)
            range = TValueRange{*value, *value};
        range->Low = std::min(range->Low, *value);
        range->High = std::max(range->High, *value);
    }
    return range;
}

std::string RangeProblem(TValueRange range, TValueScale scale)
{
    if (!std::isfinite(range.Low) || !std::isfinite(range.High))
        return "The range's ends must be finite numbers.";
    if (range.Low > range.High)
        return "The range's low end must not be above its high end.";
    if (scale == TValueScale::Log && range.Low <= 0)
        return "A log scale needs a range above 0.";
    return {};
}

std::optional<TValueRange> ParseValueRange(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::optional<double> low = ParseFloat(text.substr(0, colon));
    const std::optional<double> high = ParseFloat(text.substr(colon + 1));
    if (!low || !high)
        return std::nullopt;
    return TValueRange{*low, *high};
}

std::optional<double> ScalePlace(TValueScale scale, TValueRange range, double value)
{
    if (!ScaleAccepts(scale, value))
        return std::nullopt;
    if (range.Low == range.High)
        return value < range.Low ? -0.5 : value > range.High ? 1.5 : 0.5;
    if (scale == TValueScale::Log) {
        const double low = std::log10(range.Low);
        return (std::log10(value) - low) / (std::log10(range.High) - low);
    }
    const double linear = (value - range.Low) / (range.High - range.Low);
    if (scale == TValueScale::SquareRoot)
        return linear < 0 ? linear : std::sqrt(linear);
    return linear;
}

double ValueAtPlace(TValueScale scale, TValueRange range, double place)
{
    if (scale == TValueScale::Log && range.Low > 0 && range.High > 0) {
        const double low = std::log10(range.Low);
        return std::pow(10.0, low + place * (std::log10(range.High) - low));
    }
    const double linear = scale == TValueScale::SquareRoot ? place * place : place;
    return range.Low + linear * (range.High - range.Low);
}

std::vector<double> NiceTicks(TValueRange range, TValueScale scale)
{
    if (!(range.Low < range.High) || !std::isfinite(range.High - range.Low))
        return std::isfinite(range.Low) ? std::vector<double>{range.Low} : std::vector<double>{};
    if (scale == TValueScale::Log && range.Low > 0)
        return LogTicks(range.Low, range.High);
    return LinearTicks(range.Low, range.High);
}

std::vector<std::string> TickTexts(const std::vector<double>& ticks, TValueScale scale)
{
    int shared = 0;
    for (const double tick : ticks)
        shared = std::max(shared, DecimalsOf(tick));
    // Enough significant digits that only the decimals round; beyond them the scientific form.
    constexpr int SignificantDigits = 15;
    std::vector<std::string> texts;
    texts.reserve(ticks.size());
    for (const double tick : ticks)
        texts.push_back(GroupedNumberText(tick, scale == TValueScale::Log ? DecimalsOf(tick) : shared,
                                          SignificantDigits));
    return texts;
}

std::string RangeEndText(double value)
{
    if (!std::isfinite(value))
        return GroupedNumberText(value, 0, 15);
    const int magnitude = value == 0 ? 0 : int(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::clamp(2 - magnitude, 0, DecimalsOf(value));
    return GroupedNumberText(value, decimals, 15);
}
