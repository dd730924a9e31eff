// How a quantity's values become places along a colour map or between two sphere sizes: the scale,
// the range, and the tick values a colour bar labels. Plain C++, no state.
#pragma once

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

// Between 4 and 6 round values inside the range to label a colour bar with, ascending: multiples of
// 1, 2, 2.5 or 5 times a power of ten where one of them gives that many (finer steps such as 1.5, 3
// or 4 otherwise); for a log scale, powers of ten (every one, or every few) or 1-2-5 series where they
// give that many. A range of one value gives that value alone.
std::vector<double> NiceTicks(TValueRange range, TValueScale scale);

// The tick values in the grouped number form of the captions ("1,000", "0.25"): on a linear or
// square-root scale all with the decimals the finest of them needs ("0.0", "2.5", "5.0"), on a log
// scale each with its own ("0.01", "1", "100").
std::vector<std::string> TickTexts(const std::vector<double>& ticks, TValueScale scale);

// A range's end in the same grouped form, to three significant digits or as many as it has ("3.2",
// "87.5", "12,346", "0.00123").
std::string RangeEndText(double value);
