// Angles as catalogue tables write them: decimal numbers, and sexagesimal text with spaces, colons
// or unit letters ("00 42 44.3", "00:42:44.3", "00h42m44.3s", "+41 16 09", "+41d16m09s",
// "41°16′09″"). Standard C++ only.
#pragma once

#include <string>
#include <string_view>
#include <variant>

enum class AngleUnitMark {
    None,   // the text does not say: the column or an option decides
    Hours,  // "h" after the first part
    Degrees // "d" or "°" after the first part
};

struct AngleText {
    double Value = 0; // in the unit of the first part: a + b / 60 + c / 3600, with the sign
    AngleUnitMark Mark = AngleUnitMark::None;
    bool Sexagesimal = false; // written in two or three parts
};

// Reads one angle. The whole text may be a plain number with "." as the decimal separator (an
// exponent allowed); or a sign ("+", "-" or U+2212) and one to three parts separated by spaces,
// colons or unit marks ("h", "d", "°" after the first; "m", "'", "′" after the second; "s", "\"",
// "″" after the third). Only the last part may have a fraction; minutes and seconds lie below 60.
// On failure gives the reason as text, e.g. "61 is not below 60 minutes".
std::variant<AngleText, std::string> ReadAngleText(std::string_view text);
