// Scales, ranges and nice tick values.
#include "colour/ValueScale.h"

#include "catalogue/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Room for rounding in tick arithmetic, as a share of a step.
constexpr double StepSlack = 1e-9;
constexpr int FewestTicks = 4;
constexpr int MostTicks = 6;
// A log bar puts 2 and 5 between its decades while their labels keep this share of the bar apart
// (the bar is about ten labels high): up to about 2.7 decades.
constexpr double LabelRoom = 0.11;
// Multiples of a step are counted as 64-bit whole numbers, times the step's digits (at most 25).
constexpr double MostMultiples = 1e17;

// The double nearest digits x 10^exponent, correctly rounded; nothing when that is not a finite,
// non-zero double (or zero digits: zero).
std::optional<double> DecimalValue(long long digits, int exponent)
{
    if (digits == 0)
        return 0.0;
    char text[64];
    char* const digitsEnd = std::to_chars(text, text + 32, digits).ptr; // at most 20 characters
    *digitsEnd = 'e';
    char* const end = std::to_chars(digitsEnd + 1, text + sizeof text, exponent).ptr;
    double value = 0;
    const auto result = std::from_chars(text, end, value);
    if (result.ec != std::errc() || !std::isfinite(value) || value == 0)
        return std::nullopt;
    return value;
}

// A round step: Digits x 10^Exponent.
struct TStep {
    long long Digits;
    int Exponent;
};

// The multiples of step in [low, high] (allowing for rounding at both ends), each the double nearest
// the exact multiple; empty when there are more than MostTicks or the step is too fine for doubles
// this size to tell its multiples apart.
std::vector<double> MultiplesIn(double low, double high, TStep step)
{
    const std::optional<double> size = DecimalValue(step.Digits, step.Exponent);
    if (!size || *size <= 0)
        return {};
    const double first = std::ceil(low / *size - StepSlack);
    const double last = std::floor(high / *size + StepSlack);
    if (!(std::fabs(first) <= MostMultiples && std::fabs(last) <= MostMultiples) || last - first >= MostTicks)
        return {};
    // Past 2^53 the quotients above are rounded: each multiple is checked against the range again.
    std::vector<double> ticks;
    for (long long k = static_cast<long long>(first); k <= static_cast<long long>(last); ++k) {
        const std::optional<double> tick = DecimalValue(k * step.Digits, step.Exponent);
        if (!tick || *tick < low - StepSlack * *size || *tick > high + StepSlack * *size)
            continue;
        if (!ticks.empty() && *tick <= ticks.back())
            return {}; // the doubles here are too far apart for this step
        ticks.push_back(*tick);
    }
    return ticks;
}

bool GoodCount(const std::vector<double>& ticks)
{
    return int(ticks.size()) >= FewestTicks && int(ticks.size()) <= MostTicks;
}

// The first of the steps digits x 10^e, tried from fine to coarse, that gives a good count.
std::vector<double> StepTicks(double low, double high, int power, std::span<const TStep> steps)
{
    for (int exponent = power; exponent <= power + 3; ++exponent)
        for (const TStep step : steps) {
            std::vector<double> ticks = MultiplesIn(low, high, {step.Digits, exponent + step.Exponent});
            if (GoodCount(ticks))
                return ticks;
        }
    return {};
}

// The decimal power of high - low, also where that difference is beyond a double's range.
int SpanPower(double low, double high)
{
    const double span = high - low;
    if (std::isfinite(span))
        return int(std::floor(std::log10(span)));
    return int(std::floor(std::log10(high / 2 - low / 2) + std::log10(2.0)));
}

std::vector<double> LinearTicks(double low, double high)
{
    static constexpr TStep Round[] = {{1, 0}, {2, 0}, {25, -1}, {5, 0}};
    // With these the ratio between neighbouring steps stays small enough that some step always
    // gives four to six ticks, where the doubles of the range can tell that many apart.
    static constexpr TStep Finer[] = {{1, 0}, {15, -1}, {2, 0}, {25, -1}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {8, 0}};
    const int power = SpanPower(low, high) - 2;
    std::vector<double> ticks = StepTicks(low, high, power, Round);
    if (ticks.empty())
        ticks = StepTicks(low, high, power, Finer);
    if (ticks.empty()) // a range a few doubles wide: its ends
        ticks = {low, high};
    return ticks;
}

// The values mantissa x 10^p for every p, in [low, high] (allowing for rounding), ascending.
std::vector<double> LogSeries(double low, double high, std::span<const int> mantissas)
{
    std::vector<double> series;
    const int lastPower = int(std::floor(std::log10(high))) + 1;
    for (int power = int(std::floor(std::log10(low))) - 1; power <= lastPower; ++power)
        for (const int mantissa : mantissas) {
            const std::optional<double> value = DecimalValue(mantissa, power);
            if (value && *value >= low * (1 - StepSlack) && *value <= high * (1 + StepSlack) &&
                (series.empty() || *value > series.back()))
                series.push_back(*value);
        }
    return series;
}

