// libFuzzer target: any two doubles as a colour bar's range (the first 16 bytes, low then high) on
// any scale (the next byte), through the tick function, the tick texts and the range texts. Every
// call must end with at most a dozen ascending ticks inside the range, no two written alike, only
// 0 written as zero, and the range's two ends written alike only when they are equal.
#include "colour/ValueScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Stops the run on a broken promise; libFuzzer saves the input that did it.
void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool WritesZero(const std::string& text)
{
    return text.find_first_of("123456789") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t bytes[17] = {};
    std::memcpy(bytes, data, std::min(size, sizeof bytes));
    TValueRange range;
    std::memcpy(&range.Low, bytes, 8);
    std::memcpy(&range.High, bytes + 8, 8);
    const TValueScale scale = TValueScale(bytes[16] % 3);

    const std::vector<double> ticks = NiceTicks(range, scale);
    std::vector<std::string> texts = TickTexts(ticks, scale);
    const std::array<std::string, 2> ends = RangeTexts(range);
    Require(texts.size() == ticks.size());
    const bool usable = std::isfinite(range.Low) && std::isfinite(range.High) && range.Low <= range.High;
    if (!usable) {
        Require(ticks.empty());
        return 0;
    }
    Require(!ticks.empty() && ticks.size() <= 12);
    Require(std::adjacent_find(ticks.begin(), ticks.end(), std::greater_equal<double>()) == ticks.end());
    // Rounding may put a tick a hair outside: a billionth of the span, or of the value on a log scale.
    const double slack = scale == TValueScale::Log && range.Low > 0
                             ? 1e-8 * range.High
                             : 2e-9 * (range.High / 2 - range.Low / 2);
    Require(ticks.front() >= range.Low - slack && ticks.back() <= range.High + slack);
    for (std::size_t i = 0; i < ticks.size(); ++i)
        Require(WritesZero(texts[i]) == (ticks[i] == 0));
    std::sort(texts.begin(), texts.end());
    Require(std::adjacent_find(texts.begin(), texts.end()) == texts.end());
    Require((ends[0] == ends[1]) == (range.Low == range.High));
    Require(WritesZero(ends[0]) == (range.Low == 0) && WritesZero(ends[1]) == (range.High == 0));
    return 0;
}
