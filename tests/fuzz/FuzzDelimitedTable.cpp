// libFuzzer target: arbitrary bytes as a delimited text table (the delimiter and decimal separator
// found from the text, as a person's table is read), then turned into galaxies and a set.
#include "tests/fuzz/FuzzTableCommon.h"

#include "tables/DelimitedText.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const CatalogueTable table =
            ReadDelimitedText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.csv");
        fuzztables::CheckTable(table);
        fuzztables::CheckGalaxies(table);
    } catch (const TableError&) {
    }
    return 0;
}
