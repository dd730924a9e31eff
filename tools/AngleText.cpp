// Reading angles from table text: plain numbers through the catalogue's own number syntax, the
// sexagesimal forms by a small scanner over their parts and marks.
#include "tools/AngleText.h"

#include "catalogue/NumberText.h"

#include <cmath>
#include <initializer_list>
#include <optional>

namespace {

// Turns the text of one angle into a number, the unit its first mark names and a flag for
// sexagesimal form, or into a message saying what is wrong. ReadAngleText offers the trimmed text
// to ParseFloat first; what that refuses loses its sign and then goes part by part through
// TakeNumber and TakeMark, which cut what they accept from the front of the same view. Hours are
// not converted to degrees here and the first part has no upper limit, so the caller has to apply
// the unit and the range.
constexpr std::string_view UnicodeMinus = "\xE2\x88\x92"; // U+2212

struct PartMark {
    std::string_view Text;
    AngleUnitMark Unit;
};

// The marks that may follow each of the three parts.
const std::initializer_list<PartMark> FirstPartMarks = {{"h", AngleUnitMark::Hours},
                                                        {"H", AngleUnitMark::Hours},
                                                        {"d", AngleUnitMark::Degrees},
                                                        {"D", AngleUnitMark::Degrees},
                                                        {"\xC2\xB0", AngleUnitMark::Degrees}}; // °
// These marks carry no unit because ReadAngleText takes the unit from the first part alone:
// "12h30m" is hours, "+12d23m" degrees.
const std::initializer_list<PartMark> SecondPartMarks = {{"m", AngleUnitMark::None},
                                                         {"M", AngleUnitMark::None},
                                                         {"'", AngleUnitMark::None},
                                                         {"\xE2\x80\xB2", AngleUnitMark::None}}; // ′
const std::initializer_list<PartMark> ThirdPartMarks = {{"s", AngleUnitMark::None},
                                                        {"S", AngleUnitMark::None},
                                                        {"\"", AngleUnitMark::None},
                                                        {"\xE2\x80\xB3", AngleUnitMark::None}}; // ″
// Indexed by the number of parts already read, so a mark is accepted only in its own place: "42m"
// as the first part finds no mark.
const std::initializer_list<PartMark>* const PartMarks[] = {&FirstPartMarks, &SecondPartMarks,
                                                            &ThirdPartMarks};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

void SkipSpaces(std::string_view& text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
}

// Digits with at most one ".", taken from the front of text.
std::string_view TakeNumber(std::string_view& text)
{
    // Nothing is removed from text until the length is settled. ".5" and "5." both count as
    // numbers, a second point ends the number, and a lone "." gives an empty result with text left
    // as it was.
    std::size_t length = 0;
    bool point = false;
    while (length < text.size()) {
        const char c = text[length];
        if (c == '.' && !point)
            point = true;
        else if (c < '0' || c > '9')
            break;
        ++length;
    }
    std::string_view number = text.substr(0, length);
    if (number == ".")
        number = {};
    text.remove_prefix(number.size());
    return number;
}

std::optional<PartMark> TakeMark(std::string_view& text, const std::initializer_list<PartMark>& marks)
{
    for (const PartMark& mark : marks) {
        if (text.starts_with(mark.Text)) {
            text.remove_prefix(mark.Text.size());
            return mark;
        }
    }
    return std::nullopt;
}

constexpr const char* PartOrdinals[] = {"first", "second", "third"};

constexpr const char* FormHint = "write a number, or sexagesimal text such as \"00 42 44.3\", \"+41:16:09\" "
                                 "or \"00h42m44.3s\"";

} // namespace

std::variant<AngleText, std::string> ReadAngleText(std::string_view text)
{
    text = Trimmed(text);
    if (text.empty())
        return std::string("the value is empty");
    // A plain number ends here with no unit. Only text that ParseFloat refuses reaches the scanner
    // below.
    if (const std::optional<double> plain = ParseFloat(text)) {
        if (!std::isfinite(*plain))
            return std::string("it is not a finite number");
        return AngleText{*plain, AngleUnitMark::None, false};
    }

    // The sign is kept apart from the parts, since a first part of zero could not carry it: "-00
    // 30 00" has to become -0.5, not 0.5.
    bool negative = false;
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    } else if (text.starts_with('-')) {
        negative = true;
        text.remove_prefix(1);
    } else if (text.starts_with(UnicodeMinus)) {
        negative = true;
        text.remove_prefix(UnicodeMinus.size());
    }

    double parts[3] = {0, 0, 0};
    int count = 0;
    AngleUnitMark unit = AngleUnitMark::None;
    // Each round takes one number, its optional mark and an optional colon, or returns an error,
    // so the text shrinks until it is empty.
    while (true) {
        SkipSpaces(text);
        if (text.empty())
            break;
        // Tested before the part is read, because parts and PartMarks have just three entries.
        if (count == 3)
            return std::string("it has more than three parts");
        const std::string_view number = TakeNumber(text);
        if (number.empty())
            return std::string(FormHint);
        // Looks back at the previous part once another number follows it. "00 42.5" passes, while
        // "00 42.5 10" fails on 42.5.
        if (count > 0 && parts[count - 1] != std::floor(parts[count - 1]))
            return std::string("only its last part may have a fraction");
        // Digits always parse unless there are too many of them for a double.
        const std::optional<double> part = ParseFloat(number);
        if (!part || !std::isfinite(*part))
            return std::string("its ") + PartOrdinals[count] + " part has too many digits to be a number";
        parts[count] = *part;
        SkipSpaces(text);
        const std::optional<PartMark> mark = TakeMark(text, *PartMarks[count]);
        if (mark && count == 0)
            unit = mark->Unit;
        ++count;
        SkipSpaces(text);
        // A colon separates only parts without a mark. After "00h" it stays in the text, and the
        // next round answers it with FormHint.
        if (!mark && text.starts_with(':')) {
            text.remove_prefix(1);
            SkipSpaces(text);
            if (text.empty())
                return std::string("it ends with \":\"");
        }
    }
    if (count == 0)
        return std::string(FormHint);
    static const char* const PartNames[] = {"", "minutes", "seconds"};
    // The first part is left out, as it holds whole hours or degrees.
    for (int i = 1; i < count; ++i) {
        if (parts[i] >= 60) {
            // std::to_string writes six decimals, so the zeros and then a bare point are cut:
            // "75.000000" becomes "75".
            std::string shown(std::to_string(parts[i]));
            shown.erase(shown.find_last_not_of('0') + 1);
            if (shown.ends_with('.'))
                shown.pop_back();
            return shown + " is not below 60 " + PartNames[i];
        }
    }
    // Parts that were not given are still zero. "00 42 44.3" gives 0 + 0.7 + 0.0123056, about
    // 0.7123056.
    const double magnitude = parts[0] + parts[1] / 60 + parts[2] / 3600;
    if (!std::isfinite(magnitude))
        return std::string("it is not a finite number");
    // One part with a mark, such as "0.7h", has a unit but does not count as sexagesimal; "00 42"
    // has no unit but does.
    return AngleText{negative ? -magnitude : magnitude, unit, count > 1};
}