// Every few powers of ten in [low, high], the fewest apart that give at most MostTicks.
std::vector<double> Decades(double low, double high)
{
    const int firstPower = int(std::ceil(std::log10(low) - StepSlack));
    const int lastPower = int(std::floor(std::log10(high) + StepSlack));
    for (const int every : {1, 2, 3, 5, 10, 20, 30, 50, 100, 200, 300}) {
        const int first = int(std::ceil(double(firstPower) / every)) * every;
        if ((lastPower - first) / every + 1 > MostTicks)
            continue;
        std::vector<double> ticks;
        for (int power = first; power <= lastPower; power += every)
            if (const std::optional<double> value = DecimalValue(1, power))
                ticks.push_back(*value);
        return ticks;
    }
    return {};
}

// The roundest value in [low, high]: 0 where it lies inside, else a multiple of the coarsest step
// (1, 2 or 5 times a power of ten) that has one there. Nothing when no such value is a double there.
std::optional<double> RoundestIn(double low, double high)
{
    if (low <= 0 && high >= 0)
        return 0.0;
    if (!(low < high))
        return low == high ? std::optional<double>(low) : std::nullopt;
    std::optional<double> roundest;
    const int finest = SpanPower(low, high) - 1;
    const int coarsest = int(std::floor(std::log10(std::max(std::fabs(low), std::fabs(high))))) + 1;
    for (int exponent = finest; exponent <= coarsest; ++exponent)
        for (const long long digits : {1, 2, 5}) {
            const std::optional<double> size = DecimalValue(digits, exponent);
            if (!size)
                continue;
            const double multiple = std::ceil(low / *size);
            if (!(std::fabs(multiple) <= MostMultiples))
                continue; // too fine a step for values this large
            const std::optional<double> value = DecimalValue(static_cast<long long>(multiple) * digits, exponent);
            if (value && *value >= low && *value <= high)
                roundest = value;
        }
    return roundest;
}

// A third of the bar with no tick gets the roundest value inside it, where it holds one.
void CoverThirds(std::vector<double>& ticks, TValueScale scale, TValueRange range)
{
    for (int third = 0; third < 3; ++third) {
        const double from = third / 3.0;
        const double to = (third + 1) / 3.0;
        const auto inside = [&](double tick) {
            const std::optional<double> place = ScalePlace(scale, range, tick);
            return place && *place >= from && *place <= to;
        };
        if (std::any_of(ticks.begin(), ticks.end(), inside))
            continue;
        const std::optional<double> value = RoundestIn(ValueAtPlace(scale, range, from), ValueAtPlace(scale, range, to));
        if (value && inside(*value) && std::find(ticks.begin(), ticks.end(), *value) == ticks.end())
            ticks.insert(std::upper_bound(ticks.begin(), ticks.end(), *value), *value);
    }
}

bool CoversThirds(const std::vector<double>& ticks, TValueScale scale, TValueRange range)
{
    std::vector<double> covered = ticks;
    CoverThirds(covered, scale, range);
    return covered.size() == ticks.size();
}

std::vector<double> LogTicks(double low, double high)
{
    const TValueRange range{low, high};
    const double decades = std::log10(high) - std::log10(low);
    static constexpr int OneTwoFive[] = {1, 2, 5};
    static constexpr int OneThree[] = {1, 3};
    std::vector<double> ticks;
    if (decades * LabelRoom <= std::log10(2.0)) {
        // Decades with 2 and 5 between them; too narrow for two of those: round steps.
        ticks = LogSeries(low, high, OneTwoFive);
        if (ticks.size() < 2)
            ticks = LinearTicks(low, high);
    } else {
        ticks = Decades(low, high);
        if (!CoversThirds(ticks, TValueScale::Log, range))
            ticks = LogSeries(low, high, OneThree); // under three decades: 1, 3, 10, 30, ...
    }
    CoverThirds(ticks, TValueScale::Log, range);
    return ticks;
}

// Whether numbers whose largest magnitude is this read better in scientific form.
bool WantsScientificForm(double largestMagnitude)
{
    return largestMagnitude != 0 && (largestMagnitude < 1e-4 || largestMagnitude >= 1e9);
}

constexpr int MostFixedDecimals = 24; // from 1e-4 up, 17 significant digits tell any two doubles apart
constexpr int MostScientificDigits = 17;

// The number a text written here stands for.
std::optional<double> ValueOfText(std::string text)
{
    const std::string& separator = ThousandsSeparator();
    if (!separator.empty())
        for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, at))
            text.erase(at, separator.size());
    return ParseFloat(text);
}

