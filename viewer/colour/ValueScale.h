// How a quantity's values become places along a colour map or between two sphere sizes: the scale,
// the range, and the tick values a colour bar labels. Plain C++, no state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Linear: the place grows with the value. Log: with its logarithm (positive values only).
// SquareRoot: with the square root of the linear place, which spreads the low end.
enum class TValueScale : std::uint8_t { Linear, Log, SquareRoot };

// "linear", "log", "sqrt".
std::string_view ValueScaleName(TValueScale scale);
std::optional<TValueScale> ParseValueScaleName(std::string_view name);

// Low <= High, both finite (and positive for a log scale).
struct TValueRange {
    double Low = 0;
    double High = 1;
    bool operator==(const TValueRange&) const = default;
};

// Whether the scale can place the value at all: finite, and above 0 for a log scale. A value it
// cannot place counts as missing.
bool ScaleAccepts(TValueScale scale, double value);

// The smallest and largest values the scale accepts; nothing when it accepts none.
std::optional<TValueRange> DataRange(std::span<const std::optional<double>> values, TValueScale scale);

// Empty when a typed range can serve the scale; otherwise why not, as a sentence for the user.
std::string RangeProblem(TValueRange range, TValueScale scale);

// Parses "MIN:MAX" (the numbers in the set files' syntax, "." as the decimal separator); nothing
// for any other text. Whether the range suits a scale is RangeProblem's question.
std::optional<TValueRange> ParseValueRange(std::string_view text);

// Where the value lies along the range after scaling: 0 at Low, 1 at High, below 0 or above 1
// outside the range. A range of one value places that value at 0.5 (and others just outside).
// Nothing when the scale cannot place the value.
std::optional<double> ScalePlace(TValueScale scale, TValueRange range, double value);

// The value at a place along the range after scaling: ScalePlace's inverse (place 0 gives Low,
// 1 gives High).
double ValueAtPlace(TValueScale scale, TValueRange range, double place);

// Round values inside the range to label a colour bar with, ascending, at least one in every third of
// the bar (where the doubles of the range hold one there), and never more than 12, for any range:
// - linear: 4 to 6 multiples of 1, 2, 2.5 or 5 times a power of ten (finer steps such as 1.5, 3 or 4
//   where none of those gives that many), each the double nearest its decimal value;
// - log: powers of ten, with 2 and 5 between them where their labels have room (up to about 2.7
//   decades), every few powers over many decades, 1 and 3 where the decades alone leave a third
//   empty, and round linear steps over a range too narrow for two of those;
// - square root: the linear ticks, and a round value in a third they leave empty.
// A range of one value gives that value alone, one a few doubles wide its two ends; a range whose
// ends are not finite or out of order gives none.
std::vector<double> NiceTicks(TValueRange range, TValueScale scale);

// The tick values in the grouped number form of the captions ("1,000", "0.25") with as many digits
// as tell them apart: on a linear or square-root scale all with the decimals the finest of them
// needs ("0.0", "2.5", "5.0"), or all in scientific form where the largest is below 1E-4 or from
// 1E9 up ("0", "2E-13", "4E-13"); on a log scale each in its own form ("0.01", "1", "1E-15").
// Never two equal texts for two different ticks.
std::vector<std::string> TickTexts(const std::vector<double>& ticks, TValueScale scale);

// A range's end in the same grouped form, to significantDigits significant digits or as many as it
// has ("3.2", "87.5", "12,346", "0.00123"); scientific below 1E-4 and from 1E9 up ("1.5E-15"), so a
// value other than 0 is never written "0".
std::string RangeEndText(double value, int significantDigits = 3);
// The range's two ends so written, with more digits where three would write them alike
// ("16.4" and "16.400000000000002").
std::array<std::string, 2> RangeTexts(TValueRange range);
