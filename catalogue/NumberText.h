// Numbers read from and written to text with "." as the decimal separator whatever the process
// locale: the strict syntax of the set files, the grouped caption form and the value-label form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Optional plain spaces (U+0020) before and after, an optional sign, digits with an optional
// fraction (".5" and "5." count), an optional exponent. NAN, INF, +INF, -INF in any case give the
// special values ("+NAN" and "-NAN" do not). No thousands separators. A value beyond a double's
// range is no number. Never depends on the process locale.
std::optional<double> ParseFloat(std::string_view text);
// Optional plain spaces around an optional sign and decimal digits; out of range gives nullopt.
std::optional<long long> ParseInteger(std::string_view text);

// The separator grouped numbers are written with: the thousands separator of the user's LC_NUMERIC
// (LC_ALL > LC_NUMERIC > LANG), read once on first use without touching the process locale; empty
// in C/POSIX or when the locale cannot be made. A locale that groups with "." (de_DE) would make
// 1000 read as 1 with our decimal point, so its numbers are grouped with a narrow no-break space
// (U+202F) instead: "1\u202F000".
const std::string& ThousandsSeparator();
// Replaces the locale's separator for the rest of the run (tests); "." is replaced as above.
void SetThousandsSeparator(std::string separator);
// The separator of a named locale as the locale gives it ("." for de_DE), or empty when that locale
// is not available.
std::string ThousandsSeparatorOfLocale(const char* localeName);

// The grouped caption form: the exact binary value rounded once, halves away from zero, to the
// coarser of significantDigits significant digits and decimals decimals; the whole part grouped in
// threes by ThousandsSeparator(), "." and exactly decimals decimals. When the whole part would have
// more than significantDigits digits, scientific form instead: "1.25E6", "1.2346E5", "1E6". A value
// that rounds to zero carries no minus sign. NaN gives "", an infinity "INF" or "-INF".
std::string GroupedNumberText(double value, int decimals, int significantDigits);

// Tick and range texts: the shortest decimal that reads back as the value (16.4, not the exact
// 16.39999999999999857...), rounded halves away from zero to decimals decimals and written with
// exactly that many, the whole part grouped as GroupedNumberText groups it, never in scientific form.
std::string ShortestGroupedText(double value, int decimals);
// The same decimal in scientific form at any size, rounded likewise to at most significantDigits
// significant digits ("1.25E-13", "-3E20"); zero is "0". For both: NaN gives "", an infinity "INF"
// or "-INF".
std::string ShortestScientificText(double value, int significantDigits);

// The value-label form: rounded like GroupedNumberText to at most 2 decimals and at most precision
// significant digits, written with exactly two decimals, no grouping ("-70.00", "1.50"); the same
// scientific form when more than precision digits stand before the point.
std::string ValueLabelText(double value, int precision);