// The texts of values written by write(value, digits) with the fewest digits from firstDigits up to
// lastDigits that tell every value apart and give each within tolerance of its value.
std::vector<std::string> FewestDigitTexts(std::span<const double> values, int firstDigits, int lastDigits,
                                          double tolerance,
                                          const std::function<std::string(double, int)>& write)
{
    std::vector<std::string> texts;
    for (int digits = firstDigits; digits <= lastDigits; ++digits) {
        texts.clear();
        bool close = true;
        for (const double value : values) {
            texts.push_back(write(value, digits));
            const std::optional<double> written = ValueOfText(texts.back());
            close = close && written && std::fabs(*written - value) <= tolerance;
        }
        std::vector<std::string> sorted = texts;
        std::sort(sorted.begin(), sorted.end());
        if (close && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
            break;
    }
    return texts;
}


// Values written alike: all in fixed form with the same decimals, or all in scientific form with the
// same significant digits, as few as tell them apart and keep each within tolerance of its value.
std::vector<std::string> SharedFormTexts(std::span<const double> values, double tolerance)
{
    double largest = 0;
    for (const double value : values)
        largest = std::max(largest, std::fabs(value));
    if (!WantsScientificForm(largest)) {
        std::vector<std::string> texts = FewestDigitTexts(values, 0, MostFixedDecimals, tolerance, ShortestGroupedText);
        if (values.size() < 2 || texts.size() == values.size())
            return texts;
    }
    return FewestDigitTexts(values, 1, MostScientificDigits, tolerance, ShortestScientificText);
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
    // Matches against ValueScaleName, so names are spelt in one place; a new scale must also join
    // this list to be parsed.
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
        // Starting from the first accepted value keeps TValueRange's default ends, 0 and 1, out of
        // the result.
        if (!range)
            range = TValueRange{*value, *value};
        range->Low = std::min(range->Low, *value);
        range->High = std::max(range->High, *value);
    }
    return range;
}

std::string RangeProblem(TValueRange range, TValueScale scale)
{
    // Comes first because comparisons with NaN are false, so the tests below would let it pass.
    // Equal ends are accepted.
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
        const double decades = std::log10(range.High) - low;
        // Over a range a few doubles wide the logarithms no longer differ: measure from the low end.
        if (decades < 1e-6)
            return std::log1p((value - range.Low) / range.Low) / std::log1p((range.High - range.Low) / range.Low);
        return (std::log10(value) - low) / decades;
    }
    const double span = range.High - range.Low;
    const double linear = std::isfinite(span) ? (value - range.Low) / span
                                              : (value / 2 - range.Low / 2) / (range.High / 2 - range.Low / 2);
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
    const double share = scale == TValueScale::SquareRoot ? place * place : place;
    const double span = range.High - range.Low;
    if (std::isfinite(span))
        return range.Low + share * span;
    // A range wider than the largest double: halves, which do not overflow.
    return range.Low + 2 * (share * (range.High / 2 - range.Low / 2));
}

std::vector<double> NiceTicks(TValueRange range, TValueScale scale)
{
    if (!std::isfinite(range.Low) || !std::isfinite(range.High) || range.Low > range.High)
        return {};
    if (range.Low == range.High)
        return {range.Low};
    std::vector<double> ticks = scale == TValueScale::Log && range.Low > 0 ? LogTicks(range.Low, range.High)
                                                                          : LinearTicks(range.Low, range.High);
    if (scale == TValueScale::SquareRoot)
        CoverThirds(ticks, scale, range);
    return ticks;
}

std::vector<std::string> TickTexts(const std::vector<double>& ticks, TValueScale scale)
{
    if (scale == TValueScale::Log) {
        // Each in its own form, exactly: log ticks are powers of ten and their round multiples.
        std::vector<std::string> texts;
        for (const double tick : ticks)
            texts.push_back(SharedFormTexts({&tick, 1}, 0).front());
        return texts;
    }
    // Written close enough that no two ticks' texts could be taken for each other's.
    double closest = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const double gap = std::fabs(ticks[i] - ticks[i - 1]);
        if (gap > 0 && (closest == 0 || gap < closest))
            closest = gap;
    }
    constexpr double ShareOfGap = 1e-6;
    return SharedFormTexts(ticks, closest * ShareOfGap);
}

std::string RangeEndText(double value, int significantDigits)
{
    if (!std::isfinite(value) || WantsScientificForm(std::fabs(value)))
        return ShortestScientificText(value, significantDigits);
    if (value == 0)
        return "0";
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    std::string text = ShortestGroupedText(value, std::max(0, significantDigits - 1 - magnitude));
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::array<std::string, 2> RangeTexts(TValueRange range)
{
    // Close enough to the ends that the texts tell the range's width: within a hundredth of it.
    constexpr double ShareOfSpan = 0.01;
    const double tolerance = std::isfinite(range.High - range.Low) ? ShareOfSpan * (range.High - range.Low)
                                                                    : std::numeric_limits<double>::max();
    const auto close = [tolerance](const std::string& text, double value) {
        const std::optional<double> written = ValueOfText(text);
        return !std::isfinite(value) || (written && std::fabs(*written - value) <= tolerance);
    };
    std::array<std::string, 2> texts;
    for (int digits = 3; digits <= MostScientificDigits; ++digits) {
        texts = {RangeEndText(range.Low, digits), RangeEndText(range.High, digits)};
        if (range.Low == range.High ||
            (texts[0] != texts[1] && close(texts[0], range.Low) && close(texts[1], range.High)))
            break;
    }
    return texts;
}
