// Numbers to and from text with "." whatever the process locale.
#include "NumberText.h"

std::optional<double> ParseFloat(std::string_view) { return std::nullopt; }
std::optional<long long> ParseInteger(std::string_view) { return std::nullopt; }
const std::string& ThousandsSeparator() { static std::string separator; return separator; }
void SetThousandsSeparator(std::string) {}
std::string ThousandsSeparatorOfLocale(const char*) { return {}; }
std::string GroupedNumberText(double, int, int) { return {}; }
std::string ValueLabelText(double, int) { return {}; }
